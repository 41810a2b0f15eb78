#include "lifelines/FreezeLL.h"

#include "lifelines/EffectStage.h"
#include "lifelines/LifeLines.h"
#include "platform/system/DebugLog.h"
#include "sound/SoundControl.h"

namespace vz {

FreezeLL::FreezeLL() {
  setName("freezeLL");
  setVisible(false);
  setArt("FreezeLL");
}

void FreezeLL::setInstances(LifeLines* lifeLines, SoundControl* sound, std::function<void()> freezeAction) {
  lifeLines_ = lifeLines;
  sound_ = sound;
  freezeAction_ = std::move(freezeAction);
}

bool FreezeLL::isDownloaded() {
  addClipToStage();
  return lifeLines_ && lifeLines_->getDownLoadedStatus("freeze");
}

void FreezeLL::setUpStage() {
  if (isDownloaded()) addClipToStage();
}

bool FreezeLL::isRefillEmpty() const { return !lifeLines_ || !(lifeLines_->getCreditTalley("freeze") > 0); }

void FreezeLL::freeze() {
  if (isRefillEmpty() || !art()) return;
  inUse_ = true;
  showOnTop();
  art()->stop();
  art()->onSignal("playFreezeSound", [this] {
    art()->clearSignal("playFreezeSound");
    if (sound_) sound_->playFreezeLifeline();
  });
  art()->onSignal("playTimer", [this] {
    art()->clearSignal("playTimer");
    if (freezeAction_) freezeAction_();
  });
  art()->onSignal("clipStopped", [this] { hideItForReal(); });
  art()->gotoAndPlay("play");
}

void FreezeLL::addClipToStage() {
  if (inUse_ || !EffectStage::attach(*this, art())) return;
  hideToBack();
  // Nothing listens now, so this run goes by unseen and comes to rest on "idle".
  if (art()) art()->gotoAndPlay("play");
  setVisible(false);
}

void FreezeLL::hideItForReal() {
  platform::trace("hideItForReal");
  if (art()) art()->clearSignal("clipStopped");
  if (sound_) sound_->playInGameSoundClip();
  hideToBack();
  inUse_ = false;
  // Right after the signal the clip rests on "idle" (a frame with no signal of its own).
  if (art()) art()->gotoAndStop("idle");
  if (lifeLines_) lifeLines_->freezeDestory();
}

}  // namespace vz
