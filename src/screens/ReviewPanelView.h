#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/VezurIzavur.h"
#include "platform/display/TextField.h"
#include "platform/tween/Tweens.h"
#include "play/Game.h"

namespace vz {

class SoundControl;

// The review card of the end screen: the questions the player missed in the game just played,
// one a page, each with the answer chosen (or that the time ran out), the right answer, the
// verse's reference and the verse. Back and Next page it, Done and the round button close it.
// It lies over the end screen and takes every tap under it while it is up.
class ReviewPanelView : public VezurIzavur {
 public:
  static constexpr auto kSlide = std::chrono::milliseconds(400);
  // A verse too long for its box at the usual smallest size shrinks on down to this.
  static constexpr double kSmallestVerseSize = 12;
  static constexpr const char* kTimedOut = "The time ran out";

  ReviewPanelView();
  void setSound(SoundControl* sound) { sound_ = sound; }

  // Slides up on the first page of `missed`; with nothing missed it stays away.
  void open(std::vector<Game::Missed> missed);
  // Slides down and hides.
  void close();
  // Gone at once, unwired (the end screen is leaving).
  void closeNow();

  bool isOpen() const { return open_; }
  // The page shown (from 0) and how many there are.
  int page() const { return page_; }
  int pages() const { return static_cast<int>(missed_.size()); }

 private:
  void showPage(int index);
  void turn(int by);
  void wire();
  void unwire();
  void setButton(const char* name, bool on, std::function<void()> action);
  void setText(const char* name, const std::string& text);
  // Shrinks the field's type past its usual smallest size until every word shows.
  void fitWhole(const char* name, const std::string& text, bool html);
  platform::TextField* field(const char* name) const;

  std::vector<Game::Missed> missed_;
  std::vector<std::pair<std::string, platform::TextStyle>> styles_;
  int page_ = 0;
  bool open_ = false;
  bool arrived_ = false;
  platform::Tween slide_;
  SoundControl* sound_ = nullptr;
};

}  // namespace vz
