/*
 * Plays the call effect for one use at a time and reports its end to the manager. callMe arms the
 * clip's signals and starts it; those signals sound the call, run the reveal and finally reach
 * hideItForReal, which resets the clip and calls callDestory. Between uses addClipToStage keeps
 * the clip attached and hidden, and inUse_ stops it from disturbing a running effect.
 */
#include "lifelines/CallZibboLL.h"

#include "lifelines/EffectStage.h"
#include "lifelines/LifeLines.h"
#include "sound/SoundControl.h"

namespace vz {

CallZibboLL::CallZibboLL() {
  setName("callZibboLL");
  setVisible(false);
  setArt("CallZibboLL");
}

void CallZibboLL::setInstances(GameTimer* timer, LifeLines* lifeLines, SoundControl* sound,
                               std::function<void()> revealAction) {
  timer_ = timer;
  lifeLines_ = lifeLines;
  sound_ = sound;
  revealAction_ = std::move(revealAction);
}

bool CallZibboLL::isDownloaded() {
  addClipToStage();
  return lifeLines_ && lifeLines_->getDownLoadedStatus("call");
}

void CallZibboLL::setUpStage() {
  if (isDownloaded()) addClipToStage();
}

bool CallZibboLL::isRefillEmpty() const { return !lifeLines_ || !(lifeLines_->getCreditTalley("call") > 0); }

void CallZibboLL::callMe() {
  if (isRefillEmpty() || !art()) return;
  inUse_ = true;
  showOnTop();
  art()->stop();
  art()->onSignal("playCallSound", [this] {
    art()->clearSignal("playCallSound");
    if (sound_) sound_->playCallLifeline();
  });
  art()->onSignal("showAnswer", [this] {
    art()->clearSignal("showAnswer");
    if (revealAction_) revealAction_();
    if (sound_) sound_->playSuccessSound();
  });
  art()->onSignal("clipStopped", [this] { hideItForReal(); });
  art()->gotoAndPlay("play");
}

void CallZibboLL::addClipToStage() {
  // A successful attach leaves the clip on top of the stage, so it has to go to the back next.
  if (inUse_ || !EffectStage::attach(*this, art())) return;
  hideToBack();
  // Nothing listens now, so this run goes by unseen and comes to rest on "idle".
  if (art()) art()->gotoAndPlay("play");
  setVisible(false);
}

void CallZibboLL::hideItForReal() {
  if (art()) art()->clearSignal("clipStopped");
  setVisible(false);
  if (sound_) sound_->playInGameSoundClip();
  hideToBack();
  // Cleared before callDestory, which can raise useEnded: a listener that asks for this clip may
  // then attach it again.
  inUse_ = false;
  // Right after the signal the clip rests on "idle" (a frame with no signal of its own).
  if (art()) art()->gotoAndStop("idle");
  if (lifeLines_) lifeLines_->callDestory();
}

}  // namespace vz
