// The review card of the end screen: the game's missed questions, one a page, reached by the
// Review button beside Shop and paged by taps; the button is off after a game without a miss,
// and a new game starts with nothing to review.
#include <fstream>

#include "platform/script/TapCheck.h"
#include "screens/EndView.h"
#include "screens/PanelsFixture.h"
#include "screens/ReviewPanelView.h"

namespace screens_testing {
namespace {

using vz::Game;

const std::string kCard = "endView/reviewPanel";
std::string part(const std::string& name) { return kCard + "/" + name; }

// Four questions of their own, so that each page can be told apart.
std::vector<Record> fourRecords() {
  return {{"Who built the ark?", "MC", {"Moses", "Noah", "Abraham", "David"}, "Noah", "1", "Genesis 6:14"},
          {"Jonah was swallowed by a great fish.", "TF", {"True", "False"}, "True", "2", "Jonah 1:17"},
          {"Who was thrown to the lions?", "MC", {"Daniel", "Peter", "Samuel", "Elijah"}, "Daniel", "3", "Daniel 6:16"},
          {"How many days did it rain on the ark?", "MC", {"Seven", "Forty", "Twelve", "Three"}, "Forty", "4",
           "Genesis 7:12"}};
}

struct Expected {
  std::string question, chosen, right, reference;
};

bool tappable(GameScreen& g, const std::string& path) { return platform::checkTap(g.h().stage(), path).ok(); }

// Plays the open question the way `how` says and returns what the review should show for it
// (nothing for a right answer).
enum class How { Right, Wrong, TimedOut };
std::optional<Expected> play(GameScreen& g, How how) {
  const std::string question = g.view().questionText();
  const int right = g.view().correctSlot();
  const std::string rightText = g.view().answerText(right);
  std::string ref;
  for (const auto& r : fourRecords())
    if (r.title == question) ref = r.ref;
  std::optional<Expected> missed;
  if (how == How::TimedOut) {
    EXPECT_TRUE(g.h().advanceUntil([] { return vz::GameTimer::getInstance().isTimeUp(); }, 40s));
    missed = Expected{question, vz::ReviewPanelView::kTimedOut, rightText, ref};
  } else {
    const int slot = how == How::Right ? right : g.wrongSlot();
    const std::string chosen = g.view().answerText(slot);
    EXPECT_TRUE(g.h().tap(GameScreen::answer(slot)));
    if (how == How::Wrong) missed = Expected{question, chosen, rightText, ref};
  }
  return missed;
}

// Plays a whole game of the four questions in the given ways, to the end screen with its
// buttons armed; returns the misses in the order they happened.
std::vector<Expected> playGame(GameScreen& g, const std::vector<How>& ways) {
  std::vector<Expected> misses;
  for (std::size_t i = 0; i < ways.size(); ++i) {
    EXPECT_TRUE(g.h().advanceUntil([&] { return g.view().isQuestionOpen(); }, 5s)) << "question " << i;
    if (auto m = play(g, ways[i])) misses.push_back(*m);
  }
  EXPECT_TRUE(g.h().advanceUntil([&] { return g.h().find("endView/playAgainBtn")->hasTapListener(); }, 10s));
  return misses;
}

void expectPage(GameScreen& g, const Expected& e, int page, int pages) {
  SCOPED_TRACE(e.question);
  EXPECT_EQ(g.h().text(part("page_txt")), "Missed " + std::to_string(page) + " of " + std::to_string(pages));
  EXPECT_EQ(g.h().text(part("question_txt")), e.question);
  EXPECT_EQ(g.h().text(part("chosen_txt")), e.chosen);
  EXPECT_EQ(g.h().text(part("right_txt")), e.right);
  EXPECT_EQ(g.h().text(part("reference_txt")), e.reference);
  EXPECT_EQ(g.h().text(part("verse_txt")), "In the beginning God created the heaven and the earth.");
}

std::string arrowLook(GameScreen& g, const std::string& name) {
  return dynamic_cast<platform::Clip*>(g.h().find(part(name)))->currentLabel();
}

// Wrong, right, out of time, wrong: three pages in the order missed, paged forward and back,
// each arrow off (and deaf) at its end; Done closes the card and the end screen takes taps again.
TEST(ReviewCard, ShowsTheMissedQuestionsInOrderAndPagesBothWays) {
  GameScreen g(fourRecords(), "easy", 1);
  const auto misses = playGame(g, {How::Wrong, How::Right, How::TimedOut, How::Wrong});
  ASSERT_EQ(misses.size(), 3u);
  ASSERT_EQ(Game::getInstance().missed().size(), 3u);

  EXPECT_EQ(dynamic_cast<platform::Clip*>(g.h().find("endView/review_btn"))->currentLabel(), "on");
  ASSERT_TRUE(g.h().tap("endView/review_btn"));
  EXPECT_FALSE(tappable(g, part("next_btn"))) << "the card's buttons work once it has arrived";
  g.h().advance(450ms);
  ASSERT_TRUE(g.h().shown(kCard));

  expectPage(g, misses[0], 1, 3);
  EXPECT_EQ(arrowLook(g, "back_btn"), "off");
  EXPECT_FALSE(tappable(g, part("back_btn"))) << "no page before the first";
  ASSERT_TRUE(g.h().tap(part("next_btn")));
  expectPage(g, misses[1], 2, 3);
  EXPECT_EQ(g.h().text(part("chosen_txt")), "The time ran out");
  ASSERT_TRUE(g.h().tap(part("next_btn")));
  expectPage(g, misses[2], 3, 3);
  EXPECT_EQ(arrowLook(g, "next_btn"), "off");
  EXPECT_FALSE(tappable(g, part("next_btn"))) << "no page after the last";
  ASSERT_TRUE(g.h().tap(part("back_btn")));
  ASSERT_TRUE(g.h().tap(part("back_btn")));
  expectPage(g, misses[0], 1, 3);

  ASSERT_TRUE(g.h().tap(part("done_btn")));
  EXPECT_FALSE(tappable(g, part("close_btn"))) << "a closing card takes no more taps";
  g.h().advance(450ms);
  EXPECT_FALSE(g.h().shown(kCard));
  EXPECT_TRUE(tappable(g, "endView/playAgainBtn"));
  // Opened again, it starts from the first page, and the round button closes it too.
  ASSERT_TRUE(g.h().tap("endView/review_btn"));
  g.h().advance(450ms);
  expectPage(g, misses[0], 1, 3);
  ASSERT_TRUE(g.h().tap(part("close_btn")));
  g.h().advance(450ms);
  EXPECT_FALSE(g.h().shown(kCard));
}

// While the card is up, nothing of the end screen under it takes a tap: not Play again, not
// Shop, not the gospel link, not the Review button itself.
TEST(ReviewCard, TakesTheTapsUnderIt) {
  GameScreen g(fourRecords(), "easy", 1);
  playGame(g, {How::Wrong, How::Wrong, How::Wrong, How::Wrong});
  ASSERT_TRUE(g.h().tap("endView/review_btn"));
  g.h().advance(450ms);
  for (const char* under : {"endView/playAgainBtn", "endView/shopBtn", "endView/gospelBtn", "endView/review_btn"}) {
    SCOPED_TRACE(under);
    EXPECT_FALSE(platform::checkTap(g.h().stage(), under).ok()) << "took a tap through the card";
    // A finger on its centre lands on the card (perhaps on one of the card's own buttons).
    auto* o = g.h().find(under);
    const auto centre = o->worldTransform().apply(o->localBounds().center());
    auto* took = g.h().stage().tapAt(centre);
    EXPECT_NE(took, o);
    for (auto* p = took; p; p = p->parent()) {
      if (p == g.h().find(kCard)) break;
      EXPECT_NE(p->parent(), nullptr) << "the tap went to " << took->path() << ", outside the card";
    }
    g.h().advance(450ms);
    if (!g.h().shown(kCard)) {
      ASSERT_TRUE(g.h().tap("endView/review_btn"));
      g.h().advance(450ms);
    }
  }
  EXPECT_TRUE(g.h().shown("endView"));
  EXPECT_EQ(vz::Tracking::getInstance().getCurrentScene(), "END GAME");
}

// A game without a miss: the button looks off and takes no press. Play again after a game with
// misses starts the next one with nothing to review.
TEST(ReviewCard, OffWithoutAMissAndEmptyAfterPlayAgain) {
  {
    GameScreen g(fourRecords(), "easy", 1);
    playGame(g, {How::Right, How::Right, How::Right, How::Right});
    EXPECT_TRUE(Game::getInstance().missed().empty());
    EXPECT_EQ(dynamic_cast<platform::Clip*>(g.h().find("endView/review_btn"))->currentLabel(), "off");
    EXPECT_FALSE(tappable(g, "endView/review_btn"));
    const auto check = platform::checkTap(g.h().stage(), "endView/review_btn");
    g.h().stage().tapAt(check.at);
    g.h().advance(450ms);
    EXPECT_FALSE(g.h().shown(kCard));
  }
  GameScreen g(fourRecords(), "easy", 1);
  playGame(g, {How::Wrong, How::Right, How::Right, How::Right});
  ASSERT_EQ(Game::getInstance().missed().size(), 1u);
  ASSERT_TRUE(g.h().tap("endView/playAgainBtn"));
  ASSERT_TRUE(g.h().advanceUntil([&] { return tappable(g, "levelPanel/easy_btn"); }, 10s));
  ASSERT_TRUE(g.h().tap("levelPanel/easy_btn"));
  ASSERT_TRUE(g.h().advanceUntil([&] { return g.view().isQuestionOpen(); }, 10s));
  EXPECT_TRUE(Game::getInstance().missed().empty()) << "the new game began with the last one's misses";
  ASSERT_TRUE(g.h().tap(GameScreen::answer(g.view().correctSlot())));
  ASSERT_TRUE(g.h().advanceUntil([&] { return g.view().isQuestionOpen(); }, 5s));
  ASSERT_TRUE(g.h().tap(GameScreen::answer(g.wrongSlot())));
  ASSERT_EQ(Game::getInstance().missed().size(), 1u);
  EXPECT_NE(Game::getInstance().missed()[0].question, "") << "the new miss is kept";
}

// The longest question, answers, reference and verse of the shipped bank fit their boxes whole,
// at the narrowest window too.
TEST(ReviewCardScreenshots, TheBanksLongestTextsFit) {
  nlohmann::json bank;
  std::ifstream(std::filesystem::path(VI_SOURCE_ROOT) / "data" / "questions.txt") >> bank;
  auto longest = [&](std::initializer_list<const char*> keys) {
    std::string best;
    for (const auto& q : bank["question"])
      for (const char* k : keys)
        if (q.contains(k) && q[k].is_string() && q[k].get<std::string>().size() > best.size()) best = q[k];
    return best;
  };
  Game::Missed longMiss{longest({"question_title"}), longest({"option_1", "option_2", "option_3", "option_4"}),
                        longest({"correct_answer_value"}), longest({"bible_ref"}), longest({"verse"}), false};
  ASSERT_GT(longMiss.verse.size(), 200u) << "the shipped bank has long verses";
  for (int width : {640, 360}) {
    SCOPED_TRACE(width);
    GameHarness::Options o;
    o.width = width;
    o.height = width == 640 ? 1136 : 800;
    GameHarness h(o);
    h.startAtMainMenu();
    h.app().endView->showOnTop();  // the end screen as it stands after a game
    auto& review = h.app().endView->review();
    review.open({longMiss, Game::Missed{"Q", "", "A", "John 3:16", "For God so loved the world.", true}});
    h.advance(450ms);
    for (const char* name : {"question_txt", "chosen_txt", "right_txt", "reference_txt", "verse_txt"}) {
      auto* f = dynamic_cast<platform::TextField*>(h.find(part(name)));
      ASSERT_NE(f, nullptr) << name;
      EXPECT_FALSE(f->fit().ellipsized) << name << " was cut: " << f->text();
      EXPECT_GE(f->fit().size, 12) << name;
    }
    if (width == 640) {
      std::filesystem::path dir = std::filesystem::path(VI_BINARY_ROOT) / "screenshots";
      if (const char* d = std::getenv("VI_SCREENSHOTS_DIR"); d && *d) dir = d;
      ASSERT_TRUE(h.screenshot(dir / "review_card_longest.png"));
    }
  }
}

}  // namespace
}  // namespace screens_testing
