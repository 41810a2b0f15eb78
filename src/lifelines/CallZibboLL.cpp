#include "lifelines/CallZibboLL.h"

namespace vz {

CallZibboLL::CallZibboLL() {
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

bool CallZibboLL::isDownloaded() { return false; }

void CallZibboLL::setUpStage() {}

bool CallZibboLL::isRefillEmpty() const { return true; }

void CallZibboLL::callMe() {}

void CallZibboLL::addClipToStage() {}

void CallZibboLL::hideItForReal() {}

}  // namespace vz
