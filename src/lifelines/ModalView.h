#pragma once
#include <functional>
#include <string>

#include "app/VezurIzavur.h"

namespace vz {

class Tracking;

// The Bible lifeline's pop-up: the question's verse with its reference, a countdown clock and a
// close button. It runs the close action it was handed once, at a tap on the close button or
// when the countdown ends.
class ModalView : public VezurIzavur {
 public:
  ModalView();
  void setInstances(Tracking* tracking);

  // Puts the passage into `bible_passage` as HTML text.
  void fillBiblePassage(const std::string& passage);
  // Starts the countdown of the given seconds (not called while the question clock is frozen).
  void startBibleTimer(int seconds);
  // Shows the pop-up: visible and in front.
  void openPanel();
  // Keeps the close action and wires `close_pop_btn`.
  void setCloseBtnLister(std::function<void()> action);
  // Removes the ring, clears the pop-up, hides it and sends it to the back.
  void hideIt();

 private:
  Tracking* tracking_ = nullptr;
};

}  // namespace vz
