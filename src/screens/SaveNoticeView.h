#pragma once
#include <filesystem>
#include <string>

#include "app/VezurIzavur.h"
#include "platform/loop/Signal.h"
#include "platform/loop/Time.h"

namespace platform {
class Clip;
class Shape;
}  // namespace platform

namespace vz {

// A small parchment card over whatever is on screen that tells the player, once, that progress
// cannot be saved and where the profile file is. Its OK button puts it away; the game goes on
// underneath all the while. While it is up it stays on top and takes every tap.
class SaveNoticeView : public VezurIzavur {
 public:
  SaveNoticeView();
  ~SaveNoticeView() override;

  // Fills in the words, puts the card on the stage (once: later calls do nothing) and fades it in.
  void showIt(const std::string& why, const std::filesystem::path& file);
  bool isUp() const { return up_; }
  bool wasShown() const { return shown_; }

  // The text of the card for these facts (also what the debug log gets).
  static std::string message(const std::string& why, const std::filesystem::path& file);

 private:
  void layout();
  void okHandler();

  platform::Shape* backdrop_ = nullptr;
  platform::Clip* card_ = nullptr;
  bool up_ = false;
  bool shown_ = false;
  platform::Signal<>::Subscription resizeSub_;
  platform::Signal<platform::TimePoint>::Subscription tickSub_;
};

}  // namespace vz
