/*
 * Runs the information card: keeps the titles, links and quit action that callers supply, slides
 * the card in and out, and turns a tap into analytics events and an action. One list of button
 * names drives both wiring and unwiring, and the tapped name picks the branch in the tap handler.
 * Links and the quit action are read at the moment of the tap, so the latest values set are the
 * ones that count.
 */
#include "screens/InfoPanelView.h"

#include <utility>

#include "platform/display/TextField.h"
#include "screens/Panels.h"
#include "screens/ShopView.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "screens/Press.h"

namespace vz {
namespace {
// Each name is both the path of the part and the key that `buttonTapped` compares. A new button
// needs an entry here and a branch there, otherwise its tap does nothing.
constexpr const char* kButtons[] = {"close_btn", "quit_btn", "parent_btn", "contact_btn", "terms_btn", "privacy_btn"};
constexpr const char* kEventLabel = "Information";
}  // namespace

InfoPanelView::InfoPanelView() {
  setVisible(false);
  setArt("InfoPanelView");
}

void InfoPanelView::setInstances(Tracking* tracking, SoundControl* sound, Panels* panels, ShopView* shopView) {
  tracking_ = tracking;
  sound_ = sound;
  panels_ = panels;
  shopView_ = shopView;
}

// --- filling -------------------------------------------------------------------------------------

void InfoPanelView::setTitle(const char* button, const std::string& title) {
  if (auto* t = dynamic_cast<platform::TextField*>(part(std::string(button) + "/btn_txt"))) t->setText(title);
}

// An empty version leaves the text already on the card.
void InfoPanelView::changeGameVersionTxt(const std::string& version) {
  if (version.empty()) return;
  if (auto* t = dynamic_cast<platform::TextField*>(part("game_version_txt"))) t->setText(version);
}

// The action replaces any earlier one and is used up by the first quit tap in the "game" context,
// so it has to be set again for the next restart.
void InfoPanelView::changeQuitBtnTxt(const std::string& title, std::function<void()> quitAction) {
  setTitle("quit_btn", title);
  quitAction_ = std::move(quitAction);
}

void InfoPanelView::changeParentBtnTitle(const std::string& title, const std::string& link) {
  setTitle("parent_btn", title);
  parentLink_ = link;
}

void InfoPanelView::changeContactBtnTitle(const std::string& title, const std::string& link) {
  setTitle("contact_btn", title);
  contactLink_ = link;
}

void InfoPanelView::changeTermsBtnTitle(const std::string& title, const std::string& link) {
  setTitle("terms_btn", title);
  termsLink_ = link;
}

void InfoPanelView::changePrivacyBtnTitle(const std::string& title, const std::string& link) {
  setTitle("privacy_btn", title);
  privacyLink_ = link;
}

void InfoPanelView::changeVMBibleAppTitle(const std::string& /*title*/, const std::string& link) {
  bibleAppLink_ = link;
}

// --- slides --------------------------------------------------------------------------------------

void InfoPanelView::slideUp(const std::string& context) {
  context_ = context;
  if (sound_) sound_->playMenuUpSound();
  slide_.up(*this, [this] { wireButtons(); });
}

void InfoPanelView::slideDown(std::function<void()> action) {
  setVisible(false);
  if (sound_) sound_->playMenuDownSound();
  slide_.down(*this, std::move(action));
}

void InfoPanelView::slideDownQuit() {
  slide_.down(*this, [this] { unwireButtons(); });
}

// The slide is cancelled before the card is hidden, so that a card still on its way up does not go
// on to wire its buttons.
void InfoPanelView::quickHide() {
  slide_.cancel();
  hideToBack();
  unwireButtons();
}

// --- buttons -------------------------------------------------------------------------------------

void InfoPanelView::wireButtons() {
  for (const char* name : kButtons) {
    // The listener captures its own copy of the name, which it still needs after the loop has
    // moved on.
    const std::string button = name;
    if (auto* b = part(button)) onPress(b, [this, button] { buttonTapped(button); });
  }
}

void InfoPanelView::unwireButtons() {
  for (const char* name : kButtons)
    if (auto* b = part(name)) b->removeTapListener();
}

// Sends two events around the opening: for `parent_btn`, "Info For Parents Button" and then
// "WebView LINK: " with the address. Without tracking the link still opens.
void InfoPanelView::openLink(const char* event, const std::string& link) {
  if (tracking_) tracking_->trackEvent("Interface", event, kEventLabel);
  utility_.openExternalURL(link);
  if (tracking_) tracking_->trackEvent("Interface", "WebView LINK: " + link, kEventLabel);
}

void InfoPanelView::buttonTapped(const std::string& button) {
  if (button == "close_btn") {
    if (tracking_) tracking_->trackEvent("Interface", "Close Information Button", kEventLabel);
    if (panels_) panels_->closePanel("info");
    unwireButtons();
  } else if (button == "quit_btn") {
    if (tracking_) tracking_->trackEvent("Interface", "Restart Game Button", kEventLabel);
    // Unwired first: the quit may slide this card away and open another screen.
    unwireButtons();
    // In a game the action is moved out of the member before it runs, so a second call finds it
    // empty and does nothing.
    if (context_ == "game") {
      // Once per opening: the restart closes this card itself.
      if (auto quit = std::exchange(quitAction_, nullptr)) quit();
    } else {
      // From any other context there is no quit action to run: the panel is closed first, then the
      // shop view does the reset.
      if (panels_) panels_->closePanel("info");
      if (shopView_) shopView_->resetGame();
    }
  } else if (button == "parent_btn") {
    openLink("Info For Parents Button", parentLink_);
  } else if (button == "contact_btn") {
    openLink("Contact Use Button", contactLink_);
  } else if (button == "terms_btn") {
    openLink("Terms of Use Button", termsLink_);
  } else if (button == "privacy_btn") {
    openLink("Privacy Policy Button", privacyLink_);
  }
}

}  // namespace vz
