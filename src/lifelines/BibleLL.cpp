#include "lifelines/BibleLL.h"

#include "lifelines/EffectStage.h"
#include "sound/SoundControl.h"

namespace vz {

BibleLL::BibleLL() {
  setName("bibleLL");
  setVisible(false);
  setArt("BibleLL");
}

void BibleLL::setInstances(SoundControl* sound) { sound_ = sound; }

bool BibleLL::isDownloaded() {
  addClipToStage();
  return true;
}

bool BibleLL::isRefillEmpty() const { return false; }

void BibleLL::openDevice() {
  if (!art()) return;
  inUse_ = true;
  showOnTop();
  if (sound_) sound_->playBibleOpenSound();
  art()->stop();
  // The timeline opens the book, then goes on from frame 65 each time it reaches frame 240.
  art()->gotoAndPlay("start");
}

void BibleLL::closeDevice() {
  if (art()) art()->stop();
  if (sound_) sound_->stopBibleOpenSound();
  if (art()) art()->gotoAndStop("idle");
  hideToBack();
  inUse_ = false;
}

void BibleLL::addClipToStage() {
  if (inUse_ || !EffectStage::attach(*this, art())) return;
  // On top of everything, hidden: the device shows where it lies when it opens.
  setVisible(false);
}

}  // namespace vz
