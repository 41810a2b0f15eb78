/*
 * Runs the help card: puts the settings' figures into its artwork, slides it in and out, and
 * handles its close button. That button gets its listener from the callback of the upward slide,
 * and a tap asks the panel manager to close the card instead of sliding it from here.
 */
#include "screens/HelpPanelView.h"

#include "content/Config.h"
#include "platform/display/TextField.h"
#include "screens/Panels.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "screens/Press.h"

namespace vz {

HelpPanelView::HelpPanelView() {
  setVisible(false);
  setArt("HelpPanelView");
}

void HelpPanelView::setInstances(Tracking* tracking, SoundControl* sound, Panels* panels) {
  tracking_ = tracking;
  sound_ = sound;
  panels_ = panels;
}

void HelpPanelView::fillFromSettings(const Config& config) {
  // The cast gives null for a missing part and for one that is not a text field, so artwork
  // without a figure is passed over.
  auto set = [this](const std::string& path, const std::string& text) {
    if (auto* t = dynamic_cast<platform::TextField*>(part(path))) t->setText(text);
  };
  // With 10 points for "easy", `easy_points_txt` reads "+10"; the unlock figures below carry no
  // plus sign.
  for (const char* level : {"easy", "med", "hard"})
    set(std::string(level) + "_points_txt", "+" + std::to_string(config.getLevelPoint(level)));
  // Each lifeline unlocks after its number of right answers, counted from the one before.
  for (const char* lifeline : {"shock", "freeze", "call"})
    set(std::string(lifeline) + "_unlock_txt", std::to_string(config.getLLUnlockPointLimit(lifeline)));
}

void HelpPanelView::slideUp(const std::string& context) {
  context_ = context;
  if (sound_) sound_->playMenuUpSound();
  slide_.up(*this, [this] {
    if (auto* close = part("close_btn")) onPress(close, [this] { closeTapped(); });
  });
}

void HelpPanelView::closeTapped() {
  if (panels_) panels_->closePanel("help");
  unwire();
  if (tracking_) tracking_->trackEvent("Interface", "Close Help Button", "Help");
}

void HelpPanelView::unwire() {
  if (auto* close = part("close_btn")) close->removeTapListener();
}

void HelpPanelView::slideDown(std::function<void()> action) {
  setVisible(false);
  if (sound_) sound_->playMenuDownSound();
  slide_.down(*this, std::move(action));
}

void HelpPanelView::slideDownQuit() {
  slide_.down(*this, [this] { unwire(); });
}

}  // namespace vz
