#include "lifelines/ShockLL.h"

namespace vz {

ShockLL::ShockLL() {
  setVisible(false);
  setArt("ShockLL");
}

void ShockLL::setInstances(LifeLines* lifeLines, SoundControl* sound) {
  lifeLines_ = lifeLines;
  sound_ = sound;
}

bool ShockLL::isDownloaded() { return false; }

void ShockLL::setUpStage() {}

bool ShockLL::isRefillEmpty() const { return true; }

void ShockLL::shock() {}

void ShockLL::addClipToStage() {}

void ShockLL::hideItForReal() {}

}  // namespace vz
