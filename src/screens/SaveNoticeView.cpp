/*
 * Dims the stage and fades in a card with a title, a message and an OK button, then fades it all
 * out when OK is pressed. showIt runs at most once per object: it fills in the texts, sizes
 * everything through layout, and subscribes to stage resizes and loop ticks. Those two
 * subscriptions last until okHandler drops them, and up_ marks the time between. The view must
 * already have a parent when showIt is called, or the notice is only logged.
 */
#include "screens/SaveNoticeView.h"

#include <algorithm>
#include <chrono>

#include "platform/display/Clip.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/system/DebugLog.h"
#include "platform/system/Runtime.h"
#include "platform/tween/Tweens.h"

namespace vz {
namespace {

const platform::Color kBackdrop = platform::Color::fromHex(0x0B1030);
constexpr double kBackdropAlpha = 0.7;
constexpr auto kFadeIn = std::chrono::milliseconds(250);
constexpr auto kFadeOut = std::chrono::milliseconds(150);

}  // namespace

SaveNoticeView::SaveNoticeView() {
  setName("saveNotice");
  setVisible(false);
  // One unit by one unit, so that layout can use the stage's width and height directly as its
  // scale factors.
  auto backdrop = std::make_unique<platform::Shape>(1, 1, kBackdrop);
  backdrop->setName("backdrop");
  backdrop_ = addChild(std::move(backdrop));
  // If the clip cannot be built, card_ stays null: showIt then still logs the message but puts
  // nothing on screen, and layout returns early.
  try {
    auto card = platform::Clip::create("SaveNotice");
    card->setName("card");
    card_ = addChild(std::move(card));
  } catch (const std::exception& e) {
    platform::trace(std::string("the save notice cannot be built: ") + e.what());
  }
}

SaveNoticeView::~SaveNoticeView() = default;

std::string SaveNoticeView::message(const std::string& why, const std::filesystem::path& file) {
  return why + ". You can keep playing, but what you earn from now on is lost when the game closes.\n\nYour profile is " +
         file.string();
}

void SaveNoticeView::showIt(const std::string& why, const std::filesystem::path& file) {
  if (shown_) return;
  shown_ = true;
  platform::trace("told the player: progress cannot be saved: " + message(why, file));
  if (!card_) return;
  if (auto* tf = card_->findAs<platform::TextField>("title_txt")) tf->setText("Progress not saved");
  if (auto* tf = card_->findAs<platform::TextField>("message_txt")) tf->setText(message(why, file));
  if (auto* tf = card_->findAs<platform::TextField>("ok_btn/label_txt")) tf->setText("OK");

  auto& rt = platform::Runtime::current();
  platform::Stage& st = rt.stage();
  if (!parent()) {
    platform::trace("the save notice has no stage to go on");
    return;
  }
  up_ = true;
  setVisible(true);
  st.bringToFront(this);
  // Must run before the card's scale is read further down, because that scale is where the fade-in
  // has to end.
  layout();
  resizeSub_ = st.resized.connect([this] { layout(); });
  // Over everything, also over a screen or card that brings itself to the front meanwhile.
  tickSub_ = rt.loop().onTick([this](platform::TimePoint) {
    platform::Stage& s = platform::Runtime::current().stage();
    if (!up_ || s.numChildren() == 0) return;
    // The rating prompt stays over everything too; the two must not take turns at the top.
    const platform::DisplayObject* top = s.childAt(s.numChildren() - 1);
    if (top != this && top->name() != "ratingPrompt") s.bringToFront(this);
  });
  if (auto* ok = card_->find("ok_btn")) ok->setTapListener([this] { okHandler(); });

  // The card grows from 92% of its fitted scale to the full one: with a fitted scale of 0.8 it
  // starts at 0.736.
  const double s = card_->scaleX();
  backdrop_->setAlpha(0);
  card_->setAlpha(0);
  card_->setScale(s * 0.92);
  rt.tweens().to(backdrop_, kFadeIn, {.alpha = kBackdropAlpha}).ease(platform::Ease::SineOut);
  rt.tweens().to(card_, kFadeIn, {.scaleX = s, .scaleY = s, .alpha = 1.0}).ease(platform::Ease::BackOut);
}

void SaveNoticeView::layout() {
  if (!card_ || !backdrop_) return;
  platform::Stage& st = platform::Runtime::current().stage();
  const double W = st.stageWidth(), H = st.stageHeight();
  backdrop_->setScaleX(W);
  backdrop_->setScaleY(H);
  // The screens' scale (the design frame fills the height), smaller still on a narrow stage.
  const platform::Rect b = card_->localBounds();
  // The floor of 1 keeps empty bounds from causing a division by zero in the width fit.
  const double cardW = std::max(1.0, b.width), cardH = std::max(1.0, b.height);
  double s = H / 1136.0;
  // The card may take at most 96% of the stage's width. With H 1136, W 500 and a card 600 wide,
  // the height gives 1.0 and the width 0.8, so 0.8 is used.
  s = std::min(s, 0.96 * W / cardW);
  // With the pivot in the card's middle, the position is its centre and the fade-in's growth
  // spreads evenly to all sides.
  card_->setPivot({b.x + cardW / 2, b.y + cardH / 2});
  card_->setPosition(W / 2, H / 2);
  card_->setScale(s);
}

void SaveNoticeView::okHandler() {
  if (!up_) return;
  up_ = false;
  if (auto* ok = card_->find("ok_btn")) ok->removeTapListener();
  tickSub_.disconnect();
  resizeSub_.disconnect();
  // Gone for taps at once; the fade is only for the eye.
  setMouseEnabled(false);
  platform::Runtime::current()
      .tweens()
      .to(this, kFadeOut, {.alpha = 0.0})
      .onComplete([this] {
        // Alpha goes back to 1 only after the view is hidden, so the card does not flash up again
        // at the end of the fade.
        setVisible(false);
        setAlpha(1.0);
        setMouseEnabled(true);
      });
}

}  // namespace vz
