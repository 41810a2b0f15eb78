// Holding every sound while the rating prompt is up: nothing plays until resumeSound, the marker
// of the music survives the hold, and the player's mute and the app's background state still
// decide what resuming may play.
#include "SoundFixture.h"

namespace sound_testing {
namespace {

TEST_F(SoundWorld, AHoldSilencesEverythingUntilResumedAndKeepsTheMarker) {
  tracking->changeScene("END GAME", true);
  sound->playEndSound();
  sound->playScoreUpSound();
  sound->holdSound();
  EXPECT_TRUE(audio().playing().empty());
  EXPECT_EQ(marker(), "end");
  for (auto play : {&vz::SoundControl::playIntroSound, &vz::SoundControl::playMenuUpSound, &vz::SoundControl::flyInSound,
                    &vz::SoundControl::playDangerSound})
    (sound->*play)();
  advance(5s);
  EXPECT_TRUE(audio().playing().empty());
  sound->resumeSound();
  EXPECT_EQ(music(), "endingSound");
  EXPECT_EQ(lastStart("endingSound"), now()) << "from its start";
  EXPECT_FALSE(sound->isMuted());
}

TEST_F(SoundWorld, AHoldLeavesThePlayersMuteAndTheBackgroundInCharge) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;  // between the hold and the resume, or after it
    std::string musicAfter;
  };
  const Case cases[] = {
      {"muted by the player before", {"mute", "hold", "resume"}, ""},
      {"unmuted after the prompt", {"mute", "hold", "resume", "mute"}, "startSound"},
      {"background and back while up", {"hold", "offline", "online"}, ""},
      {"background and back, then answered", {"hold", "offline", "online", "resume"}, "startSound"},
      {"answered in the background", {"hold", "offline", "resume"}, ""},
      {"answered in the background, then back", {"hold", "offline", "resume", "online"}, "startSound"},
      {"the saved mute read while up", {"hold", "saved unmuted"}, ""},
      {"the saved mute read while up, then answered", {"hold", "saved unmuted", "resume"}, "startSound"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vz::App::resetInstances();
    tracking = &vz::Tracking::getInstance();
    sound = &vz::SoundControl::getInstance();
    sound->setInstances(tracking);
    tracking->changeScene("Main Menu", true);
    sound->playIntroSound();
    for (const auto& step : c.steps) {
      if (step == "mute") sound->muteSound(nullptr);
      if (step == "hold") sound->holdSound();
      if (step == "resume") sound->resumeSound();
      if (step == "offline" || step == "online") sound->muteSoundInactive(step);
      if (step == "saved unmuted") sound->setMuteState(false);
    }
    EXPECT_EQ(music(), c.musicAfter);
  }
}

}  // namespace
}  // namespace sound_testing
