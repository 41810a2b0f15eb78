#include "platform/system/FramePacer.h"

#include <algorithm>

namespace platform {

FramePacer::FramePacer(int timelineRate, int displayRate)
    : timeline_(std::max(1, timelineRate)), display_(std::max(timeline_, displayRate)) {}

// Slot k starts at the loop's frame time k (k * 1000 / rate, in whole milliseconds), so that a
// frame and the draw after it fall in the same slot.
long long FramePacer::slot(TimePoint t, int rate) { return ((sinceStart(t).count() + 1) * rate - 1) / 1000; }

TimePoint FramePacer::slotStart(long long slot, int rate) { return atTime(Duration(slot * 1000 / rate)); }

TimePoint FramePacer::nextDraw(const State& s) const {
  // One draw per timeline slot; while a tween moves, one per display slot.
  const int rate = s.tweening ? display_ : timeline_;
  const long long last = s.tweening ? lastDisplaySlot_ : lastTimelineSlot_;
  const long long now = slot(s.now, rate);
  return now > last ? s.now : slotStart(last + 1, rate);
}

bool FramePacer::drawNow(const State& s) const { return s.visible && s.needsDraw && nextDraw(s) <= s.now; }

void FramePacer::drew(TimePoint now) {
  lastTimelineSlot_ = slot(now, timeline_);
  lastDisplaySlot_ = slot(now, display_);
}

TimePoint FramePacer::wakeAt(const State& s) const {
  TimePoint wake = std::min(s.loopDeadline, s.tweenDeadline);
  const TimePoint nextRefresh = slotStart(slot(s.now, display_) + 1, display_);
  if (s.preparing) wake = std::min(wake, nextRefresh);
  if (s.visible) {
    if (s.tweening) wake = std::min(wake, nextRefresh);
    if (s.needsDraw) wake = std::min(wake, nextDraw(s));
  }
  return wake;
}

}  // namespace platform
