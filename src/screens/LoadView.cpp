/*
 * Shows a loading bar that slides behind a mask, and an error card in case the start fails.
 * manualLoad keeps one pending callback and runs it when the bar's tween ends, or after an equal
 * delay if the art has no bar. The error card is independent of the bar and is built on first use.
 */
#include "screens/LoadView.h"

#include "platform/display/Symbol.h"
#include "platform/display/TextField.h"
#include "platform/system/Runtime.h"

namespace vz {

LoadView::LoadView() {
  setVisible(false);
  setArt("LoadView");
  // The fill band shows only through its window.
  if (auto* bar = part("loader_bg")) bar->setMask(part("bar_mask"));
}

void LoadView::manualLoad(double targetY, std::function<void()> callback) {
  callBack_ = std::move(callback);
  // The callback leaves the member before it runs, so one that calls manualLoad again can store
  // its successor without having it wiped.
  auto done = [this] {
    if (callBack_) {
      auto cb = std::move(callBack_);
      callBack_ = nullptr;
      cb();
    }
  };
  auto* bar = part("loader_bg");
  if (!bar) {
    // No bar to move: keep the timing all the same.
    barDelay_ = platform::Runtime::current().loop().delay(std::chrono::milliseconds(1000), done);
    return;
  }
  platform::Runtime::current().tweens().to(bar, std::chrono::milliseconds(1000), {.y = targetY}).onComplete(done);
}

void LoadView::showError(const std::string& message) {
  // Built once; later errors only replace the text.
  if (!error_) {
    auto card = std::make_unique<platform::Symbol>("loader/error_card.svg");
    card->setName("error_card");
    card->setPosition(30, 740);
    addChild(std::move(card));
    platform::TextStyle style;
    style.size = 30;
    style.align = platform::TextAlign::Center;
    style.valign = platform::TextVAlign::Middle;
    style.shrink = true;
    style.minSize = 18;
    auto text = std::make_unique<platform::TextField>(500, 160, style);
    text->setName("error_txt");
    text->setPosition(70, 790);
    error_ = addChild(std::move(text));
  }
  error_->setText("The game cannot start.\n" + message);
}

std::string LoadView::errorText() const { return error_ ? error_->text() : std::string(); }

}  // namespace vz
