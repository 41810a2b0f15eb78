#include "lifelines/FreezeLL.h"

namespace vz {

FreezeLL::FreezeLL() {
  setVisible(false);
  setArt("FreezeLL");
}

void FreezeLL::setInstances(LifeLines* lifeLines, SoundControl* sound, std::function<void()> freezeAction) {
  lifeLines_ = lifeLines;
  sound_ = sound;
  freezeAction_ = std::move(freezeAction);
}

bool FreezeLL::isDownloaded() { return false; }

void FreezeLL::setUpStage() {}

bool FreezeLL::isRefillEmpty() const { return true; }

void FreezeLL::freeze() {}

void FreezeLL::addClipToStage() {}

void FreezeLL::hideItForReal() {}

}  // namespace vz
