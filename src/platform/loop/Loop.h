#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/loop/Clock.h"
#include "platform/loop/Signal.h"
#include "platform/loop/Time.h"

namespace platform {

class Loop;

// A pending one-shot delay. Cancelling it, or destroying the handle, means it never runs.
class Delay {
 public:
  struct Entry {
    std::function<void()> fn;
    bool cancelled = false;
    bool fired = false;
  };

  Delay() = default;
  explicit Delay(std::shared_ptr<Entry> e) : entry_(std::move(e)) {}
  Delay(Delay&&) noexcept = default;
  Delay& operator=(Delay&& o) noexcept {
    if (this != &o) {
      cancel();
      entry_ = std::move(o.entry_);
    }
    return *this;
  }
  Delay(const Delay&) = delete;
  Delay& operator=(const Delay&) = delete;
  ~Delay() { cancel(); }

  void cancel() {
    if (entry_) {
      entry_->cancelled = true;
      entry_->fn = nullptr;
      entry_.reset();
    }
  }
  // True while the delay is waiting to run.
  bool pending() const { return entry_ && !entry_->cancelled && !entry_->fired; }

 private:
  std::shared_ptr<Entry> entry_;
};

// The one event loop of the game. Everything runs on its thread; post() is the only entry that
// other threads may call. Frames run at a fixed rate; "ticks" run on every turn of the loop, for
// things that move with the display rather than with the timeline (tweens).
class Loop {
 public:
  explicit Loop(Clock& clock, int framesPerSecond = 30);
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  TimePoint now() const { return clock_.now(); }
  Clock& clock() { return clock_; }
  int framesPerSecond() const { return fps_; }
  std::uint64_t frameCount() const { return frameIndex_ - 1; }

  [[nodiscard]] Delay delay(Duration after, std::function<void()> fn);
  [[nodiscard]] Delay delayUntil(TimePoint due, std::function<void()> fn);
  // Thread-safe. Runs fn on the loop's thread, in the order posted.
  void post(std::function<void()> fn);

  using FrameSignal = Signal<>;
  using TickSignal = Signal<TimePoint>;
  // A frame listener. One that gives `wanted` asks for frames only while it says so (the stage:
  // while something on it plays); one without wants every frame. When no listener wants frames,
  // frame times pass unused and are not waited for.
  [[nodiscard]] FrameSignal::Subscription onFrame(std::function<void()> fn, std::function<bool()> wanted = {});
  [[nodiscard]] TickSignal::Subscription onTick(std::function<void(TimePoint)> fn) { return tick_.connect(std::move(fn)); }

  // One turn: posted work, due delays and timers, a frame if one is due, then the tick.
  void runDue();
  // Whether the next frame time runs a frame: some listener wants it and frames are not held.
  bool framesWanted() const;
  // Holds every frame (a window nobody can see): timelines keep their frames until let go.
  void holdFrames(bool held) { framesHeld_ = held; }
  bool framesHeld() const { return framesHeld_; }
  // When the next delay falls due, or the next frame if frames are wanted; TimePoint::max()
  // when nothing waits. The loop may sleep until then.
  TimePoint nextDeadline() const;
  // Virtual clock only: moves time forward by `by`, in steps no longer than one frame (a turn at
  // every frame time, wanted or not, so tweens move as in the game), running every delay,
  // frame, tick and posted reply in time order.
  void advance(Duration by);
  // Blocks (on a condition, not on time passing in the game) until something is posted or the
  // real-time timeout passes. For replies from worker threads.
  bool waitForPosted(std::chrono::milliseconds realTimeout);
  bool hasPosted() const;
  // Called after each post(), from the posting thread: the SDL loop uses it to wake up.
  void setWakeHandler(std::function<void()> wake);

  void quit() { quit_ = true; }
  bool quitting() const { return quit_; }

  // Read-only counts, for long runs that check nothing piles up between games.
  // Delays still to run (neither cancelled nor fired).
  std::size_t pendingDelays() const;
  // Every entry still queued, cancelled ones included until their time comes.
  std::size_t queuedDelays() const { return timers_.size(); }
  std::size_t frameListeners() const { return frame_.size(); }
  std::size_t tickListeners() const { return tick_.size(); }

 private:
  TimePoint frameTime(std::uint64_t index) const;
  void runPosted();
  void runDueTimers();
  void runFrameIfDue();
  void runStep();

  Clock& clock_;
  int fps_;
  std::uint64_t frameIndex_ = 1;
  std::uint64_t seq_ = 0;
  std::multimap<std::pair<TimePoint, std::uint64_t>, std::shared_ptr<Delay::Entry>> timers_;
  FrameSignal frame_;
  TickSignal tick_;
  struct FrameGate {
    std::function<bool()> wanted;
  };
  mutable std::vector<std::weak_ptr<FrameGate>> gates_;  // one per listener that gave `wanted`
  bool framesHeld_ = false;

  mutable std::mutex postMutex_;
  std::condition_variable postCv_;
  std::vector<std::function<void()>> posted_;
  std::function<void()> wake_;
  bool quit_ = false;
};

// A timer that ticks every `interval`, `repeatCount` times (0: forever). Stopping keeps the
// ticks already fired; starting again waits one full interval before the next tick. After the
// last tick it stops and raises its completion.
//
// A timer is a member of its owner: it can be neither copied nor moved, and destroying it cancels
// its next tick, so its handlers never run after the owner is gone.
class RepeatingTimer {
 public:
  RepeatingTimer(Loop& loop, Duration interval, int repeatCount = 0);
  RepeatingTimer(const RepeatingTimer&) = delete;
  RepeatingTimer& operator=(const RepeatingTimer&) = delete;
  RepeatingTimer(RepeatingTimer&&) = delete;
  RepeatingTimer& operator=(RepeatingTimer&&) = delete;

  void start();
  void stop();
  // Stops and forgets the ticks fired so far.
  void reset();
  bool running() const { return running_; }
  int currentCount() const { return count_; }
  int repeatCount() const { return repeatCount_; }
  Duration interval() const { return interval_; }
  void setInterval(Duration d) { interval_ = d; }
  void setRepeatCount(int n) { repeatCount_ = n; }

  std::function<void()> onTick;
  std::function<void()> onComplete;

 private:
  void arm(TimePoint due);
  Loop& loop_;
  Duration interval_;
  int repeatCount_;
  int count_ = 0;
  bool running_ = false;
  Delay pending_;
};

}  // namespace platform
