/*
 * Checks when a frame pacer built for 30 timeline frames and 60 display refreshes a second allows
 * a draw, and until when the driver may sleep. The first test feeds it single states from a table,
 * with a fresh pacer for each row; the second runs it through a whole second in 1 ms steps. The
 * caller must report each draw through drew, since later answers depend on the time of the last
 * one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/system/FramePacer.h"

using namespace platform;

namespace {

// Stands for no deadline: being the largest time point, it loses to a real deadline when the
// earlier is picked.
constexpr TimePoint kNever = TimePoint::max();
TimePoint at(int ms) { return atTime(Duration(ms)); }

// The window driver's two questions on every turn: draw now? and sleep until when?
TEST(FramePacer, DrawsOnlyWhatChangedAtTheTimelineRateOrTheDisplayRateAndSleepsOtherwise) {
  struct Case {
    const char* what;
    int lastDraw;  // ms, or -1 for none yet
    FramePacer::State state;
    bool draw;
    TimePoint wake;  // after the draw, if there was one
  };
  // The defaults describe a visible window with no tween, no preparation and no deadline, so a row
  // spells out only what differs.
  auto s = [](int now, bool needsDraw, bool tweening = false, bool visible = true, bool preparing = false,
              TimePoint loopDeadline = kNever, TimePoint tweenDeadline = kNever) {
    FramePacer::State st;
    st.now = at(now);
    st.needsDraw = needsDraw;
    st.tweening = tweening;
    st.visible = visible;
    st.preparing = preparing;
    st.loopDeadline = loopDeadline;
    st.tweenDeadline = tweenDeadline;
    return st;
  };
  // Timeline frames here start near 100, 133 and 166 ms, and display refreshes near 133, 150 and
  // 166. A change at 150 after a draw at 134 is still in the same timeline frame and waits until
  // 166, while a tween at 151 is already in a new refresh and draws.
  const std::vector<Case> cases = {
      {"nothing to do: sleep until an event", 100, s(120, false), false, kNever},
      {"a delay pending: until it", 100, s(120, false, false, true, false, at(900)), false, at(900)},
      {"a change, first in its timeline frame: now", 100, s(134, true), true, kNever},
      {"a frame at 133 ms and its draw share a slot", 100, s(133, true), true, kNever},
      {"a second change in the same timeline frame waits for the next", 134, s(150, true), false, at(166)},
      {"a tween moving: every refresh, and a draw per refresh", 134, s(151, true, true), true, at(166)},
      {"a tween moving, drawn this refresh: the next", 151, s(160, true, true), false, at(166)},
      {"a tween waiting to start: until it starts", 100, s(120, false, false, true, false, kNever, at(700)), false, at(700)},
      {"a hidden window draws nothing and wakes only for deadlines", 100,
       s(120, true, true, false, false, at(5000), at(400)), false, at(400)},
      {"rasterising ahead: the next refresh, seen or not", 100, s(120, false, false, false, true), false, at(133)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FramePacer p(30, 60);
    if (c.lastDraw >= 0) p.drew(at(c.lastDraw));
    FramePacer::State st = c.state;
    EXPECT_EQ(p.drawNow(st), c.draw);
    if (p.drawNow(st)) {  // as the driver does: draw, then work out the sleep
      p.drew(st.now);
      // The draw has used up the change, so wakeAt must see it cleared; a running tween stays set
      // and still asks for the next refresh.
      st.needsDraw = false;
    }
    EXPECT_EQ(p.wakeAt(st), c.wake);
  }
}

TEST(FramePacer, NeverDrawsMoreThanThirtyTimesASecondWithoutATween) {
  FramePacer p(30, 60);
  int draws = 0;
  for (int ms = 0; ms < 1000; ++ms) {
    FramePacer::State st;
    st.now = at(ms);
    st.needsDraw = true;  // something changes all the time (a timer, say)
    if (p.drawNow(st)) {
      ++draws;
      p.drew(st.now);
    }
  }
  // Frames start near 0, 33, 66 and so on up to 966 ms, which makes 30 in the second.
  EXPECT_EQ(draws, 30);
}

}  // namespace
