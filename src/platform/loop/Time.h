#pragma once
#include <chrono>
#include <cstdint>

namespace platform {

// Time is always whole milliseconds; no floating-point seconds anywhere in the runtime.
using Duration = std::chrono::milliseconds;
// A point in time: milliseconds since the clock started.
using TimePoint = std::chrono::milliseconds;

using namespace std::chrono_literals;

}  // namespace platform
