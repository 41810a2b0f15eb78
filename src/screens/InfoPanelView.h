#pragma once
#include <functional>
#include <string>

#include "app/Utility.h"
#include "app/VezurIzavur.h"
#include "screens/CardSlide.h"

namespace vz {

class Panels;
class ShopView;
class SoundControl;
class Tracking;

// The information card: the version, restart, and the links for parents, contact, terms of use
// and privacy policy.
class InfoPanelView : public VezurIzavur {
 public:
  InfoPanelView();
  void setInstances(Tracking* tracking, SoundControl* sound, Panels* panels, ShopView* shopView);

  // Slides up, keeping the context ("game", "title" or "end"); its six buttons are wired when it
  // arrives.
  void slideUp(const std::string& context);
  // Turns invisible and slides down with the menu-down sound, then runs the action.
  void slideDown(std::function<void()> action);
  // Slides down silently with no action, then hides and unwires its buttons.
  void slideDownQuit();
  // Hidden at once, buttons unwired.
  void quickHide();

  // Filled from the settings each time it opens. An empty version keeps the text as drawn.
  void changeGameVersionTxt(const std::string& version);
  // The quit button's title, and what it runs in the "game" context (restart the game).
  void changeQuitBtnTxt(const std::string& title, std::function<void()> quitAction);
  // Each link button's title (into its `btn_txt`) and the address it opens.
  void changeParentBtnTitle(const std::string& title, const std::string& link);
  void changeContactBtnTitle(const std::string& title, const std::string& link);
  void changeTermsBtnTitle(const std::string& title, const std::string& link);
  void changePrivacyBtnTitle(const std::string& title, const std::string& link);
  // The Bible app: the link is kept, the title dropped (the card shows no control for it).
  void changeVMBibleAppTitle(const std::string& title, const std::string& link);

  const std::string& context() const { return context_; }
  const std::string& bibleAppLink() const { return bibleAppLink_; }

 private:
  void wireButtons();
  void unwireButtons();
  void buttonTapped(const std::string& button);
  void openLink(const char* event, const std::string& link);
  void setTitle(const char* button, const std::string& title);

  CardSlide slide_;
  Utility utility_;
  std::string context_;
  std::function<void()> quitAction_;
  std::string parentLink_, contactLink_, termsLink_, privacyLink_, bibleAppLink_;
  Tracking* tracking_ = nullptr;
  SoundControl* sound_ = nullptr;
  Panels* panels_ = nullptr;
  ShopView* shopView_ = nullptr;
};

}  // namespace vz
