#pragma once
#include <chrono>

#include "platform/loop/Time.h"

namespace platform {

// Where the loop reads the time from. The game runs on a real clock; tests on a virtual one.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
  virtual bool isVirtual() const = 0;
};

class RealClock final : public Clock {
 public:
  RealClock() : start_(std::chrono::steady_clock::now()) {}
  TimePoint now() const override {
    return TimePoint(std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_));
  }
  bool isVirtual() const override { return false; }

 private:
  std::chrono::steady_clock::time_point start_;
};

// Moves only when told to. The loop's stepping sets it; nothing else should.
class VirtualClock final : public Clock {
 public:
  TimePoint now() const override { return now_; }
  bool isVirtual() const override { return true; }
  void set(TimePoint t) { now_ = t; }

 private:
  TimePoint now_{};
};

}  // namespace platform
