/*
 * Drives a loop from a virtual clock and checks delays, repeating timers, frame callbacks and work
 * posted from another thread. Time moves only when a test calls advance, which runs what falls due
 * on the way, so exact times can be compared. Delays and frame subscriptions are kept in local
 * handles because a delay is dropped along with its handle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/loop/Clock.h"
#include "platform/loop/Loop.h"

using namespace platform;

namespace {

struct LoopFixture : ::testing::Test {
  // The loop is built on this clock, so the clock must be declared first: it is then constructed
  // before the loop and destroyed after it.
  VirtualClock clock;
  Loop loop{clock};
};

TEST_F(LoopFixture, DelaysRunInTimeOrderAndCancelledOnesNever) {
  std::vector<int> ran;
  auto a = loop.delay(300ms, [&] { ran.push_back(3); });
  auto b = loop.delay(100ms, [&] { ran.push_back(1); });
  auto c = loop.delay(200ms, [&] { ran.push_back(2); });
  auto cancelled = loop.delay(150ms, [&] { ran.push_back(99); });
  cancelled.cancel();
  {
    auto dropped = loop.delay(50ms, [&] { ran.push_back(98); });  // destroyed handle never runs
  }
  // One millisecond short of the delay a, so 1 and 2 have run and a is still pending.
  loop.advance(299ms);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(a.pending());
  loop.advance(1ms);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(a.pending());
  EXPECT_FALSE(cancelled.pending());
}

TEST_F(LoopFixture, DelayRunsAtItsOwnTimeWithinALongAdvance) {
  // Starts at a time the loop cannot report here, so a callback that never ran would show.
  TimePoint seen = atTime(-1ms);
  auto d = loop.delay(1234ms, [&] { seen = loop.now(); });
  loop.advance(5000ms);
  EXPECT_EQ(seen, atTime(1234ms));
  EXPECT_EQ(loop.now(), atTime(5000ms));
}

TEST_F(LoopFixture, RepeatingTimerPausedHalfWayWaitsAFullIntervalAndFiresItsCount) {
  RepeatingTimer timer(loop, 1000ms, 5);
  std::vector<TimePoint> ticks;
  int completions = 0;
  timer.onTick = [&] { ticks.push_back(loop.now()); };
  timer.onComplete = [&] { ++completions; };
  timer.start();
  loop.advance(2500ms);  // ticks at 1000 and 2000
  timer.stop();
  EXPECT_EQ(timer.currentCount(), 2);
  loop.advance(4000ms);  // stopped: nothing
  EXPECT_EQ(ticks.size(), 2u);
  timer.start();         // at 6500: next tick one full interval later
  loop.advance(999ms);
  EXPECT_EQ(ticks.size(), 2u);
  loop.advance(1ms);
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_EQ(ticks[2], atTime(7500ms));
  // Ticks four and five come at 8500 and 9500, then the count of 5 ends the timer well before this
  // advance does.
  loop.advance(10000ms);
  EXPECT_EQ(timer.currentCount(), 5);
  EXPECT_EQ(ticks.size(), 5u);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(timer.running());
  EXPECT_EQ(ticks.back(), atTime(9500ms));
}

TEST_F(LoopFixture, RepeatingTimerStoppedInsideItsTickStaysStoppedAndResetForgetsTicks) {
  RepeatingTimer timer(loop, 100ms, 0);
  timer.onTick = [&] {
    // Stopping from inside the callback must hold, though seven more intervals remain in the
    // advance.
    if (timer.currentCount() == 3) timer.stop();
  };
  timer.start();
  loop.advance(1000ms);
  EXPECT_EQ(timer.currentCount(), 3);
  timer.reset();
  EXPECT_EQ(timer.currentCount(), 0);
  timer.start();
  // Ticks come 100 and 200 ms after the restart; the remaining 50 ms is too short for a third.
  loop.advance(250ms);
  EXPECT_EQ(timer.currentCount(), 2);
}

TEST_F(LoopFixture, FramesRunAtThirtyPerSecond) {
  int frames = 0;
  auto sub = loop.onFrame([&] { ++frames; });
  loop.advance(1000ms);
  EXPECT_EQ(frames, 30);
  loop.advance(500ms);
  EXPECT_EQ(frames, 45);
}

TEST_F(LoopFixture, PostedWorkFromAnotherThreadRunsOnTheLoopInOrder) {
  std::vector<int> ran;
  std::thread worker([&] {
    // Captures i by value because the closure runs after the iteration has ended.
    for (int i = 0; i < 100; ++i) loop.post([&ran, i] { ran.push_back(i); });
  });
  // Joining first means the worker has posted everything and no longer runs when ran is read.
  worker.join();
  EXPECT_TRUE(ran.empty());  // nothing runs off the loop
  loop.advance(1ms);
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
}

}  // namespace
