#pragma once
#include <string>

#include "lifelines/LifeLines.h"
#include "profile/Player.h"
#include "screens/Panels.h"
#include "sound/SoundControl.h"

// The calls that the game screen makes into the sound control, the lifeline manager and the
// panel manager. Those classes are still being filled in, so each call goes through as soon as
// its operation exists and is skipped until then; `linked()` says whether all of them exist.
// Once it holds for good, these wrappers can give way to plain calls.
namespace vz::gameview_peer {

// --- sound control -------------------------------------------------------------------------
template <class S = SoundControl>
void stopSound(S* s) {
  if constexpr (requires { s->stopSound(); }) s->stopSound();
}
template <class S = SoundControl>
void playInGameSoundClip(S* s) {
  if constexpr (requires { s->playInGameSoundClip(); }) s->playInGameSoundClip();
}
template <class S = SoundControl>
void playLoadSound(S* s) {
  if constexpr (requires { s->playLoadSound(); }) s->playLoadSound();
}
template <class S = SoundControl>
void randomSound(S* s, const std::string& kind) {
  if constexpr (requires { s->randomSound(kind); }) s->randomSound(kind);
}
template <class S = SoundControl>
void stopDangerSound(S* s) {
  if constexpr (requires { s->stopDangerSound(); }) s->stopDangerSound();
}
template <class S = SoundControl>
void playDangerSound(S* s) {
  if constexpr (requires { s->playDangerSound(); }) s->playDangerSound();
}
template <class S = SoundControl>
void playAnswerOverSound(S* s) {
  if constexpr (requires { s->playAnswerOverSound(); }) s->playAnswerOverSound();
}

// --- lifeline manager ----------------------------------------------------------------------
template <class L = LifeLines>
void lockDown(L* l) {
  if constexpr (requires { l->lockDown(); }) l->lockDown();
}
template <class L = LifeLines>
void unlockDown(L* l) {
  if constexpr (requires { l->unlockDown(); }) l->unlockDown();
}
// Whether the lifeline can be used now (downloaded); false while the manager cannot tell.
template <class L = LifeLines>
bool isLLoaded(L* l, const std::string& lifeline) {
  if constexpr (requires { { l->isLLoaded(lifeline) } -> std::convertible_to<bool>; })
    return l->isLLoaded(lifeline);
  else
    return false;
}
template <class L = LifeLines>
int getCreditTalley(L* l, const std::string& lifeline) {
  if constexpr (requires { { l->getCreditTalley(lifeline) } -> std::convertible_to<int>; })
    return l->getCreditTalley(lifeline);
  else
    return 0;
}

// --- panel manager -------------------------------------------------------------------------
template <class P = Panels>
void showHelpPanel(P* p, const std::string& context) {
  if constexpr (requires { p->showHelpPanel(context); }) p->showHelpPanel(context);
}
template <class P = Panels>
void showInfoPanel(P* p, const std::string& context) {
  if constexpr (requires { p->showInfoPanel(context); }) p->showInfoPanel(context);
}

template <class S = SoundControl, class L = LifeLines, class P = Panels>
constexpr bool linked() {
  return requires(S* s, L* l, P* p, std::string t) {
    s->stopSound();
    s->playInGameSoundClip();
    s->playLoadSound();
    s->randomSound(t);
    s->stopDangerSound();
    s->playDangerSound();
    s->playAnswerOverSound();
    l->lockDown();
    l->unlockDown();
    l->isLLoaded(t);
    l->getCreditTalley(t);
    p->showHelpPanel(t);
    p->showInfoPanel(t);
  };
}

}  // namespace vz::gameview_peer
