#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/VezurIzavur.h"
#include "platform/display/TextField.h"
#include "platform/loop/Loop.h"

namespace platform {
class Clip;
class Graphics;
}  // namespace platform

namespace vz {

class Tracking;

// The Bible lifeline's pop-up: the question's verse with its reference, a countdown clock and a
// close button. It runs the close action it was handed once, at a tap on the close button or
// when the countdown ends.
class ModalView : public VezurIzavur {
 public:
  // The ring of passed time on the long-time clock face: a circle of this radius about
  // (kRingRadius, kRingRadius) in the clock's units, drawn white and opaque.
  static constexpr double kRingRadius = 30;
  static constexpr double kRingThickness = 7;
  // Above this many seconds the clock draws the ring; at or below it, it steps `fastClock`.
  static constexpr int kRingAbove = 15;
  // The one Bible time that shows the face "fast".
  static constexpr int kFastSeconds = 5;
  // The smallest size a verse may shrink to, however long it is.
  static constexpr double kSmallestVerseSize = 12;

  ModalView();
  ~ModalView() override;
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

  // --- what the pop-up shows (tests and tools) -----------------------------------------------
  // Seconds passed and the limit of the countdown under way (0 and 0 before the first).
  int secondsPassed() const { return count_; }
  int timeLimit() const { return limit_; }
  bool isCounting() const;
  // The ring layer of the countdown under way, or nullptr.
  const platform::Graphics* ring() const { return ring_; }

 private:
  void onTick();
  void closeBtnHandler();
  // Empties the passage, shows the face "idle", drops the countdown, unwires the button and
  // forgets the close action.
  void destroy();
  void dropCountdown();
  void runCloseAction();

  platform::TextField* passage() const;
  platform::Clip* clock() const;
  platform::Clip* fastClock() const;
  platform::Clip* closeButton() const;

  Tracking* tracking_ = nullptr;
  std::function<void()> closeAction_;
  std::unique_ptr<platform::RepeatingTimer> countdown_;
  // A countdown dropped from inside its own tick lives on until the tick has returned.
  std::unique_ptr<platform::RepeatingTimer> retired_;
  int count_ = 0;
  int limit_ = 0;
  platform::Graphics* ring_ = nullptr;
  platform::TextStyle verseStyle_;
};

}  // namespace vz
