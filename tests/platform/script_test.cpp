/*
 * Checks the script steps at two levels: text parsed into steps or refused with a message, and
 * steps run against a test runtime whose stage holds one button. Most run tests go through World,
 * which parses a script, runs it in virtual time and hands back the runner's result, leaving the
 * tap count and the reported lines to be checked. One test instead drives the runner turn by turn,
 * as a window's loop would. Times are read from the loop's own clock, so they measure game time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/display/Shape.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptRunner.h"
#include "support/TestRuntime.h"

using namespace platform;

namespace {

TEST(ScriptParse, StepsAndTheirArguments) {
  const auto s = Script::parse(
      "# a comment\n"
      "\n"
      "wait 1500\n"
      "until menuView/play_btn   # trailing comment\n"
      "until gameView/answer_1_mov 5000\n"
      "tap menuView/play_btn\n"
      "tap @320,-4\n"
      "key Escape\n"
      "shot menu_01\n"
      "mark question-start\n"
      "quit\n");
  // Eleven lines of text give nine steps: the comment line and the blank one yield none, and the
  // trailing comment adds no argument to its step.
  ASSERT_EQ(s.steps.size(), 9u);
  EXPECT_EQ(s.steps[0].kind, ScriptStep::Kind::Wait);
  EXPECT_EQ(s.steps[0].duration, 1500ms);
  EXPECT_EQ(s.steps[0].line, 3);
  EXPECT_EQ(s.steps[1].duration, 30000ms);  // the default limit
  EXPECT_EQ(s.steps[2].target, "gameView/answer_1_mov");
  EXPECT_EQ(s.steps[2].duration, 5000ms);
  EXPECT_EQ(s.steps[4].kind, ScriptStep::Kind::TapAt);
  EXPECT_EQ(s.steps[4].at.x, 320);
  // A point may have negative coordinates, though a negative wait is refused.
  EXPECT_EQ(s.steps[4].at.y, -4);
  EXPECT_EQ(s.steps[5].target, "Escape");
  EXPECT_EQ(s.steps[6].target, "menu_01");
  EXPECT_EQ(s.steps[7].kind, ScriptStep::Kind::Mark);
  EXPECT_EQ(s.steps[7].target, "question-start");
  EXPECT_EQ(s.steps[8].kind, ScriptStep::Kind::Quit);
}

TEST(ScriptParse, BadLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"wait\n", "line 1: 'wait' takes 1 argument"},
      {"\nwait soon\n", "line 2: 'soon' is not a whole number"},
      {"wait -5\n", "is not a whole number from 0"},
      {"jump 3\n", "unknown step 'jump'"},
      {"tap ../etc\n", "neither an object path nor a point"},
      {"tap @1,2,3\n", "neither an object path nor a point"},
      {"shot ../../outside\n", "is not a plain file name"},
      {"shot a/b\n", "is not a plain file name"},
      {"mark a/b\n", "is not a plain name"},
      {"mark\n", "'mark' takes 1 argument"},
      {"until x y z w\n", "'until' takes 1 or 2 arguments"},
      {"quit now\n", "'quit' takes 0 arguments"},
      {"tapif @3,4\n", "is not an object path"},
  };
  for (const auto& c : cases) {
    try {
      Script::parse(c.text);
      // Reached only when the parser accepted the text. It records the failure without leaving the
      // loop, so the later cases still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// A stage with one tappable button, and a runner that reports into `lines`.
struct World {
  testing_support::TestRuntime t;
  std::vector<std::string> lines;
  int taps = 0;
  // Not owned here: the move in the constructor gives the shape to addChild, which returns this
  // pointer.
  Shape* button = nullptr;

  World() {
    auto b = std::make_unique<Shape>(100, 100, Color{200, 0, 0});
    b->setName("button");
    b->setPosition(50, 50);
    // The listener holds this World's address, so a World must stay where it was built.
    b->setTapListener([this] { ++taps; });
    button = t.stage().addChild(std::move(b));
  }

  int run(const std::string& text, std::filesystem::path shots = {}) {
    ScriptRunner::Options o;
    o.screenshots = std::move(shots);
    o.report = [this](const std::string& l) { lines.push_back(l); };
    // Halves design coordinates, so "tap @900,900" lands at (450, 450) on the stage, well clear of
    // the button.
    o.designToStage = [](Point p) { return Point{p.x / 2, p.y / 2}; };
    ScriptRunner r(t.rt(), Script::parse(text), o);
    return r.runVirtual();
  }
  bool reported(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST(ScriptRun, TapsWaitsAndShotsPassInGameTime) {
  World w;
  auto& t = w.t;
  const auto shots = t.storageDir() / "shots";
  const auto before = t.loop().now();
  EXPECT_EQ(w.run("tap button\nwait 2500\ntap @200,200\nshot first\n", shots), ScriptRunner::kPassed);
  EXPECT_EQ(w.taps, 2);  // the design point (200,200) is the stage point (100,100), on the button
  EXPECT_GE(t.loop().now() - before, 2500ms);
  // The 100 ms of slack is for everything besides the wait: two taps and a screenshot must cost
  // almost no game time.
  EXPECT_LT(t.loop().now() - before, 2600ms);
  EXPECT_TRUE(std::filesystem::exists(shots / "first.png"));
  // The script has no quit step, so reaching its end must be enough to stop the loop.
  EXPECT_TRUE(t.loop().quitting());
}

TEST(ScriptRun, UntilWaitsForItsTargetToBecomeTappable) {
  World w;
  auto& t = w.t;
  w.button->setVisible(false);
  auto show = t.loop().delay(1200ms, [&] { w.button->setVisible(true); });
  const auto before = t.loop().now();
  EXPECT_EQ(w.run("until button 5000\ntap button\n"), ScriptRunner::kPassed);
  EXPECT_EQ(w.taps, 1);
  EXPECT_GE(t.loop().now() - before, 1200ms);
  // Well under the 5000 ms limit: until has to end soon after the button shows, not sit out its
  // time.
  EXPECT_LT(t.loop().now() - before, 1300ms);
}

// In a window the loop sleeps while nothing is due, so the runner must leave a deadline for
// its own next look: on a still screen (a card waiting for a tap) nothing else would wake it.
TEST(ScriptRun, InAWindowAStillScreenStillWakesForTheNextStep) {
  World w;
  auto& t = w.t;
  w.button->setVisible(false);
  // Once this has fired, the test has no timer of its own left, so the deadline for the closing
  // wait must come from the runner.
  auto show = t.loop().delay(1200ms, [&] { w.button->setVisible(true); });
  ScriptRunner r(t.rt(), Script::parse("wait 700\nuntil button 5000\ntap button\nwait 400\n"), {});
  const auto before = t.loop().now();
  // What the window driver does: a turn, the runner's look, then sleep until the next deadline.
  for (int turn = 0; turn < 500 && !r.finished(); ++turn) {
    r.afterTurn();
    if (r.finished()) break;
    // Read after the runner's look, since that look is what leaves the deadline.
    const TimePoint next = t.loop().nextDeadline();
    ASSERT_NE(next, TimePoint::max()) << "the loop would sleep for an event that never comes, at "
                                      << (t.loop().now() - before).count() << " ms";
    // The cast drops fractions and a deadline may already be due, so at least one tick is
    // advanced; with zero the clock would stand still and the turns run out.
    t.loop().advance(std::max(Duration(1), std::chrono::duration_cast<Duration>(next - t.loop().now())));
  }
  // The loop also gives up after 500 turns, so this tells a finished run from a stuck one.
  EXPECT_TRUE(r.finished());
  EXPECT_EQ(w.taps, 1);
  // The first wait ends at 700 ms, until holds to 1200 when the button shows, and the last wait
  // adds 400: 1600 in all.
  EXPECT_GE(t.loop().now() - before, 1600ms);
  EXPECT_LT(t.loop().now() - before, 1700ms);
}

TEST(ScriptRun, AStepThatCannotReachItsTargetFailsTheRun) {
  struct Case {
    std::function<void(World&)> arrange;
    const char* script;
    const char* says;
  };
  const Case cases[] = {
      {[](World&) {}, "tap nowhere\n", "nothing is named nowhere"},
      {[](World& r) { r.button->setVisible(false); }, "tap button\n", "is not on screen"},
      {[](World& r) { r.button->removeTapListener(); }, "tap button\n", "is not wired"},
      {[](World& r) {
         // Added after the button and given no tap listener, yet it still blocks the tap. The
         // point in the expected message is the button's centre: 50 + 100 / 2 = 100 on both axes.
         auto cover = std::make_unique<Shape>(300, 300);
         cover->setName("cover");
         r.t.stage().addChild(std::move(cover));
       },
       "tap button\n", "is covered at (100, 100) by cover"},
      {[](World& r) { r.button->setVisible(false); }, "until button 1000\n", "after 1000 ms"},
      {[](World&) {}, "tap @900,900\n", "nothing that listens for taps"},
  };
  for (const auto& c : cases) {
    World r;  // its own stage and button
    c.arrange(r);
    // The added tap would succeed where the button was left alone, as in the "nowhere" and
    // "@900,900" cases, so a count of zero there proves the run stopped at the failed step.
    EXPECT_EQ(r.run(std::string(c.script) + "tap button\n"), ScriptRunner::kStepFailed) << c.script;
    EXPECT_TRUE(r.reported(c.says)) << c.script;
    EXPECT_EQ(r.taps, 0) << "a failed step ends the run: " << c.script;
  }
}

// tapif taps what a finger could tap, and passes over what it could not, without failing.
TEST(ScriptRun, TapIfTapsOnlyWhatCouldBeTapped) {
  {
    World w;
    EXPECT_EQ(w.run("tapif button\ntapif nowhere\n"), ScriptRunner::kPassed);
    EXPECT_EQ(w.taps, 1);
  }
  World covered;
  auto cover = std::make_unique<Shape>(300, 300);
  cover->setName("cover");
  covered.t.stage().addChild(std::move(cover));
  // Passing over the first tapif must not end the run, and the second must be passed over as well.
  EXPECT_EQ(covered.run("tapif button\ntapif button\n"), ScriptRunner::kPassed);
  EXPECT_EQ(covered.taps, 0) << "a covered button took a tap";
  // The skipped tap does not fail the run, but its reason is still reported.
  EXPECT_TRUE(covered.reported("is covered"));
}

TEST(ScriptRun, KeysReachTheRuntime) {
  World w;
  std::vector<std::string> keys;
  auto sub = w.t.rt().keyPressed.connect([&](const std::string& k) { keys.push_back(k); });
  EXPECT_EQ(w.run("key 1\nkey Escape\n"), ScriptRunner::kPassed);
  // Comparing whole lists also checks the order and that no key arrives twice.
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "Escape"}));
}

}  // namespace
