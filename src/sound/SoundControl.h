#pragma once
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
};

}  // namespace vz
