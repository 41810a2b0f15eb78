#pragma once
#include <functional>
#include <string>

#include "app/VezurIzavur.h"
#include "app/SingleInstance.h"

namespace vz {

class Tracking;

class SoundControl : public VezurIzavur, public SingleInstance<SoundControl> {
 public:
  // The player's saved mute state, handed over once the profile is loaded.
  void setMuteState(bool muted) { muted_ = muted; }
  bool isMuted() const { return muted_; }
  // "offline" when the app goes to the background, "online" when it comes back.
  void muteSoundInactive(const std::string& state);
  const std::string& appState() const { return appState_; }
  SoundControl();
  void setInstances(Tracking* tracking);

 private:
  bool muted_ = false;
  std::string appState_ = "online";
  Tracking* tracking_ = nullptr;

 public:
  void stopInGameSound() { ++inGameSoundStops_; }
  void stopDangerSound() { ++dangerSoundStops_; }
  int inGameSoundStops() const { return inGameSoundStops_; }
  int dangerSoundStops() const { return dangerSoundStops_; }

 private:
  int inGameSoundStops_ = 0;
  int dangerSoundStops_ = 0;

 public:
  // Player's mute tap: toggles the mute state and, before returning, calls the action once with
  // the new state (true = muted).
  void muteSound(std::function<void(bool)> action) {
    muted_ = !muted_;
    ++muteToggles_;
    if (action) action(muted_);
  }
  int muteToggles() const { return muteToggles_; }

 private:
  int muteToggles_ = 0;
};

}  // namespace vz
