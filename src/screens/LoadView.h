#pragma once
#include <functional>
#include <string>

#include "app/VezurIzavur.h"

namespace platform {
class TextField;
}

namespace vz {

// The loader: the game's title with a bar that fills while the data and the profile load.
class LoadView : public VezurIzavur {
 public:
  LoadView();
  void showIt() { showOnTop(); }
  void hideIt() { hideToBack(); }
  // Moves the loader bar to the vertical offset over 1 s, then runs the callback.
  void manualLoad(double targetY, std::function<void()> callback);
  // A short, plain message for when the game cannot start (a data file is missing or broken).
  void showError(const std::string& message);
  std::string errorText() const;

 private:
  std::function<void()> callBack_;
  platform::Delay barDelay_;
  platform::TextField* error_ = nullptr;
};

}  // namespace vz
