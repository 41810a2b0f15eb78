/*
 * Starts tweens on a box, moves the runtime's time on with advance, and compares the box's
 * properties and a completion flag with values worked out by hand. Ease::Linear is set wherever a
 * mid-way value is checked, so the expected number is a plain fraction of the elapsed time. The
 * last test calls applyEase directly and needs no runtime.
 */
#include <gtest/gtest.h>

#include "platform/display/Shape.h"
#include "platform/tween/Tweens.h"
#include "support/TestRuntime.h"

using namespace platform;

namespace {

// The stage owns the shape and box merely points at it. t must stay declared above box, whose
// initializer uses it.
struct TweenFixture : ::testing::Test {
  testing_support::TestRuntime t;
  Shape* box = t.stage().addChild(std::make_unique<Shape>(100, 50));
};

TEST_F(TweenFixture, KilledMidWayStaysWhereItWasAndNeverCompletes) {
  bool completed = false;
  auto tw = t.tweens().to(box, 1000ms, {.x = 100}).ease(Ease::Linear).onComplete([&] { completed = true; });
  t.advance(500ms);
  EXPECT_NEAR(box->x(), 50, 1.0);
  const double where = box->x();
  tw.kill();
  t.advance(2000ms);
  EXPECT_DOUBLE_EQ(box->x(), where);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(tw.active());
}

TEST_F(TweenFixture, PausedTweenHoldsAndResumesFromWhereItStopped) {
  bool completed = false;
  auto tw = t.tweens().to(box, 1000ms, {.alpha = 0}).ease(Ease::Linear).onComplete([&] { completed = true; });
  t.advance(400ms);
  tw.pause();
  const double held = box->alpha();
  EXPECT_NEAR(held, 0.6, 0.02);
  t.advance(3000ms);
  EXPECT_DOUBLE_EQ(box->alpha(), held);
  tw.resume();
  // 400 ms ran before the pause and the 3000 ms paused do not count, so 600 ms remain: 599 stops
  // one short.
  t.advance(599ms);
  EXPECT_FALSE(completed);
  t.advance(1ms);
  EXPECT_TRUE(completed);
  EXPECT_DOUBLE_EQ(box->alpha(), 0);
}

TEST_F(TweenFixture, ZeroLengthAppliesAtOnceAndFinishCompletesNow) {
  t.tweens().to(box, 0ms, {.y = 40});
  EXPECT_DOUBLE_EQ(box->y(), 40);
  bool completed = false;
  auto tw = t.tweens().to(box, 1000ms, {.width = 300}).onComplete([&] { completed = true; });
  t.advance(100ms);
  tw.finish();
  EXPECT_TRUE(completed);
  // The box was made 100 wide, so a width of 300 shows as a scaleX of 3.
  EXPECT_DOUBLE_EQ(box->width(), 300);
  EXPECT_DOUBLE_EQ(box->scaleX(), 3);
}

TEST_F(TweenFixture, DelayTintAndNumberTweens) {
  auto tw = t.tweens().to(box, 1000ms, {.tint = Color::fromHex(0xFF0000)}).delay(500ms).ease(Ease::Linear);
  t.advance(500ms);
  EXPECT_EQ(box->tint().hex(), 0xFFFFFFu);
  t.advance(1000ms);
  EXPECT_EQ(box->tint().hex(), 0xFF0000u);

  double last = -1;
  bool done = false;
  t.tweens().number(t.stage(), 0, 120, 2000ms).ease(Ease::Linear).onUpdate([&](double v) { last = v; }).onComplete([&] { done = true; });
  t.advance(1000ms);
  EXPECT_NEAR(last, 60, 2);
  t.advance(1000ms);
  EXPECT_DOUBLE_EQ(last, 120);
  EXPECT_TRUE(done);
}

TEST_F(TweenFixture, TweenDiesWithItsTarget) {
  bool completed = false;
  t.tweens().to(box, 500ms, {.x = 10}).onComplete([&] { completed = true; });
  // removeChild hands back ownership and reset destroys the shape, so box dangles from here on.
  t.stage().removeChild(box).reset();
  t.advance(1000ms);
  EXPECT_FALSE(completed);
  EXPECT_EQ(t.tweens().activeCount(), 0u);
}

TEST(Eases, EndPointsAndShape) {
  for (Ease e : {Ease::Linear, Ease::SineIn, Ease::SineOut, Ease::SineInOut, Ease::QuadIn, Ease::QuadOut,
                 Ease::QuadInOut, Ease::BackOut}) {
    EXPECT_DOUBLE_EQ(applyEase(e, 0), 0);
    EXPECT_DOUBLE_EQ(applyEase(e, 1), 1);
  }
  EXPECT_GT(applyEase(Ease::QuadOut, 0.5), 0.5);   // fast start
  EXPECT_LT(applyEase(Ease::SineIn, 0.5), 0.5);    // slow start
  EXPECT_NEAR(applyEase(Ease::SineInOut, 0.5), 0.5, 1e-9);
}

}  // namespace
