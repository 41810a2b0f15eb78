#include "sound/SoundControl.h"

namespace vz {

SoundControl::SoundControl() : SingleInstance<SoundControl>("SoundControl... use getInstance()") {}

void SoundControl::setInstances(Tracking* tracking) { tracking_ = tracking; }

void SoundControl::muteSound(std::function<void(bool)> action) {
  muted_ = !muted_;
  ++muteToggles_;
  if (action) action(muted_);
}

void SoundControl::muteSoundInactive(const std::string& state) { appState_ = state; }

}  // namespace vz
