/*
 * Moves a lifeline effect onto the stage, stretches it to the stage's size, then undoes that
 * stretch on the artwork inside so the art keeps its proportions.
 */
#include "lifelines/EffectStage.h"

#include "app/VezurIzavur.h"
#include "platform/display/Clip.h"
#include "platform/system/DebugLog.h"

namespace vz {

namespace {
constexpr double kDesignWidth = 640, kDesignHeight = 1136;
}

bool EffectStage::attach(VezurIzavur& effect, platform::Clip* art) {
  platform::Stage* st = VezurIzavur::stage;
  if (!st) return false;
  if (effect.parent() != st) {
    platform::Container* holder = effect.parent();
    if (!holder) {
      platform::trace("effect " + effect.name() + " cannot go on the stage: it is on no display tree");
      return false;
    }
    st->addChild(holder->removeChild(&effect));
  } else {
    st->bringToFront(&effect);
  }
  effect.setWidth(st->stageWidth());
  effect.setHeight(st->stageHeight());
  effect.setPosition(0, 0);
  // Has to follow the sizing, because layOut works the stage size back from the effect's scales.
  layOut(effect, art);
  return true;
}

void EffectStage::layOut(VezurIzavur& effect, platform::Clip* art) {
  if (!art || effect.scaleX() <= 0 || effect.scaleY() <= 0) return;
  const double stageW = effect.scaleX() * kDesignWidth, stageH = effect.scaleY() * kDesignHeight;
  // The screens' layout: the design frame scaled to the stage height, centred across.
  const double frameScale = stageH / kDesignHeight;
  // With effect scales 3 and 1 the stage is 1920 by 1136: frameScale is 1, frameX is 960 - 320 =
  // 640, and the art gets scaleX 1/3 at x 213.3.
  const double frameX = stageW / 2 - frameScale * kDesignWidth / 2;
  art->setScaleX(frameScale / effect.scaleX());
  art->setScaleY(frameScale / effect.scaleY());
  art->setPosition(frameX / effect.scaleX(), 0);
}

}  // namespace vz
