#pragma once
#include "app/VezurIzavur.h"

namespace vz {

// The dimmed backdrop of the onboarding help; its looks are the frames "one" and "two". It
// covers the whole stage and takes the taps meant for the game below it.
class OnBoardingBGView : public VezurIzavur {
 public:
  OnBoardingBGView();
  void setInstances();

  // Look "two", visible, second from the top (just under the help).
  void two();
  // Invisible and sent to the back.
  void hideIt();
};

}  // namespace vz
