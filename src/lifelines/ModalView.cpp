/*
 * Shows a verse beside a countdown and closes on a tap or when the time runs out. Filling the
 * verse, setting the close action, starting the countdown and opening the panel are separate
 * calls; closing clears the verse, action and countdown, so each opening needs them again. Both
 * ways of closing run the action before hideIt, and the tap is also tracked. Parts of the artwork
 * are looked up by name at each use and skipped when absent.
 */
#include "lifelines/ModalView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/Clip.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"
#include "platform/system/Runtime.h"
#include "services/Tracking.h"

namespace vz {

ModalView::ModalView() {
  setVisible(false);
  setArt("ModalView");
  if (auto* field = passage()) verseStyle_ = field->style();
}

ModalView::~ModalView() = default;

void ModalView::setInstances(Tracking* tracking) { tracking_ = tracking; }

platform::TextField* ModalView::passage() const { return dynamic_cast<platform::TextField*>(part("bible_passage")); }
platform::Clip* ModalView::clock() const { return dynamic_cast<platform::Clip*>(part("timebomb")); }
platform::Clip* ModalView::fastClock() const { return dynamic_cast<platform::Clip*>(part("timebomb/fastClock")); }
platform::Clip* ModalView::closeButton() const { return dynamic_cast<platform::Clip*>(part("close_pop_btn")); }

void ModalView::fillBiblePassage(const std::string& text) {
  auto* field = passage();
  if (!field) return;
  // A verse too long for the card at its usual smallest size goes on shrinking rather than
  // being cut: every word of it stays on the card. The next verse starts from the usual style.
  field->setStyle(verseStyle_);
  field->setHtmlText(text);
  field->shrinkToFitWhole(kSmallestVerseSize);
}

void ModalView::startBibleTimer(int seconds) {
  // Frees the countdown that ended last. Don't call this from the close action: on a timeout that
  // action runs inside the retired countdown's tick, and this would destroy the timer under it.
  retired_.reset();
  count_ = 0;
  limit_ = seconds;
  if (auto* c = clock()) {
    if (limit_ == kFastSeconds) {
      c->gotoAndStop("fast");
      if (auto* f = fastClock()) f->gotoAndStop(1);
    } else {
      c->gotoAndStop("idle");
    }
  }
  dropCountdown();
  countdown_ = std::make_unique<platform::RepeatingTimer>(platform::Runtime::current().loop(),
                                                          std::chrono::milliseconds(1000), seconds);
  countdown_->onTick = [this] { onTick(); };
  if (auto* c = clock()) {
    if (ring_) c->removeChild(ring_);
    ring_ = c->addChild(std::make_unique<platform::Graphics>());
    ring_->setName("ring");
    ring_->setMouseEnabled(false);
    ring_->clear();
    ring_->lineStyle(kRingThickness, platform::Color{255, 255, 255}, 1.0);
    // The pen starts at angle 0, the point (60, 30), and each tick adds a chord from there.
    ring_->moveTo(2 * kRingRadius, kRingRadius);
  }
  countdown_->start();
}

void ModalView::onTick() {
  if (count_ < limit_) {
    ++count_;
  } else {
    return;
  }
  if (limit_ > kRingAbove) {
    // With a limit of 60, tick 15 gives 90 degrees and a line to (30, 60).
    const double degrees = std::round(360.0 * count_ / limit_);
    const double rad = degrees * std::numbers::pi / 180.0;
    if (ring_) ring_->lineTo(kRingRadius + kRingRadius * std::cos(rad), kRingRadius + kRingRadius * std::sin(rad));
  } else if (auto* f = fastClock()) {
    // Frame 1 is the untouched clock, so tick 1 shows frame 2.
    f->gotoAndStop(count_ + 1);
  }
  if (count_ >= limit_) {
    // Dropped first, so isCounting is already false while the action runs.
    dropCountdown();
    runCloseAction();
    hideIt();
  }
}

bool ModalView::isCounting() const { return countdown_ && countdown_->running(); }

void ModalView::openPanel() { showOnTop(); }

void ModalView::setCloseBtnLister(std::function<void()> action) {
  closeAction_ = std::move(action);
  if (auto* b = closeButton()) b->setTapListener([this] { closeBtnHandler(); });
}

void ModalView::closeBtnHandler() {
  runCloseAction();
  destroy();
  if (tracking_) tracking_->trackEvent("Interface", "Close Bible POP Button", "level");
  hideIt();
}

void ModalView::hideIt() {
  if (ring_) {
    if (auto* c = clock()) c->removeChild(ring_);
    ring_ = nullptr;
  }
  destroy();
  hideToBack();
}

void ModalView::destroy() {
  if (auto* field = passage()) field->setHtmlText("");
  if (auto* c = clock()) c->gotoAndStop("idle");
  dropCountdown();
  if (auto* b = closeButton()) b->removeTapListener();
  closeAction_ = nullptr;
}

void ModalView::dropCountdown() {
  // hideIt comes here again after a drop; returning early keeps retired_ from being overwritten
  // while its tick is still running.
  if (!countdown_) return;
  countdown_->stop();
  // This may run inside the countdown's own tick: let it finish before it goes.
  retired_ = std::move(countdown_);
}

void ModalView::runCloseAction() {
  // Emptied before the call, so a close from within the action cannot run it twice.
  auto action = std::exchange(closeAction_, nullptr);
  if (action) action();
}

}  // namespace vz
