/*
 * Slides the pause card in and out and passes a tap on its buttons to the panel manager. The
 * buttons answer once the card has arrived; a tap asks Panels to close "pause", which comes back
 * here as slideDown with the step that brings the game back.
 */
#include "screens/PausePanelView.h"

#include "screens/Panels.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "screens/Press.h"

namespace vz {
namespace {
constexpr const char* kButtons[] = {"pause_btn", "close_btn"};
}  // namespace

PausePanelView::PausePanelView() {
  setVisible(false);
  setArt("PausePanelView");
}

void PausePanelView::setInstances(Tracking* tracking, SoundControl* sound, Panels* panels) {
  tracking_ = tracking;
  sound_ = sound;
  panels_ = panels;
}

void PausePanelView::slideUp() {
  slide_.up(*this, [this] { wireButtons(); });
}

void PausePanelView::wireButtons() {
  for (const char* name : kButtons)
    if (auto* b = part(name)) onPress(b, [this] { resumeTapped(); });
}

void PausePanelView::unwireButtons() {
  for (const char* name : kButtons)
    if (auto* b = part(name)) b->removeTapListener();
}

void PausePanelView::resumeTapped() {
  // Both buttons go at the first tap: a second one would resume the game twice.
  unwireButtons();
  if (panels_) panels_->closePanel("pause");
}

void PausePanelView::slideDown(std::function<void()> action) {
  if (sound_) sound_->playMenuDownSound();
  slide_.down(*this, [this, action = std::move(action)] {
    // Needed again here: a close that did not start with a tap finds the buttons still wired.
    unwireButtons();
    // Reported before the action, which reports the game's own resume event.
    if (tracking_) tracking_->trackEvent("Interface", "Resume Game", "Pause View");
    if (action) action();
  });
}

void PausePanelView::slideDownQuit() {
  slide_.down(*this, [this] { unwireButtons(); });
}

}  // namespace vz
