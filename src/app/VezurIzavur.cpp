#include "app/VezurIzavur.h"

#include "platform/system/Runtime.h"

namespace app {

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

}  // namespace app
