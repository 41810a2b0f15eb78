#pragma once
#include "app/VezurIzavur.h"

namespace vz {


// The dimmed backdrop of the onboarding help; its looks are the frames "one" and "two".
class OnBoardingBGView : public VezurIzavur {
 public:
  OnBoardingBGView();
  void setInstances();

  // Look "two", visible, second from the top (just under the help).
  void two();
  // Invisible and sent to the back.
  void hideIt();

 private:

};

}  // namespace vz
