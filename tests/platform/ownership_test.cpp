// Every kind of call that runs later has an owner; once the owner is gone the call never runs.
// Run under AddressSanitizer these also show that nothing touches the dead owner.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <type_traits>

#include "clip_fixture.h"
#include "platform/display/Shape.h"
#include "platform/loop/Lifetime.h"
#include "platform/storage/AsyncDatabase.h"
#include "platform/tween/Tweens.h"
#include "support/TestRuntime.h"

using namespace platform;

namespace {

struct Owner {
  Lifetime life;
};

// Time points and durations do not mix.
template <typename A, typename B>
concept Addable = requires(A a, B b) { a + b; };
static_assert(Addable<TimePoint, Duration>);
static_assert(Addable<Duration, Duration>);
static_assert(!Addable<TimePoint, TimePoint>, "two points in time cannot be added");
static_assert(std::is_same_v<decltype(TimePoint{} - TimePoint{}), Duration>);
static_assert(!std::is_convertible_v<Duration, TimePoint>, "a duration is not silently a point in time");

// A timer is a member of its owner; it cannot be moved away from it.
static_assert(!std::is_copy_constructible_v<RepeatingTimer> && !std::is_move_constructible_v<RepeatingTimer> &&
              !std::is_move_assignable_v<RepeatingTimer>);

struct Ownership : ::testing::Test {
  testing_support::TestRuntime t;
};

TEST_F(Ownership, ADelayDiesWithItsHandle) {
  int ran = 0;
  auto d = std::make_unique<Delay>(t.loop().delay(100ms, [&] { ++ran; }));
  d.reset();
  t.advance(1000ms);
  EXPECT_EQ(ran, 0);

  Delay live = t.loop().delay(100ms, [&] { ++ran; });
  Delay gone = t.loop().delay(100ms, [&] { ran += 10; });
  gone = Delay();  // replacing a handle cancels what it held
  t.advance(200ms);
  EXPECT_EQ(ran, 1);
}

TEST_F(Ownership, ARepeatingTimerDiesWithTheObjectThatHoldsIt) {
  struct Ticker {
    explicit Ticker(Loop& loop) : timer(loop, 1000ms, 0) { timer.onTick = [this] { ++ticks; }; }
    int ticks = 0;
    RepeatingTimer timer;
  };
  auto ticker = std::make_unique<Ticker>(t.loop());
  int after = 0;
  ticker->timer.onComplete = [&] { ++after; };
  ticker->timer.setRepeatCount(5);
  ticker->timer.start();
  t.advance(2500ms);
  EXPECT_EQ(ticker->ticks, 2);
  ticker.reset();
  t.advance(5000ms);
  EXPECT_EQ(after, 0);  // the last ticks and the completion never came
}

TEST_F(Ownership, ATweenDiesWithItsTargetOrAnOwnerWithoutCompleting) {
  // The target goes: neither updates nor the completion run.
  {
    int completions = 0, updates = 0;
    auto* box = t.stage().addChild(std::make_unique<Shape>(10, 10));
    t.tweens().to(box, 1000ms, {.x = 100}).onUpdate([&](double) { ++updates; }).onComplete([&] { ++completions; });
    t.advance(300ms);
    const int before = updates;
    t.stage().removeChild(box);  // destroyed here
    t.advance(2000ms);
    EXPECT_EQ(updates, before);
    EXPECT_EQ(completions, 0);
  }
  // Another object that the completion reaches goes first: the tween stops there.
  {
    auto* box = t.stage().addChild(std::make_unique<Shape>(10, 10));
    auto owner = std::make_unique<Owner>();
    int completions = 0;
    t.tweens().to(box, 1000ms, {.x = 100}).ownedBy(owner->life.token()).onComplete([&] { ++completions; });
    t.advance(500ms);
    const double where = box->x();
    owner.reset();
    t.advance(2000ms);
    EXPECT_DOUBLE_EQ(box->x(), where);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(t.tweens().activeCount(), 0u);
  }
}

TEST_F(Ownership, ANumberTweenDiesWithItsOwner) {
  auto owner = std::make_unique<Owner>();
  int updates = 0, completions = 0;
  t.tweens()
      .number(owner->life.token(), 0, 10, 1000ms)
      .onUpdate([&](double) { ++updates; })
      .onComplete([&] { ++completions; });
  t.advance(400ms);
  EXPECT_GT(updates, 0);
  const int before = updates;
  owner.reset();
  t.advance(2000ms);
  EXPECT_EQ(updates, before);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(t.tweens().activeCount(), 0u);

  // Renewing a life ends what it owned, while the owner itself goes on.
  Owner game;
  int games = 0;
  t.tweens().number(game.life.token(), 0, 1, 500ms).onComplete([&] { games += 10; });
  game.life.renew();
  t.tweens().number(game.life.token(), 0, 1, 500ms).onComplete([&] { ++games; });
  t.advance(1000ms);
  EXPECT_EQ(games, 1);
}

struct ClipOwnership : clip_testing::ClipTest {};

TEST_F(ClipOwnership, AFrameScriptOrSignalOfAGoneOwnerIsSkipped) {
  auto* clip = place("Script");
  auto owner = std::make_unique<Owner>();
  int kept = 0, owned = 0;
  clip->addFrameScript(3, [&] { ++owned; }, owner->life.token());
  clip->onSignal("four", [&] { ++owned; }, owner->life.token());
  clip->addFrameScript(5, [&] { ++kept; });
  clip->gotoAndStop(3);  // while the owner lives its script runs
  EXPECT_EQ(owned, 1);
  clip->gotoAndStop(1);
  owner.reset();
  clip->play();
  frames(8);
  EXPECT_EQ(owned, 1);
  EXPECT_EQ(kept, 1);  // the clip's own script still runs

  // The clip itself goes before its frame comes: nothing of it runs.
  auto* other = place("Script", "other");
  int ran = 0;
  other->addFrameScript(6, [&] { ++ran; });
  other->play();
  frames(2);
  t.stage().removeChild(other);
  frames(10);
  EXPECT_EQ(ran, 0);
}

TEST_F(Ownership, ADatabaseReplyIsDroppedWhenItsDatabaseIsGone) {
  for (auto mode : {AsyncDatabase::Mode::Worker, AsyncDatabase::Mode::InLoop}) {
    int replies = 0;
    {
      AsyncDatabase db(t.loop(), mode);
      db.open(t.storageDir() / "owned.db", {}, [&](DbResult) { ++replies; });
      db.run([](Database&) { return DbResult{}; }, [&](DbResult) { ++replies; });
      ASSERT_TRUE(db.waitIdle(std::chrono::seconds(5)));
      // Both results are posted, not yet run: the database goes first.
    }
    t.advance(100ms);
    EXPECT_EQ(replies, 0);

    // The same with the database alive: both replies arrive.
    AsyncDatabase db(t.loop(), mode);
    db.open(t.storageDir() / "owned.db", {}, [&](DbResult) { ++replies; });
    db.run([](Database&) { return DbResult{}; }, [&](DbResult) { ++replies; });
    ASSERT_TRUE(db.waitIdle(std::chrono::seconds(5)));
    for (int i = 0; i < 50 && replies < 2; ++i) {
      t.loop().waitForPosted(std::chrono::milliseconds(100));
      t.advance(1ms);
    }
    EXPECT_EQ(replies, 2);
  }
}

TEST_F(Ownership, AMaskThatDiesStopsClipping) {
  auto* box = t.stage().addChild(std::make_unique<Shape>(100, 100));
  auto* window = t.stage().addChild(std::make_unique<Shape>(10, 10));
  box->setMask(window);
  EXPECT_EQ(box->mask(), window);
  EXPECT_EQ(t.stage().hitTest({50, 50}), nullptr);  // clipped away
  t.stage().removeChild(window);
  EXPECT_EQ(box->mask(), nullptr);
  EXPECT_EQ(t.stage().hitTest({50, 50}), box);
}

}  // namespace
