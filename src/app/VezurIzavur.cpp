/*
 * Gives screens their stacking order, artwork and stage access. The first object built while a
 * runtime exists fills the shared stage pointer, and part() finds nothing until setArt() has
 * stored a clip.
 */
#include "app/VezurIzavur.h"

#include "platform/system/DebugLog.h"
#include "platform/system/Runtime.h"

namespace vz {

platform::Stage* VezurIzavur::stage = nullptr;

VezurIzavur::VezurIzavur() {
  if (!stage && platform::Runtime::exists()) stage = &platform::Runtime::current().stage();
}

void VezurIzavur::showOnTop() {
  setVisible(true);
  if (auto* p = parent()) p->bringToFront(this);
}

void VezurIzavur::hideToBack() {
  setVisible(false);
  if (auto* p = parent()) p->sendToBack(this);
}

platform::Clip* VezurIzavur::setArt(const std::string& clipName) {
  try {
    auto clip = platform::Clip::create(clipName);
    clip->setName("");
    art_ = addChild(std::move(clip));
  } catch (const std::exception& e) {
    platform::trace(std::string("artwork ") + clipName + " could not be loaded: " + e.what());
  }
  // After a failed load this is the clip set earlier, or nullptr if there was none.
  return art_;
}

platform::DisplayObject* VezurIzavur::part(const std::string& path) const { return art_ ? art_->find(path) : nullptr; }

}  // namespace vz
