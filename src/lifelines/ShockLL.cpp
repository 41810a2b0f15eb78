/*
 * Plays the effect as a timeline whose signals drive the game. Attaching the clip runs it once
 * hidden; a use replays it with handlers that start the sound, have the manager apply the shock
 * and end the use. The in-use flag spans a use, so attaching meanwhile leaves the clip alone.
 */
#include "lifelines/ShockLL.h"

#include "lifelines/EffectStage.h"
#include "lifelines/LifeLines.h"
#include "platform/system/DebugLog.h"
#include "sound/SoundControl.h"

namespace vz {

ShockLL::ShockLL() {
  setName("shockLL");
  setVisible(false);
  setArt("ShockLL");
}

void ShockLL::setInstances(LifeLines* lifeLines, SoundControl* sound) {
  lifeLines_ = lifeLines;
  sound_ = sound;
}

bool ShockLL::isDownloaded() {
  addClipToStage();
  return lifeLines_ && lifeLines_->getDownLoadedStatus("shock");
}

void ShockLL::setUpStage() {
  if (isDownloaded()) addClipToStage();
}

bool ShockLL::isRefillEmpty() const { return !lifeLines_ || !(lifeLines_->getCreditTalley("shock") > 0); }

void ShockLL::shock() {
  if (isRefillEmpty() || !art()) return;
  inUse_ = true;
  showOnTop();
  art()->stop();
  // Handlers go on before the timeline starts, and each removes itself when it fires, so a later
  // hidden run triggers nothing.
  art()->onSignal("playShockSound", [this] {
    art()->clearSignal("playShockSound");
    if (sound_) sound_->playShockLifeline();
  });
  art()->onSignal("lighting", [this] {
    art()->clearSignal("lighting");
    if (lifeLines_) lifeLines_->shockAnswer();
  });
  art()->onSignal("clipStopped", [this] { hideItForReal(); });
  art()->gotoAndPlay("play");
}

void ShockLL::addClipToStage() {
  if (inUse_ || !EffectStage::attach(*this, art())) return;
  hideToBack();
  // Nothing listens now, so this run goes by unseen and comes to rest on "idle".
  if (art()) art()->gotoAndPlay("play");
  setVisible(false);
}

void ShockLL::hideItForReal() {
  platform::trace("hideItForReal");
  if (art()) art()->clearSignal("clipStopped");
  if (sound_) sound_->playInGameSoundClip();
  hideToBack();
  // Cleared before the manager hears of the end, so a call it makes back here can attach the clip
  // again.
  inUse_ = false;
  // The timeline shows "idle" on the next frame and stops there.
  if (lifeLines_) lifeLines_->shockDestory();
}

}  // namespace vz
