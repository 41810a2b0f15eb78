// What a player hears through a game, on the harness with the silent backend. It covers the game
// as far as it goes today: from the start of a game, through questions answered right, wrong
// and not at all, to the game over. When the title, the level panel, the lifelines, the end
// screen and the shop land, their stages go into the list of `TheMusicFollowsTheGame`.
#include <set>

#include "SoundFixture.h"
#include "screens/GameViewFixture.h"

namespace sound_testing {
namespace {

using screens_testing::GameScreen;
using screens_testing::Record;

const std::vector<Record> kFour = {
    {"Who built the ark?", "MC", {"Moses", "Noah", "Abraham", "David"}, "Noah", "1"},
    {"Jonah was swallowed by a great fish.", "TF", {"True", "False"}, "True", "2"},
    {"Who killed Goliath?", "MC", {"David", "Saul", "Samson", "Jonathan"}, "David", "3"},
    {"Where was Jesus born?", "MC", {"Nazareth", "Jericho", "Rome", "Bethlehem"}, "Bethlehem", "4"}};

std::set<std::string> assetsOf(const std::vector<std::string>& picks) {
  std::set<std::string> s;
  for (const auto& p : picks) s.insert(vz::SoundControl::assetOf(p));
  return s;
}

TEST(GameSounds, TheMusicFollowsTheGame) {
  GameScreen g(kFour, "med", 1);
  Ears ears(g.h().runtime().rt().audio());
  const auto praise = assetsOf(vz::SoundControl::praiseSounds());
  const auto dismay = assetsOf(vz::SoundControl::dismaySounds());
  auto& timer = vz::GameTimer::getInstance();

  struct Stage {
    const char* name;
    std::function<void()> act;  // what the player does, and the time it takes
    std::string music;          // what plays afterwards
    std::function<void(const std::vector<std::string>&)> heard;  // what started meanwhile
  };
  auto answer = [&](bool right) {
    return [&g, right] {
      ASSERT_TRUE(g.h().tap(GameScreen::answer(right ? g.view().correctSlot() : g.wrongSlot())));
      g.h().advance(900ms);
    };
  };
  auto oneOf = [](const std::set<std::string>& list, const char* what) {
    return [list, what](const std::vector<std::string>& heard) {
      int spoken = 0;
      for (const auto& s : heard) {
        if (list.count(s)) ++spoken;
        EXPECT_FALSE(s != "answer_over" && s != "danger" && !list.count(s)) << s << " is not " << what;
      }
      EXPECT_EQ(spoken, 1) << "one " << what;
      EXPECT_EQ(heard.front(), "answer_over") << "the press comes first";
    };
  };
  // The board clears a second after the judgment, and the next question opens a second later.
  auto nextQuestion = [&] {
    g.h().advance(1100ms);
    ASSERT_TRUE(g.h().advanceUntil([&] { return !g.h().text("gameView/question_holder/question").empty(); }, 2s));
    ASSERT_FALSE(timer.isTimeUp());
  };
  const std::vector<Stage> stages = {
      {"the game starts", [] {}, "playSound", nullptr},
      {"a right answer", answer(true), "playSound", oneOf(praise, "praise")},
      {"the board clears", nextQuestion, "playSound",
       [](const std::vector<std::string>& heard) { EXPECT_EQ(heard, std::vector<std::string>{"loadingSound"}); }},
      {"a wrong answer", answer(false), "playSound", oneOf(dismay, "dismay")},
      {"the next question", nextQuestion, "playSound",
       [](const std::vector<std::string>& heard) { EXPECT_EQ(heard, std::vector<std::string>{"loadingSound"}); }},
      {"the time runs out",
       [&] { ASSERT_TRUE(g.h().advanceUntil([&] { return timer.isTimeUp(); }, 40s)); g.h().advance(100ms); },
       "playSound",
       [&](const std::vector<std::string>& heard) {
         EXPECT_GE(std::count(heard.begin(), heard.end(), "danger"), 2) << "the beat in the last third";
         EXPECT_TRUE(dismay.count(heard.back())) << heard.back();
         EXPECT_FALSE(ears.playing("danger"));
         EXPECT_FALSE(vz::SoundControl::getInstance().dangerBeatPending());
       }},
      {"the last question", nextQuestion, "playSound",
       [](const std::vector<std::string>& heard) { EXPECT_EQ(heard, std::vector<std::string>{"loadingSound"}); }},
      {"the last answer and the game over",
       [&] {
         answer(true)();
         ASSERT_TRUE(g.h().advanceUntil([&] { return vz::Panels::getInstance().endPanelRequests() == 1; }, 5s));
       },
       "", nullptr},
  };
  for (const auto& s : stages) {
    SCOPED_TRACE(s.name);
    const auto from = ears.played().size();
    s.act();
    EXPECT_EQ(ears.music(), s.music);
    if (s.heard) s.heard(ears.startedSince(from));
  }
  EXPECT_EQ(ears.starts("playSound"), 1) << "the in-game music ran through the game without a restart";
  // The end screen counts the score, the new best and the gems up, then the end music plays on.
  g.h().advance(8s);
  EXPECT_GT(ears.starts("score_counter"), 0);
  EXPECT_FALSE(ears.playing("score_counter"));
  EXPECT_EQ(ears.music(), "endingSound");
}

}  // namespace
}  // namespace sound_testing
