#include <set>

#include "SoundFixture.h"
#include "app/Random.h"
#include "platform/audio/SoundFile.h"

namespace sound_testing {
namespace {

using Op = void (vz::SoundControl::*)();

struct Play {
  const char* request;
  Op op;
  const char* asset;
};

// Every play operation and the asset it starts.
const Play kPlays[] = {
    {"playIntroSound", &vz::SoundControl::playIntroSound, "startSound"},
    {"playInGameSoundClip", &vz::SoundControl::playInGameSoundClip, "playSound"},
    {"playEndSound", &vz::SoundControl::playEndSound, "endingSound"},
    {"playDangerSound", &vz::SoundControl::playDangerSound, "danger"},
    {"playScoreUpSound", &vz::SoundControl::playScoreUpSound, "score_counter"},
    {"flyInSound", &vz::SoundControl::flyInSound, "flyIn"},
    {"playFlyOutSound", &vz::SoundControl::playFlyOutSound, "flyOut"},
    {"playTapSound", &vz::SoundControl::playTapSound, "tap"},
    {"playShiftSound", &vz::SoundControl::playShiftSound, "shiftWeight"},
    {"playAnswerOverSound", &vz::SoundControl::playAnswerOverSound, "answer_over"},
    {"playLifeLineOverSound", &vz::SoundControl::playLifeLineOverSound, "lifeline_over"},
    {"playLoadSound", &vz::SoundControl::playLoadSound, "loadingSound"},
    {"playChirpSound", &vz::SoundControl::playChirpSound, "chirp"},
    {"playMenuUpSound", &vz::SoundControl::playMenuUpSound, "menu_up"},
    {"playMenuDownSound", &vz::SoundControl::playMenuDownSound, "menu_down"},
    {"playBibleOpenSound", &vz::SoundControl::playBibleOpenSound, "bibleLifeLine"},
    {"playShockLifeline", &vz::SoundControl::playShockLifeline, "lifeline_lightning"},
    {"playFreezeLifeline", &vz::SoundControl::playFreezeLifeline, "lifeline_freeze"},
    {"playCallLifeline", &vz::SoundControl::playCallLifeline, "lifeline_call"},
    {"playSuccessSound", &vz::SoundControl::playSuccessSound, "success"},
};

const Op kStops[] = {
    &vz::SoundControl::stopSound,          &vz::SoundControl::stopIntroSound,        &vz::SoundControl::stopInGameSound,
    &vz::SoundControl::stopEndSound,       &vz::SoundControl::stopDangerSound,       &vz::SoundControl::stopScoreUpSound,
    &vz::SoundControl::stopFlyInSound,     &vz::SoundControl::stopFlyOutSound,       &vz::SoundControl::stopTapSound,
    &vz::SoundControl::stopShiftSound,     &vz::SoundControl::stopAnswerOverSound,   &vz::SoundControl::stopLifeLineOverSound,
    &vz::SoundControl::stopLoadSound,      &vz::SoundControl::stopChirpSound,        &vz::SoundControl::stopMenuUpSound,
    &vz::SoundControl::stopMenuDownSound,  &vz::SoundControl::stopBibleOpenSound,    &vz::SoundControl::stopShockLifeline,
    &vz::SoundControl::stopFreezeLifeline, &vz::SoundControl::stopCallLifeline,      &vz::SoundControl::stopSuccessSound,
};

// --- the assets -----------------------------------------------------------------------------------

TEST(SoundAssets, AllThirtyTwoComeWithTheGameAsOggVorbisOfSensibleLengths) {
  testing_support::TestRuntime t;
  auto& audio = t.rt().audio();
  std::vector<std::string> names;
  for (const auto& p : kPlays) names.push_back(p.asset);
  for (const auto& pick : vz::SoundControl::praiseSounds()) names.push_back(vz::SoundControl::assetOf(pick));
  for (const auto& pick : vz::SoundControl::dismaySounds()) names.push_back(vz::SoundControl::assetOf(pick));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 32u);
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    const auto file = platform::sound::findSound(name);
    ASSERT_FALSE(file.empty()) << "no file for it in assets/sounds";
    EXPECT_EQ(file.extension(), ".ogg");
    const auto len = audio.length(name);
    const bool music = name == "startSound" || name == "playSound" || name == "endingSound";
    if (music) {
      EXPECT_GE(len, 8s);
      EXPECT_LE(len, 20s);
    } else {
      EXPECT_GT(len, 100ms);
      EXPECT_LT(len, 4s);
    }
  }
  // The danger beat comes once a second in the last third of a question: one beat must be over
  // before the next one starts.
  EXPECT_LT(audio.length("danger"), 600ms);
}

// --- starting ---------------------------------------------------------------------------------------

// Every sound used to start fully to the right, so that the left speaker stayed silent.
TEST_F(SoundWorld, EveryPlayStartsItsOwnAssetCentredAtFullVolume) {
  for (const auto& p : kPlays) {
    SCOPED_TRACE(p.request);
    sound->stopSound();
    const auto before = audio().played().size();
    (sound->*p.op)();
    ASSERT_EQ(audio().played().size(), before + 1) << "one sound started";
    const auto& started = audio().played().back();
    EXPECT_EQ(started.name, p.asset);
    EXPECT_EQ(started.pan, 0.0);
    EXPECT_EQ(started.volume, 1.0);
    EXPECT_EQ(sound->requests().back(), p.request);
  }
}

TEST_F(SoundWorld, MusicThatPlaysGoesOnWithoutARestartAndLoopsByItself) {
  for (const auto& p : {kPlays[0], kPlays[1], kPlays[2]}) {
    SCOPED_TRACE(p.request);
    sound->stopSound();
    (sound->*p.op)();
    const auto started = lastStart(p.asset);
    advance(length(p.asset) / 2);
    (sound->*p.op)();  // e.g. a second playEndSound on the way into the shop
    EXPECT_EQ(lastStart(p.asset), started) << "not started again";
    advance(length(p.asset) * 3);
    EXPECT_EQ(music(), p.asset) << "still playing, looped";
    EXPECT_EQ(lastStart(p.asset), started) << "looped by the mixer, not restarted";
  }
}

TEST_F(SoundWorld, AMusicStopActsOnlyOnTheMusicTheMarkerNames) {
  sound->playInGameSoundClip();
  sound->stopIntroSound();
  EXPECT_EQ(music(), "playSound");
  EXPECT_EQ(marker(), "ingame");
  sound->stopInGameSound();
  EXPECT_EQ(music(), "");
  EXPECT_EQ(marker(), "");
}

// The movements repeat until stopped; while one plays it holds the marker.
TEST_F(SoundWorld, AMovementRepeatsUntilItsStopAndThenLeavesTheMarkerEmpty) {
  sound->playIntroSound();
  sound->playTapSound();
  EXPECT_EQ(marker(), "tapSound");
  advance(length("tap") * 3 + length("tap") / 2);
  EXPECT_EQ(starts("tap"), 4) << "started again at each end";
  sound->playTapSound();
  EXPECT_EQ(starts("tap"), 4) << "a movement that plays is not started twice";
  sound->stopTapSound();
  EXPECT_FALSE(playing("tap"));
  EXPECT_EQ(marker(), "");
  EXPECT_EQ(music(), "startSound") << "the movement's stop leaves the music alone";
  advance(3s);
  EXPECT_EQ(starts("tap"), 4);
}

// The intro's loop used to mark the music again at its end, over the marker of an idle
// movement playing then; the movement's stop then did nothing, and its sound looped on into
// the shop.
TEST_F(SoundWorld, TheMusicsLoopLeavesAMovementsMarkerAlone) {
  sound->playIntroSound();
  advance(length("startSound") - 200ms);
  sound->playShiftSound();
  ASSERT_GT(length("shiftWeight"), 500ms);
  advance(400ms);  // the intro has come round; the movement has not
  EXPECT_EQ(marker(), "shiftSound");
  sound->stopShiftSound();
  advance(5s);
  EXPECT_FALSE(playing("shiftWeight"));
  EXPECT_EQ(music(), "startSound");
}

TEST_F(SoundWorld, ScoreUpRepeatsWithNoGapUntilStopped) {
  sound->playScoreUpSound();
  const auto t0 = now();
  const auto len = length("score_counter");
  advance(len * 2 + len / 2);
  EXPECT_EQ(startTimes("score_counter"), (std::vector<platform::TimePoint>{t0, t0 + len, t0 + 2 * len}));
  sound->stopScoreUpSound();
  advance(len * 3);
  EXPECT_EQ(starts("score_counter"), 3);
  EXPECT_FALSE(playing("score_counter"));
}

// All effects share one channel: an effect's stop stops the effect started last, and an
// earlier one plays on to its end.
TEST_F(SoundWorld, AnEffectStopStopsTheEffectStartedLast) {
  sound->stopBibleOpenSound();  // nothing started yet: nothing happens
  sound->playBibleOpenSound();
  sound->playAnswerOverSound();
  sound->stopBibleOpenSound();
  EXPECT_FALSE(playing("answer_over"));
  EXPECT_TRUE(playing("bibleLifeLine"));
  advance(length("bibleLifeLine"));
  EXPECT_FALSE(playing("bibleLifeLine"));
  EXPECT_EQ(starts("bibleLifeLine"), 1) << "a one-shot does not come back";
}

// --- stopping everything -------------------------------------------------------------------------

TEST_F(SoundWorld, StopSoundAndStopEndSoundSilenceEveryChannelAndClearTheMarkers) {
  for (Op stop : {&vz::SoundControl::stopSound, &vz::SoundControl::stopEndSound}) {
    sound->stopSound();  // before anything plays: channels that never played are skipped
    sound->playEndSound();
    sound->playTapSound();
    sound->playDangerSound();
    sound->playAnswerOverSound();
    ASSERT_EQ(audio().playing().size(), 4u);
    (sound->*stop)();
    EXPECT_TRUE(audio().playing().empty());
    EXPECT_EQ(marker(), "");
    EXPECT_EQ(sound->soundEffectPlaying(), "");
    EXPECT_TRUE(t.traced("STOP SOUND CALLED"));
    advance(5s);
    EXPECT_TRUE(audio().playing().empty()) << "nothing comes back on its own";
  }
}

// --- mute ------------------------------------------------------------------------------------------

TEST_F(SoundWorld, WhileMutedNothingPlaysOrStopsAndUnmutingRestartsTheMusicFromItsStart) {
  struct Case {
    const char* name;
    Op music;
    const char* asset;
  };
  for (const Case c : {Case{"intro", &vz::SoundControl::playIntroSound, "startSound"},
                       Case{"in game", &vz::SoundControl::playInGameSoundClip, "playSound"},
                       Case{"end", &vz::SoundControl::playEndSound, "endingSound"}}) {
    SCOPED_TRACE(c.name);
    sound->stopSound();
    (sound->*c.music)();
    advance(2s);
    std::optional<bool> told;
    sound->muteSound([&](bool muted) { told = muted; });
    EXPECT_EQ(told, true);
    EXPECT_TRUE(audio().playing().empty());
    const auto markerAtMute = marker();

    const auto before = audio().played().size();
    for (const auto& p : kPlays) (sound->*p.op)();
    sound->randomSound("correct");
    for (Op stop : kStops) (sound->*stop)();
    sound->resumeSound();
    EXPECT_EQ(audio().played().size(), before) << "nothing started while muted";
    EXPECT_EQ(marker(), markerAtMute) << "no stop cleared the marker";

    advance(3s);
    sound->muteSound([&](bool muted) { told = muted; });
    EXPECT_EQ(told, false);
    EXPECT_EQ(music(), c.asset);
    EXPECT_EQ(lastStart(c.asset), now()) << "from its start";
    EXPECT_EQ(audio().playing().size(), 1u) << "only the music";
  }
}

TEST_F(SoundWorld, AfterAnIdleMovementHasEndedUnmutingRestartsNothing) {
  sound->playIntroSound();
  sound->playTapSound();
  advance(2s);
  sound->stopTapSound();
  EXPECT_EQ(marker(), "");
  sound->muteSound(nullptr);
  sound->muteSound(nullptr);
  EXPECT_TRUE(audio().playing().empty());
}

// Before any music has played, resuming asks the current scene which music belongs to it.
TEST_F(SoundWorld, ResumingWithNoMarkerPlaysTheMusicOfTheScene) {
  struct Case {
    const char* scene;
    const char* music;
  };
  for (const Case c : {Case{"Game", "playSound"}, Case{"Main Menu", "startSound"}, Case{"END GAME", "endingSound"},
                       Case{"GameOver", "endingSound"}, Case{"Shop", ""}, Case{"", ""}}) {
    SCOPED_TRACE(std::string("scene \"") + c.scene + "\"");
    vz::App::resetInstances();
    tracking = &vz::Tracking::getInstance();
    sound = &vz::SoundControl::getInstance();
    sound->setInstances(tracking);
    if (*c.scene) tracking->changeScene(c.scene, false);
    sound->resumeSound();
    EXPECT_EQ(music(), c.music);
    sound->stopSound();
  }
}

// A profile saved as muted is the player's own mute: background and foreground leave it alone,
// and only the mute button brings the sound back.
TEST_F(SoundWorld, ASavedMuteHoldsThroughBackgroundAndForeground) {
  tracking->changeScene("Game", true);
  sound->setMuteState(true);
  sound->playInGameSoundClip();
  sound->muteSoundInactive("offline");
  sound->muteSoundInactive("online");
  sound->playInGameSoundClip();
  EXPECT_TRUE(sound->isMuted());
  EXPECT_TRUE(audio().played().empty());
  sound->muteSound(nullptr);
  EXPECT_FALSE(sound->isMuted());
  EXPECT_EQ(music(), "playSound") << "the scene's music";
}

TEST_F(SoundWorld, GoingToTheBackgroundSilencesAndComingBackRestartsTheMarkedMusic) {
  sound->playEndSound();
  advance(3s);
  sound->muteSoundInactive("offline");
  EXPECT_TRUE(audio().playing().empty());
  EXPECT_TRUE(sound->isMuted());
  sound->playMenuUpSound();
  EXPECT_TRUE(audio().playing().empty());
  sound->muteSoundInactive("sideways");  // any other word does nothing
  EXPECT_TRUE(sound->isMuted());
  advance(1s);
  sound->muteSoundInactive("online");
  EXPECT_FALSE(sound->isMuted());
  EXPECT_EQ(music(), "endingSound");
  EXPECT_EQ(lastStart("endingSound"), now());
}

// --- the danger beat -----------------------------------------------------------------------------

TEST_F(SoundWorld, TheDangerBeatComesAgainASecondAfterEachBeatEnds) {
  const auto beat = length("danger");
  sound->playDangerSound();
  const auto t0 = now();
  advance((beat + 1000ms) * 2 + 10ms);
  EXPECT_EQ(startTimes("danger"),
            (std::vector<platform::TimePoint>{t0, t0 + beat + 1000ms, t0 + 2 * (beat + 1000ms)}));
  EXPECT_EQ(sound->soundEffectPlaying(), "danger");

  // A new beat asked for in the rest starts at once, and the pending one is gone.
  advance(beat + 500ms - 10ms);
  sound->playDangerSound();
  const auto t1 = now();
  advance(beat + 900ms);
  EXPECT_EQ(startTimes("danger").back(), t1);
  advance(200ms);
  EXPECT_EQ(startTimes("danger").back(), t1 + beat + 1000ms);

  sound->stopDangerSound();
  EXPECT_EQ(sound->soundEffectPlaying(), "");
  const int beats = starts("danger");
  advance(5s);
  EXPECT_EQ(starts("danger"), beats);
}

// Stops used to leave the pending beat alone, and while muted they did nothing at all: mute in
// the danger zone, answer, unmute within a second, and the beat came back on its own, to run on
// through the end screen and the menu.
TEST_F(SoundWorld, AStopCancelsThePendingBeatEvenWhileMuted) {
  struct Case {
    const char* name;
    bool muteFirst;
    Op stop;  // nullptr: the question goes on
    bool beatsAgain;
  };
  const Case cases[] = {
      {"answered while muted, unmuted within a second", true, &vz::SoundControl::stopDangerSound, false},
      {"all sound stopped in the rest", false, &vz::SoundControl::stopSound, false},
      {"the end screen's stop in the rest", false, &vz::SoundControl::stopEndSound, false},
      {"muted and unmuted with the clock still running", true, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sound->stopSound();
    sound->playInGameSoundClip();
    sound->playDangerSound();
    advance(length("danger") + 200ms);  // the beat has ended, the next is pending
    ASSERT_TRUE(sound->dangerBeatPending());
    if (c.muteFirst) sound->muteSound(nullptr);
    if (c.stop) (sound->*c.stop)();
    if (c.stop) {
      EXPECT_FALSE(sound->dangerBeatPending()) << "the stop cancelled the pending beat";
    }
    if (c.muteFirst) {
      advance(300ms);
      sound->muteSound(nullptr);
    }
    const int beats = starts("danger");
    advance(3s);
    EXPECT_EQ(starts("danger") > beats, c.beatsAgain);
    sound->stopDangerSound();
  }
}

TEST_F(SoundWorld, ABeatThatFallsDueWhileMutedStaysSilent) {
  sound->playDangerSound();
  advance(length("danger") + 200ms);
  sound->muteSoundInactive("offline");
  advance(2s);
  EXPECT_EQ(starts("danger"), 1);
}

// --- praise and dismay -----------------------------------------------------------------------------

TEST_F(SoundWorld, RandomSoundNeverCrossesItsListsAndReachesEveryEntry) {
  struct Case {
    const char* kind;
    const std::vector<std::string>* list;
  };
  for (const Case c : {Case{"correct", &vz::SoundControl::praiseSounds()}, Case{"error", &vz::SoundControl::dismaySounds()},
                       Case{"anything", &vz::SoundControl::praiseSounds()}}) {
    SCOPED_TRACE(c.kind);
    std::set<std::string> allowed, heard;
    for (const auto& pick : *c.list) allowed.insert(vz::SoundControl::assetOf(pick));
    vz::Random::seed(7);
    for (int i = 0; i < 200; ++i) {
      const auto before = audio().played().size();
      sound->randomSound(c.kind);
      ASSERT_EQ(audio().played().size(), before + 1);
      const auto& name = audio().played().back().name;
      EXPECT_TRUE(allowed.count(name)) << name;
      heard.insert(name);
    }
    EXPECT_EQ(heard, allowed);
    EXPECT_EQ(sound->requests().back(), std::string("randomSound ") + c.kind);
  }
  EXPECT_EQ(vz::SoundControl::assetOf("alright"), "alrightSound");
  EXPECT_EQ(vz::SoundControl::assetOf("good_work"), "good_work");
}

// --- the music through a game, as the screens ask for it -----------------------------------------

// The calls each screen makes, in a game's order: the title's fly-in, the menu, the level panel,
// a game with a lifeline, the game over, the end screen's count-ups, the shop. The music
// follows: intro, in-game (restarted after the lifeline), end, and end on in the shop.
TEST_F(SoundWorld, TheMusicFollowsTheScenesThroughAGame) {
  auto step = [&](const char* what, const std::function<void()>& calls, const char* expected) {
    SCOPED_TRACE(what);
    calls();
    advance(1500ms);
    EXPECT_EQ(music(), expected);
  };
  step("title", [&] { sound->stopSound(); sound->flyInSound(); }, "");
  step("fly-in lands", [&] { sound->stopFlyInSound(); sound->playIntroSound(); }, "startSound");
  step("idle tap-foot", [&] { sound->playTapSound(); }, "startSound");
  step("tap-foot ends", [&] { sound->stopTapSound(); }, "startSound");
  step("take-off", [&] { sound->stopSound(); sound->playFlyOutSound(); }, "");
  step("level panel", [&] { sound->stopFlyOutSound(); sound->playMenuUpSound(); sound->playIntroSound(); }, "startSound");
  step("game", [&] { sound->playMenuDownSound(); sound->stopSound(); sound->playInGameSoundClip(); }, "playSound");
  const int inGameStarts = starts("playSound");
  step("lifeline", [&] { sound->playLifeLineOverSound(); sound->stopSound(); sound->playShockLifeline(); }, "");
  step("lifeline done", [&] { sound->playInGameSoundClip(); }, "playSound");
  EXPECT_EQ(starts("playSound"), inGameStarts + 1) << "restarted after the lifeline";
  step("answers", [&] { sound->playAnswerOverSound(); sound->randomSound("correct"); sound->playLoadSound(); }, "playSound");
  step("game over", [&] { sound->stopInGameSound(); }, "");
  step("end screen", [&] { sound->stopSound(); sound->playScoreUpSound(); }, "");
  step("count-ups done", [&] { sound->stopScoreUpSound(); sound->playEndSound(); }, "endingSound");
  const int endStarts = starts("endingSound");
  step("shop", [&] { sound->stopScoreUpSound(); sound->playEndSound(); sound->playAnswerOverSound(); }, "endingSound");
  EXPECT_EQ(starts("endingSound"), endStarts) << "the end music plays on in the shop";
}

}  // namespace
}  // namespace sound_testing
