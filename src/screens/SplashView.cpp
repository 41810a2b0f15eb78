/*
 * Keeps the splash card hidden from construction until showIt() is called.
 */
#include "screens/SplashView.h"

namespace vz {

SplashView::SplashView() {
  setVisible(false);
  setArt("SplashView");
}

}  // namespace vz
