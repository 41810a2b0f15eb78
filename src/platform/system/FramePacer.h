#pragma once
#include "platform/loop/Time.h"

namespace platform {

// When the window driver draws and until when it may sleep. A frame is drawn only when
// something changed, at most once per timeline frame (30 a second), or once per display refresh
// while a tween moves; a window nobody sees draws nothing. The driver sleeps until the earliest
// of the loop's next deadline (a delay, a timer, a frame while a clip plays), the next draw, the
// next refresh while a tween moves or screens are being rasterised ahead, and a tween's start
// or end; with none of them it sleeps until an event arrives.
class FramePacer {
 public:
  struct State {
    TimePoint now{};
    bool visible = true;    // the window can be seen
    bool needsDraw = false;  // the stage changed, or the renderer wants another frame
    bool tweening = false;   // a tween is moving
    bool preparing = false;  // screens are being rasterised ahead, a little each refresh
    TimePoint loopDeadline = TimePoint::max();
    TimePoint tweenDeadline = TimePoint::max();
  };

  FramePacer(int timelineRate, int displayRate);

  bool drawNow(const State& s) const;
  // A frame was drawn (or found nothing to draw) at `now`.
  void drew(TimePoint now);
  // When to wake up; TimePoint::max(): only for an event.
  TimePoint wakeAt(const State& s) const;

  int displayRate() const { return display_; }

 private:
  static long long slot(TimePoint t, int rate);
  static TimePoint slotStart(long long slot, int rate);
  TimePoint nextDraw(const State& s) const;

  int timeline_, display_;
  long long lastTimelineSlot_ = -1, lastDisplaySlot_ = -1;
};

}  // namespace platform
