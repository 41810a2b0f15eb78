// The Bible pop-up on its own: its countdown on each kind of Bible time, the white ring drawn
// second by second, the close button, the verse shown as HTML and fitted to the card.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lifelines/ModalView.h"
#include "platform/display/Clip.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"
#include "services/Tracking.h"
#include "support/TestRuntime.h"

namespace {

using namespace std::chrono_literals;

class Modal : public ::testing::Test {
 protected:
  Modal() {
    platform::Clip::clearCache();
    vz::Tracking::resetInstance();
    t.stage().addChild(std::make_unique<platform::Container>());  // the screens below it
    modal = t.stage().addChild(std::make_unique<vz::ModalView>());
    modal->setName("modalView");
    modal->setInstances(&vz::Tracking::getInstance());
  }
  ~Modal() override {
    t.stage().removeChild(modal);
    vz::Tracking::resetInstance();
    platform::Clip::clearCache();
  }

  // What the manager does when it opens the pop-up: fill, count (unless frozen), show, wire.
  void open(const std::string& passage, int seconds) {
    modal->fillBiblePassage(passage);
    if (seconds > 0) modal->startBibleTimer(seconds);
    modal->openPanel();
    modal->setCloseBtnLister([this] { ++closes; });
  }

  platform::Clip* clip(const std::string& path) { return t.stage().findAs<platform::Clip>("modalView/" + path); }
  std::string clockFace() { return clip("timebomb")->currentLabel(); }
  int fastFrame() { return clip("timebomb/fastClock")->currentFrame(); }
  std::string passage() { return t.stage().findAs<platform::TextField>("modalView/bible_passage")->text(); }
  std::size_t events() { return vz::Tracking::getInstance().trackedEvents().size(); }

  // A finger on the close button's centre, through the stage's hit testing.
  bool tapClose() {
    auto* b = clip("close_pop_btn");
    const auto centre = b->worldTransform().apply(b->localBounds().center());
    return t.stage().tapAt(centre) == b;
  }

  // The angle, in whole degrees clockwise from the right-hand point, of the ring's last point.
  int ringAngle() {
    const auto& s = modal->ring()->segments();
    const auto p = s.back().to;
    double deg = std::atan2(p.y - 30, p.x - 30) * 180 / std::numbers::pi;
    if (deg < -0.5) deg += 360;
    return static_cast<int>(std::lround(deg));
  }

  testing_support::TestRuntime t;
  vz::ModalView* modal = nullptr;
  int closes = 0;
};

TEST_F(Modal, HardLevelStepsTheFastFaceAndClosesByItselfAfterFiveSeconds) {
  open("In the beginning - Genesis 1:1", 5);
  EXPECT_TRUE(modal->shownOnStage());
  EXPECT_EQ(clockFace(), "fast");
  EXPECT_EQ(fastFrame(), 1);
  for (int second = 1; second <= 4; ++second) {
    SCOPED_TRACE(second);
    t.advance(1000ms);
    EXPECT_EQ(fastFrame(), second + 1);
    EXPECT_TRUE(modal->shownOnStage());
    EXPECT_TRUE(modal->ring()->segments().empty()) << "a short time draws no ring";
  }
  t.advance(999ms);
  EXPECT_EQ(closes, 0);
  t.advance(1ms);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(modal->visible());
  EXPECT_EQ(t.stage().childIndex(modal), 0) << "the closed pop-up is not at the back";
  EXPECT_EQ(events(), 0u) << "the countdown's end sent an event";
  EXPECT_EQ(modal->ring(), nullptr);
  EXPECT_EQ(clockFace(), "idle");
  EXPECT_EQ(passage(), "");
  t.advance(30s);
  EXPECT_EQ(closes, 1);
}

TEST_F(Modal, LongTimesDrawTheRingOneSegmentASecondAndCloseWhenItCloses) {
  struct Case {
    int seconds;
    std::vector<int> angles;  // after each of the first seconds
  };
  const Case cases[] = {
      {25, {14, 29, 43, 58, 72, 86}},
      {20, {18, 36, 54, 72, 90, 108}},
      {16, {23, 45, 68, 90}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    closes = 0;
    open("For God so loved the world - John 3:16", c.seconds);
    EXPECT_EQ(clockFace(), "idle");
    ASSERT_NE(modal->ring(), nullptr);
    const auto* ring = modal->ring();
    EXPECT_TRUE(ring->segments().empty());
    for (std::size_t i = 0; i < c.angles.size(); ++i) {
      SCOPED_TRACE(i + 1);
      t.advance(1000ms);
      ASSERT_EQ(ring->segments().size(), i + 1);
      EXPECT_EQ(ringAngle(), c.angles[i]);
      const auto& s = ring->segments().back();
      EXPECT_DOUBLE_EQ(std::hypot(s.to.x - 30, s.to.y - 30), 30.0);
      EXPECT_DOUBLE_EQ(s.thickness, 7.0);
      EXPECT_EQ(s.color, (platform::Color{255, 255, 255}));
      EXPECT_DOUBLE_EQ(s.alpha, 1.0);
    }
    // The ring starts at the right-hand point and its segments join up.
    EXPECT_DOUBLE_EQ(ring->segments().front().from.x, 60.0);
    EXPECT_DOUBLE_EQ(ring->segments().front().from.y, 30.0);
    for (std::size_t i = 1; i < ring->segments().size(); ++i) {
      EXPECT_EQ(ring->segments()[i].from.x, ring->segments()[i - 1].to.x);
      EXPECT_EQ(ring->segments()[i].from.y, ring->segments()[i - 1].to.y);
    }
    const int left = c.seconds - static_cast<int>(c.angles.size());
    t.advance(std::chrono::milliseconds(1000 * left - 1));
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(static_cast<int>(ring->segments().size()), c.seconds - 1);
    EXPECT_TRUE(modal->visible());
    t.advance(1ms);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(modal->visible());
    EXPECT_EQ(events(), 0u);
    // The ring layer went with the pop-up.
    EXPECT_EQ(modal->ring(), nullptr);
    EXPECT_EQ(clip("timebomb")->childByName("ring"), nullptr);
  }
}

TEST_F(Modal, SixToFifteenSecondsShowTheIdleFaceAndStepTheSecondsInstead) {
  open("Jesus wept. - John 11:35", 10);
  EXPECT_EQ(clockFace(), "idle");
  t.advance(3000ms);
  EXPECT_EQ(fastFrame(), 4);
  EXPECT_TRUE(modal->ring()->segments().empty());
  t.advance(7000ms);
  EXPECT_EQ(closes, 1);
}

TEST_F(Modal, WithoutACountdownItStaysUntilTheButtonAndTheButtonSendsItsEvent) {
  open("Jesus wept. - John 11:35", 0);  // the question clock is frozen: no countdown
  EXPECT_EQ(clockFace(), "idle");
  EXPECT_EQ(modal->ring(), nullptr);
  EXPECT_FALSE(modal->isCounting());
  t.advance(120s);
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(modal->shownOnStage());

  ASSERT_TRUE(tapClose());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(modal->visible());
  ASSERT_EQ(events(), 1u);
  const auto& e = vz::Tracking::getInstance().trackedEvents().back();
  EXPECT_EQ(e.category, "Interface");
  EXPECT_EQ(e.action, "Close Bible POP Button");
  EXPECT_EQ(e.label, "level");
  EXPECT_FALSE(clip("close_pop_btn")->hasTapListener()) << "the button stays wired after closing";
}

TEST_F(Modal, ATapDuringTheCountdownEndsItForGood) {
  open("Jesus wept. - John 11:35", 20);
  t.advance(3000ms);
  ASSERT_TRUE(tapClose());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(modal->isCounting());
  t.advance(30s);
  EXPECT_EQ(closes, 1) << "the dropped countdown ran the close action again";
  EXPECT_EQ(events(), 1u);

  // Opened again (the next question), it counts from nothing with a fresh ring.
  open("Pray without ceasing. - 1 Thessalonians 5:17", 25);
  EXPECT_EQ(modal->secondsPassed(), 0);
  t.advance(1000ms);
  ASSERT_NE(modal->ring(), nullptr);
  EXPECT_EQ(modal->ring()->segments().size(), 1u);
  int rings = 0;
  for (const auto& child : clip("timebomb")->children()) rings += child->name() == "ring" ? 1 : 0;
  EXPECT_EQ(rings, 1);
}

TEST_F(Modal, CharacterReferencesOfTheVersesShowAsTheirCharacters) {
  struct Case {
    const char* html;
    const char* shown;
  };
  const Case cases[] = {
      {"He said, &quot;Let there be light&quot; - Genesis 1:3", "He said, \"Let there be light\" - Genesis 1:3"},
      {"the Word&#8212;and the Word was God - John 1:1", "the Word\u2014and the Word was God - John 1:1"},
      {"I AM THAT I AM &amp; more - Exodus 3:14", "I AM THAT I AM & more - Exodus 3:14"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    modal->fillBiblePassage(c.html);
    EXPECT_EQ(passage(), c.shown);
  }
}

// The longest verse of the shipped bank (whatever the bank holds today), and one far longer,
// both stay whole on the card.
TEST_F(Modal, EveryVerseFitsTheCardWithoutBeingCut) {
  std::ifstream in(std::filesystem::path(VI_SOURCE_ROOT) / "data" / "questions.txt");
  const auto bank = nlohmann::json::parse(in);
  auto* field = t.stage().findAs<platform::TextField>("modalView/bible_passage");
  std::string longest;
  for (const auto& q : bank["question"]) {
    const std::string p = q.value("verse", "") + " - " + q.value("bible_ref", "");
    if (p.size() > longest.size()) longest = p;
  }
  ASSERT_GT(longest.size(), 200u);
  const std::string huge = longest + " " + longest + " " + longest;
  for (const std::string& p : {longest, huge}) {
    SCOPED_TRACE(p.size());
    modal->fillBiblePassage(p);
    const auto& fit = field->fit();
    EXPECT_FALSE(fit.ellipsized);
    EXPECT_GE(fit.textRect.y, 0);
    EXPECT_LE(fit.textRect.y + fit.textRect.height, field->boxSize().height);
    EXPECT_EQ(field->text(), p);
  }
  modal->fillBiblePassage(longest);
  EXPECT_GE(field->fittedSize(), 20) << "the longest verse of the bank is shrunk past easy reading";
  // A short verse after a long one is shown at the card's full size again.
  modal->fillBiblePassage("Jesus wept. - John 11:35");
  EXPECT_DOUBLE_EQ(field->fittedSize(), field->style().size);
}

}  // namespace
