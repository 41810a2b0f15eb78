#include "lifelines/BibleLL.h"

namespace vz {

BibleLL::BibleLL() {
  setVisible(false);
  setArt("BibleLL");
}

void BibleLL::setInstances(SoundControl* sound) { sound_ = sound; }

bool BibleLL::isDownloaded() { return true; }

bool BibleLL::isRefillEmpty() const { return false; }

void BibleLL::openDevice() {}

void BibleLL::closeDevice() {}

void BibleLL::addClipToStage() {}

}  // namespace vz
