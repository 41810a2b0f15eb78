#include "platform/loop/Loop.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "platform/system/PerfLog.h"

namespace platform {

Loop::Loop(Clock& clock, int framesPerSecond) : clock_(clock), fps_(framesPerSecond) {
  // Frames count from when the loop was made.
  const auto start = clock_.now();
  while (frameTime(frameIndex_) <= start && sinceStart(start).count() > 0) ++frameIndex_;
}

TimePoint Loop::frameTime(std::uint64_t index) const {
  return atTime(Duration(static_cast<std::int64_t>(index * 1000 / static_cast<std::uint64_t>(fps_))));
}

Delay Loop::delay(Duration after, std::function<void()> fn) {
  return delayUntil(now() + std::max(after, Duration(0)), std::move(fn));
}

Delay Loop::delayUntil(TimePoint due, std::function<void()> fn) {
  auto e = std::make_shared<Delay::Entry>();
  e->fn = std::move(fn);
  timers_.emplace(std::make_pair(due, seq_++), e);
  return Delay(e);
}

std::size_t Loop::pendingDelays() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t.second->cancelled && t.second->fn; }));
}

void Loop::post(std::function<void()> fn) {
  std::function<void()> wake;
  {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
    wake = wake_;
  }
  postCv_.notify_all();
  if (wake) wake();
}

void Loop::setWakeHandler(std::function<void()> wake) {
  std::lock_guard lock(postMutex_);
  wake_ = std::move(wake);
}

bool Loop::hasPosted() const {
  std::lock_guard lock(postMutex_);
  return !posted_.empty();
}

bool Loop::waitForPosted(std::chrono::milliseconds realTimeout) {
  std::unique_lock lock(postMutex_);
  return postCv_.wait_for(lock, realTimeout, [&] { return !posted_.empty(); });
}

void Loop::runPosted() {
  // Replies posted while we run wait for the next turn, so order is kept.
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(postMutex_);
    batch.swap(posted_);
  }
  for (auto& fn : batch)
    if (fn) fn();
}

void Loop::runDueTimers() {
  const auto t = now();
  while (!timers_.empty()) {
    auto it = timers_.begin();
    if (it->first.first > t) break;
    auto entry = it->second;
    timers_.erase(it);
    if (entry->cancelled || !entry->fn) continue;
    entry->fired = true;
    auto fn = std::move(entry->fn);
    entry->fn = nullptr;
    fn();
  }
}

void Loop::runFrameIfDue() {
  const auto t = now();
  if (frameTime(frameIndex_) > t) return;
  // A slow turn does not replay every missed frame: timelines run one frame per turn at most,
  // and then catch up to the clock.
  ++frameIndex_;
  while (frameTime(frameIndex_) <= t) ++frameIndex_;
  if (framesWanted()) frame_.emit();
}

void Loop::runStep() {
  // What each part of a turn costs (only while the benchmarks' log is on).
  {
    PerfLog::Section timed("posted");
    runPosted();
  }
  {
    PerfLog::Section timed("timers");
    runDueTimers();
  }
  {
    PerfLog::Section timed("timelines");
    runFrameIfDue();
  }
  PerfLog::Section timed("tweens");
  tick_.emit(now());
}

void Loop::runDue() { runStep(); }

Loop::FrameSignal::Subscription Loop::onFrame(std::function<void()> fn, std::function<bool()> wanted) {
  if (!wanted) return frame_.connect(std::move(fn));
  // The gate lives as long as the listener's slot: disconnecting drops both.
  auto gate = std::make_shared<FrameGate>(FrameGate{std::move(wanted)});
  gates_.push_back(gate);
  return frame_.connect([gate, fn = std::move(fn)] { fn(); });
}

bool Loop::framesWanted() const {
  if (framesHeld_) return false;
  std::erase_if(gates_, [](const std::weak_ptr<FrameGate>& g) { return g.expired(); });
  if (frame_.size() > gates_.size()) return true;  // a listener that wants every frame
  for (auto& g : gates_)
    if (auto gate = g.lock(); gate && gate->wanted()) return true;
  return false;
}

TimePoint Loop::nextDeadline() const {
  TimePoint next = framesWanted() ? frameTime(frameIndex_) : TimePoint::max();
  for (auto& [key, e] : timers_) {
    if (e->cancelled) continue;
    next = std::min(next, key.first);
    break;
  }
  return next;
}

void Loop::advance(Duration by) {
  auto* vc = dynamic_cast<VirtualClock*>(&clock_);
  if (!vc) throw std::logic_error("Loop::advance needs a virtual clock");
  const TimePoint target = now() + by;
  runStep();
  while (true) {
    // Skip cancelled timers at the head so they don't produce empty steps.
    while (!timers_.empty() && timers_.begin()->second->cancelled) timers_.erase(timers_.begin());
    TimePoint next = std::min(nextDeadline(), frameTime(frameIndex_));
    if (next > target) break;
    if (next < now()) next = now();
    vc->set(next);
    runStep();
  }
  if (now() < target) {
    vc->set(target);
    runStep();
  }
}

RepeatingTimer::RepeatingTimer(Loop& loop, Duration interval, int repeatCount)
    : loop_(loop), interval_(interval), repeatCount_(repeatCount) {}

void RepeatingTimer::start() {
  if (running_) return;
  if (repeatCount_ > 0 && count_ >= repeatCount_) return;
  running_ = true;
  arm(loop_.now() + interval_);
}

void RepeatingTimer::arm(TimePoint due) {
  pending_ = loop_.delayUntil(due, [this, due] {
    ++count_;
    const bool last = repeatCount_ > 0 && count_ >= repeatCount_;
    if (!last) arm(due + interval_);  // keep the phase, whatever the tick handler costs
    else running_ = false;
    if (onTick) onTick();
    if (last && onComplete) onComplete();
  });
}

void RepeatingTimer::stop() {
  running_ = false;
  pending_.cancel();
}

void RepeatingTimer::reset() {
  stop();
  count_ = 0;
}

}  // namespace platform
