// What a player hears through a whole game (WholeGame.h), on the harness with the silent
// backend: after each step, which music plays and what else started meanwhile.
#include <random>
#include <set>

#include "platform/system/Assets.h"

#include "SoundFixture.h"
#include "WholeGame.h"

namespace sound_testing {
namespace {

using testing_support::GameHarness;

// Maps each pick to the asset name that Ears reports, since the two can differ: "alright" is heard
// as "alrightSound", while "good_work" keeps its name. A set makes membership a simple count
// lookup.
std::set<std::string> assetsOf(const std::vector<std::string>& picks) {
  std::set<std::string> s;
  for (const auto& p : picks) s.insert(vz::SoundControl::assetOf(p));
  return s;
}

TEST(GameSounds, TheMusicFollowsAWholeGame) {
  // Declared before the harness, which takes its folder as the app directory, so it is also
  // destroyed after the harness.
  screens_testing::BankDir bank(wholeGameBank(), 1);
  GameHarness::Options o;
  o.appDir = bank.dir();
  GameHarness h(o);
  // The game waits through the harness clock: each wait advances time until its condition holds or
  // the limit is reached.
  WholeGame game(h, [&](const std::function<bool()>& done, platform::Duration limit) { return h.advanceUntil(done, limit); });
  Ears ears(h.runtime().rt().audio());
  const auto praise = assetsOf(vz::SoundControl::praiseSounds());
  const auto dismay = assetsOf(vz::SoundControl::dismaySounds());
  auto& sound = vz::SoundControl::getInstance();

  using Heard = std::function<void(const std::vector<std::string>&)>;
  // One row of the script. The whole table is built before the first step runs, so the lambdas
  // capture by reference and read values as they are when their stage comes.
  struct Stage {
    const char* name;
    std::function<void()> step;
    // Empty means no music at all; an effect such as "flyOut" may still be playing.
    std::string music;  // what plays afterwards
    Heard heard;        // checks what started meanwhile
  };
  // Builds the check for an answered question. The list is copied into the returned lambda, so the
  // check owns what it compares with. A danger beat may fall in the same stretch and is let
  // through, but it does not count as a word: "answer_over", "danger" and one praise sound give
  // words == 1.
  auto spoken = [](const std::set<std::string>& list, const char* what) -> Heard {
    return [list, what](const std::vector<std::string>& heard) {
      ASSERT_FALSE(heard.empty());
      EXPECT_EQ(heard.front(), "answer_over") << "the press comes first";
      int words = 0;
      for (const auto& s : heard) {
        if (list.count(s)) ++words;
        EXPECT_TRUE(s == "answer_over" || s == "danger" || list.count(s)) << s << " is not " << what;
      }
      EXPECT_EQ(words, 1) << "one " << what;
    };
  };
  // Comparing the whole list also rules out a restart of the in-game music, which would show up as
  // a second entry.
  const Heard onlyLoading = [](const std::vector<std::string>& heard) {
    EXPECT_EQ(heard, std::vector<std::string>{"loadingSound"});
  };
  auto count = [](const std::vector<std::string>& heard, const char* name) {
    return std::count(heard.begin(), heard.end(), name);
  };
  // Filled in by the level stage's step and read by later stages, so the order of the stages
  // matters.
  int inGameStarts = 0;

  const std::vector<Stage> stages = {
      {"the title: Zibbo flies in", [&] { game.start(); }, "",
       [&](const std::vector<std::string>&) { EXPECT_TRUE(ears.playing("flyIn")); }},
      {"he lands: the intro music", [&] { game.menuReady(); }, "startSound",
       [&](const std::vector<std::string>& heard) {
         EXPECT_EQ(count(heard, "startSound"), 1);
         const auto music = std::find(heard.begin(), heard.end(), "startSound");
         // Searches only from the music's start onwards, so repeats of the fly-in while he was
         // still flying are allowed.
         EXPECT_EQ(std::find(music, heard.end(), "flyIn"), heard.end()) << "the fly-in's sound came round again";
         EXPECT_FALSE(ears.playing("flyIn"));
       }},
      {"Play: the take-off", [&] { game.play(); }, "",
       [&](const std::vector<std::string>& heard) {
         EXPECT_EQ(count(heard, "chirp"), 1);
         EXPECT_TRUE(ears.playing("flyOut"));
       }},
      {"the level panel: the intro music again", [&] { game.levelPanel(); }, "startSound",
       [&](const std::vector<std::string>& heard) {
         EXPECT_EQ(count(heard, "menu_up"), 1);
         EXPECT_EQ(count(heard, "startSound"), 1);
         EXPECT_FALSE(ears.playing("flyOut"));
       }},
      {"a level: the game starts",
       [&] {
         game.chooseLevel();
         // Read after the level has started, so the start it causes is already in the base count.
         // If that makes it 1, the lifeline's restart must bring it to 2, and it must still be 2
         // at the game over.
         inGameStarts = ears.starts("playSound");
       },
       "playSound", [&](const std::vector<std::string>& heard) { EXPECT_EQ(count(heard, "menu_down"), 1); }},
      {"the Bible lifeline: all sound stops for it", [&] { game.openBible(); }, "",
       [](const std::vector<std::string>& heard) {
         EXPECT_EQ(heard, (std::vector<std::string>{"lifeline_over", "bibleLifeLine"}));
       }},
      {"the pop-up closes: the in-game music again", [&] { game.closeBible(); }, "playSound",
       [&](const std::vector<std::string>&) {
         EXPECT_EQ(ears.starts("playSound"), inGameStarts + 1) << "restarted after the lifeline";
         EXPECT_FALSE(ears.playing("bibleLifeLine"));
       }},
      {"a right answer", [&] { game.answer(true); }, "playSound", spoken(praise, "praise")},
      {"the next question", [&] { game.nextQuestion(); }, "playSound", onlyLoading},
      {"a wrong answer", [&] { game.answer(false); }, "playSound", spoken(dismay, "dismay")},
      {"the next question", [&] { game.nextQuestion(); }, "playSound", onlyLoading},
      {"the time runs out", [&] { game.runOutOfTime(); }, "playSound",
       [&](const std::vector<std::string>& heard) {
         EXPECT_GE(count(heard, "danger"), 3) << "the beat in the last third";
         // Guards the back() below, which is undefined on an empty vector.
         ASSERT_FALSE(heard.empty());
         // The dismay has to be the last start, so no beat may follow it.
         EXPECT_TRUE(dismay.count(heard.back())) << heard.back();
         EXPECT_FALSE(ears.playing("danger"));
         // Silence alone would not prove that the beat has stopped, because it also rests between
         // beats; the pending one must be gone too.
         EXPECT_FALSE(sound.dangerBeatPending());
       }},
      {"the last question", [&] { game.nextQuestion(); }, "playSound", onlyLoading},
      {"the last answer and the game over", [&] { game.lastAnswer(); }, "",
       [&](const std::vector<std::string>&) {
         EXPECT_EQ(ears.starts("playSound"), inGameStarts + 1) << "no restart between questions";
       }},
  };
  for (const auto& s : stages) {
    SCOPED_TRACE(s.name);
    // Marks where this stage begins in the play log, so the check sees only what its own step
    // started.
    const auto from = ears.played().size();
    s.step();
    // A failed ASSERT inside a step leaves only the function it is in, so the test has to stop
    // here itself, or the later stages would run on a game in the wrong state.
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(ears.music(), s.music);
    if (s.heard) s.heard(ears.startedSince(from));
  }
  // The end screen counts the score, the new best and the gems up; then its music plays on.
  h.advance(8s);
  EXPECT_GT(ears.starts("score_counter"), 0);
  // The count-up repeats until it is stopped, so having started is not enough: it must also have
  // ended.
  EXPECT_FALSE(ears.playing("score_counter"));
  EXPECT_EQ(ears.music(), "endingSound");
  EXPECT_FALSE(ears.playing("danger"));
}

}  // namespace
}  // namespace sound_testing

namespace sound_testing {
namespace {

// The player mutes, and the mute is saved in the profile; the next start of the app is silent,
// and stays so through the app going to the background and back; only the mute button brings
// the sound back, with the music of the scene.
TEST(GameSounds, AMuteSavedInTheProfileHoldsAcrossStartsAndAppSwitches) {
  std::random_device rd;
  // The random suffix keeps runs from sharing a saved profile.
  const auto storage = std::filesystem::temp_directory_path() / ("vezur-muted-" + std::to_string(rd()));
  std::filesystem::create_directories(storage);
  {
    // Each start has its own scope, so the first harness is gone before the second is built and
    // the mute can carry over only through the storage folder.
    GameHarness h({.cpuArch = "ARM"});
    platform::Assets::setStorageDir(storage);
    h.startAtMainMenu();
    vz::Player::getInstance().muteSound();  // the game screen's mute button
    h.advance(1s);
    ASSERT_EQ(vz::Player::getInstance().getMuteState(), 1);
    h.app().shutDown();
  }
  {
    GameHarness h({.cpuArch = "ARM"});
    // Set before the app starts, so that this run reads the profile the first one left.
    platform::Assets::setStorageDir(storage);
    Ears ears(h.runtime().rt().audio());
    auto& rt = h.runtime().rt();
    h.startAtMainMenu();
    EXPECT_TRUE(vz::SoundControl::getInstance().isMuted());
    rt.deactivated.emit();
    h.advance(2s);
    // Coming back lifts a mute made by the background, so this is where the player's own mute
    // could be lost.
    rt.activated.emit();
    h.advance(10s);  // Zibbo has flown in and idles
    // Covers the whole second run so far. The message is evaluated only on failure, when the list
    // has a front element.
    EXPECT_TRUE(ears.played().empty()) << ears.played().front().name << " played";
    EXPECT_TRUE(vz::SoundControl::getInstance().isMuted());

    // The same call that muted in the first run; it toggles, taking the state from 1 back to 0.
    vz::Player::getInstance().muteSound();
    h.advance(1s);
    EXPECT_EQ(ears.music(), "startSound") << "the music of the main menu";
    EXPECT_EQ(vz::Player::getInstance().getMuteState(), 0);
    h.app().shutDown();
  }
  std::error_code ec;
  // The error_code overload does not throw, so a failed clean-up cannot fail the test.
  std::filesystem::remove_all(storage, ec);
}

}  // namespace
}  // namespace sound_testing
