#pragma once
#include <functional>

#include "platform/loop/Time.h"
#include "platform/tween/Tweens.h"

namespace vz {

class VezurIzavur;

// How the panels and their backdrop come and go: up from one stage height below to their place
// (vertical position 0), or back down, in 0.4 s with a sine ease-in-out. A new slide cancels the
// one still running, together with its completion, so only the latest ask of a card lands.
class CardSlide {
 public:
  static constexpr platform::Duration kDuration = std::chrono::milliseconds(400);

  // Visible, in front, one stage height below, then up; `arrived` runs when it is in place.
  void up(VezurIzavur& card, std::function<void()> arrived = {});
  // Down to one stage height below; there it is hidden and sent to the back, then `arrived` runs.
  void down(VezurIzavur& card, std::function<void()> arrived = {});
  // Stops the slide where it is; its completion never runs.
  void cancel();
  bool running() const { return tween_.active(); }

 private:
  platform::Tween tween_;
};

}  // namespace vz
