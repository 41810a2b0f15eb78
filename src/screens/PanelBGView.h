#pragma once
#include <string>

#include "app/VezurIzavur.h"
#include "screens/CardSlide.h"

namespace vz {

// The darkened backdrop under the panels. Its looks are the frames "level", "end", "menu" and
// "alert".
class PanelBGView : public VezurIzavur {
 public:
  PanelBGView();
  void setInstances();

  // The look "level", "end" or "menu", then slide up.
  void level();
  void end();
  void info();
  // In from one display height below; out to below, then hidden and sent to the back. Each
  // slide cancels the one still running.
  void slideUp();
  void slideDown();
  // The notification panels' look: "alert", at the top, visible, second from the top.
  void showAlert();
  // Hidden at once and sent to the back.
  void hideAlert();
  // The given look, at the top, visible, second from the top of the stacking order.
  void goScene(const std::string& label);

  // The look on show ("level", "end", "menu" or "alert").
  std::string look() const;
  bool isSliding() const { return slide_.running(); }

 private:
  void showLook(const std::string& label);
  void placeUnderTheTopCard();

  CardSlide slide_;
};

}  // namespace vz
