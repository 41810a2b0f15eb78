/*
 * Moves a card along y with one held tween, taking the stage height as the distance, or 1136 when
 * there is no stage.
 */
#include "screens/CardSlide.h"

#include "app/VezurIzavur.h"
#include "platform/system/Runtime.h"

namespace vz {
namespace {
double stageHeight() { return VezurIzavur::stage ? VezurIzavur::stage->stageHeight() : 1136.0; }
}  // namespace

void CardSlide::up(VezurIzavur& card, std::function<void()> arrived) {
  cancel();
  card.showOnTop();
  card.setY(stageHeight());
  tween_ = platform::Runtime::current().tweens().to(&card, kDuration, {.y = 0});
  tween_.ease(platform::Ease::SineInOut).onComplete([arrived = std::move(arrived)] {
    if (arrived) arrived();
  });
}

void CardSlide::down(VezurIzavur& card, std::function<void()> arrived) {
  cancel();
  tween_ = platform::Runtime::current().tweens().to(&card, kDuration, {.y = stageHeight()});
  // The card is captured by reference, so it has to live until the slide ends or is cancelled.
  tween_.ease(platform::Ease::SineInOut).onComplete([&card, arrived = std::move(arrived)] {
    card.hideToBack();
    if (arrived) arrived();
  });
}

void CardSlide::cancel() { tween_.kill(); }

}  // namespace vz
