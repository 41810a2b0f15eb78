#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"

namespace vz {

class Tracking;

// Music per scene, effects and spoken praise, and muting. The game asks for its sounds here;
// `requests()` keeps what it asked for, in order, for the debug log and for tests.
class SoundControl : public VezurIzavur, public SingleInstance<SoundControl> {
 public:
  SoundControl();
  void setInstances(Tracking* tracking);

  // The player's saved mute state, handed over once the profile is loaded.
  void setMuteState(bool muted) { muted_ = muted; }
  bool isMuted() const { return muted_; }
  // The mute button: toggles the mute state and, before returning, calls the action once with
  // the new state (true = muted).
  void muteSound(std::function<void(bool)> action);
  // "offline" when the app goes to the background, "online" when it comes back.
  void muteSoundInactive(const std::string& state);
  const std::string& appState() const { return appState_; }

  void stopSound() { request("stopSound"); }
  void stopInGameSound() { request("stopInGameSound"); }
  void playInGameSoundClip() { request("playInGameSoundClip"); }
  void playLoadSound() { request("playLoadSound"); }
  // "correct" praise or "error" sound, picked at random from its set.
  void randomSound(const std::string& kind) { request("randomSound " + kind); }
  void playDangerSound() { request("playDangerSound"); }
  void stopDangerSound() { request("stopDangerSound"); }
  void playAnswerOverSound() { request("playAnswerOverSound"); }

  const std::vector<std::string>& requests() const { return requests_; }
  int count(const std::string& request) const {
    return static_cast<int>(std::count(requests_.begin(), requests_.end(), request));
  }
  int inGameSoundStops() const { return count("stopInGameSound"); }
  int dangerSoundStops() const { return count("stopDangerSound"); }
  int muteToggles() const { return muteToggles_; }

 private:
  void request(const std::string& what) { requests_.push_back(what); }

  Tracking* tracking_ = nullptr;
  bool muted_ = false;
  std::string appState_ = "online";
  int muteToggles_ = 0;
  std::vector<std::string> requests_;
};

}  // namespace vz
