#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/loop/Lifetime.h"
#include "platform/loop/Loop.h"
#include "platform/tween/Ease.h"

namespace platform {

// The end values of a tween; unset fields are left alone.
struct TweenProps {
  std::optional<double> x = std::nullopt, y = std::nullopt, scaleX = std::nullopt, scaleY = std::nullopt,
                        alpha = std::nullopt, width = std::nullopt, height = std::nullopt, rotation = std::nullopt;
  std::optional<Color> tint = std::nullopt;
};

struct TweenState;

// A reference to a running tween. kill() stops it where it is and never completes it; finish()
// jumps to the end and completes it now; pause() and resume() hold and continue it.
//
// A tween belongs to its target: it dies, unfinished and without completing, with the target.
// A number tween belongs to the owner it was made for. A tween whose updates or completion reach
// anything else than its target and the target's ancestors also names that object with
// ownedBy(); it then dies with whichever goes first. Dropping this reference changes nothing.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}

  Tween& ease(Ease e);
  Tween& delay(Duration d);
  Tween& onUpdate(std::function<void(double)> fn);
  Tween& onComplete(std::function<void()> fn);
  // A second owner: the tween dies, without completing, when this one does.
  Tween& ownedBy(const DisplayObject& owner);
  Tween& ownedBy(LifeToken owner);

  void kill();
  void pause();
  void resume();
  void finish();
  bool active() const;
  bool paused() const;

 private:
  std::shared_ptr<TweenState> s_;
};

// Runs every tween on the loop's tick. A tween dies with its target.
class Tweens {
 public:
  explicit Tweens(Loop& loop);
  ~Tweens();

  // Quadratic ease-out unless told otherwise.
  Tween to(DisplayObject* target, Duration duration, TweenProps end);
  // A plain number, for counters: onUpdate receives the value. It dies with `owner`.
  Tween number(const DisplayObject& owner, double from, double to, Duration duration);
  Tween number(LifeToken owner, double from, double to, Duration duration);
  void killTweensOf(const DisplayObject* target);
  bool isTweening(const DisplayObject* target) const;
  std::size_t activeCount() const;
  // Every tween still held, finished or killed ones included until the next tick drops them.
  std::size_t heldCount() const { return tweens_.size(); }
  // For the loop's sleeping: whether a tween is moving at `now` (started, not paused), so that
  // every display refresh shows a step; and when the next one starts or ends (TimePoint::max()
  // when none waits), which is all a window nobody sees needs to wake for.
  bool moving(TimePoint now) const;
  TimePoint nextDeadline(TimePoint now) const;

 private:
  friend class Tween;
  void tick(TimePoint now);
  Loop& loop_;
  std::vector<std::shared_ptr<TweenState>> tweens_;
  Loop::TickSignal::Subscription sub_;
};

}  // namespace platform
