// A whole game as a player plays it, step by step through taps, on any harness: the title's
// fly-in, the menu, Play and the take-off, the level panel, the Bible lifeline, answers right,
// wrong and not at all, and the last answer to the game over. How time moves on is the caller's
// (the plain virtual clock, or one tied to an audio device).
//
// The end screen and the shop are still to come; their steps go here when they land.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "play/GameTimer.h"
#include "profile/Player.h"
#include "screens/GameView.h"
#include "screens/GameViewFixture.h"
#include "screens/Panels.h"
#include "support/GameHarness.h"

namespace sound_testing {

using namespace std::chrono_literals;

inline const std::vector<screens_testing::Record>& wholeGameBank() {
  static const std::vector<screens_testing::Record> four = {
      {"Who built the ark?", "MC", {"Moses", "Noah", "Abraham", "David"}, "Noah", "1"},
      {"Jonah was swallowed by a great fish.", "TF", {"True", "False"}, "True", "2"},
      {"Who killed Goliath?", "MC", {"David", "Saul", "Samson", "Jonathan"}, "David", "3"},
      {"Where was Jesus born?", "MC", {"Nazareth", "Jericho", "Rome", "Bethlehem"}, "Bethlehem", "4"}};
  return four;
}

class WholeGame {
 public:
  // Moves time on until the condition holds; false if it did not within the limit.
  using Until = std::function<bool(const std::function<bool()>&, platform::Duration)>;

  WholeGame(testing_support::GameHarness& h, Until until) : h_(h), until_(std::move(until)) {}

  void wait(platform::Duration d) {
    const auto end = h_.runtime().loop().now() + d;
    until_([&] { return h_.runtime().loop().now() >= end; }, d + 1s);
  }
  bool armed(const std::string& path) {
    auto* o = h_.find(path);
    return o && h_.shown(path) && o->hasTapListener() && o->alpha() >= 1.0;
  }
  std::string question() { return h_.text("gameView/question_holder/question"); }

  // The app starts; the splash and the loader pass; the title begins with Zibbo's fly-in.
  void start() {
    h_.start();
    ASSERT_TRUE(until_([&] { return h_.app().isLoaded() && h_.shown("menuView"); }, 20s));
    wait(3000ms);
  }
  // Zibbo has landed and the menu's buttons take taps.
  void menuReady() { ASSERT_TRUE(until_([&] { return armed("menuView/play_btn"); }, 15s)); }
  // Play: the buttons fade and Zibbo takes off.
  void play() {
    vz::Player::getInstance().updateBoardingValue();  // a player who has seen the help
    ASSERT_TRUE(h_.tap("menuView/play_btn"));
    wait(1500ms);
  }
  void levelPanel() { ASSERT_TRUE(until_([&] { return armed("levelPanel/med_btn"); }, 10s)); }
  // The medium level: the card slides down and the game starts.
  void chooseLevel() {
    ASSERT_TRUE(h_.tap("levelPanel/med_btn"));
    ASSERT_TRUE(until_([&] { return !question().empty() && h_.shown("gameView"); }, 3s));
    wait(600ms);
  }
  void openBible() {
    ASSERT_TRUE(h_.tap("gameView/bible_btn_mov"));
    ASSERT_TRUE(until_([&] { return h_.shown("modalView/close_pop_btn"); }, 3s));
  }
  void closeBible() {
    ASSERT_TRUE(h_.tap("modalView/close_pop_btn"));
    wait(500ms);
  }
  void answer(bool right) {
    const int slot = h_.app().gameView->correctSlot();
    ASSERT_TRUE(h_.tap(screens_testing::GameScreen::answer(right ? slot : (slot == 1 ? 2 : 1))));
    wait(900ms);
  }
  // The board clears a second after the judgment, and the next question opens a second later.
  void nextQuestion() {
    wait(1100ms);
    ASSERT_TRUE(until_([&] { return !question().empty(); }, 2s));
  }
  void runOutOfTime() {
    ASSERT_TRUE(until_([&] { return vz::GameTimer::getInstance().isTimeUp(); }, 30s));
    wait(100ms);
  }
  // The last answer; a second later the game is over and the end screen is asked for.
  void lastAnswer() {
    answer(true);
    ASSERT_TRUE(until_([&] { return vz::Panels::getInstance().endPanelRequests() == 1; }, 5s));
  }

 private:
  testing_support::GameHarness& h_;
  Until until_;
};

}  // namespace sound_testing
