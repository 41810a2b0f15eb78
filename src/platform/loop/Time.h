#pragma once
#include <chrono>
#include <cstdint>

namespace platform {

// Time is always whole milliseconds; no floating-point seconds anywhere in the runtime.
using Duration = std::chrono::milliseconds;

// The loop's own clock, as a type: it gives points in time their own type, so that a point and a
// duration cannot be mixed up (point - point is a duration, point + duration a point, and
// point + point does not compile). Its epoch is when the game's clock started.
struct LoopClock {
  using rep = Duration::rep;
  using period = Duration::period;
  using duration = Duration;
  using time_point = std::chrono::time_point<LoopClock, Duration>;
  static constexpr bool is_steady = true;
};

// A point in time: milliseconds since the clock started.
using TimePoint = LoopClock::time_point;

// The point `d` after the clock started (for tests and for clocks).
constexpr TimePoint atTime(Duration d) { return TimePoint(d); }
// How long after the clock started `t` is.
constexpr Duration sinceStart(TimePoint t) { return t.time_since_epoch(); }

using namespace std::chrono_literals;

}  // namespace platform
