/*
 * Moves display object properties, or a plain number, from one value to another as the loop ticks.
 * Tweens creates a TweenState, keeps it in its list and returns a Tween that works on the same
 * state. Each tick steps the listed states: a step checks that target and owners live, works out
 * progress from the time since startAt, applies the eased values and, at the end, runs the
 * completion. Ending a tween only marks it done; the next tick takes it off the list.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>

namespace platform {

// Progress is not stored but derived from startAt, so delay, resume and finish all work by moving
// startAt.
struct TweenState {
  Tweens* owner = nullptr;
  DisplayObject* target = nullptr;  // valid while life has not expired
  std::weak_ptr<void> life;
  bool hasTarget = false;
  std::vector<LifeToken> owners;  // every one must live for the tween to go on
  TweenProps end;
  // Filled by capture() for just the properties set in end; apply() reads it unchecked, so
  // capture() must come first.
  TweenProps start;
  double numFrom = 0, numTo = 0;
  Duration duration{0};
  Duration delay{0};
  Ease ease = Ease::QuadOut;
  TimePoint created{};
  TimePoint startAt{};
  bool started = false;
  bool done = false;
  bool isPaused = false;
  Duration pausedElapsed{0};
  std::function<void(double)> update;
  std::function<void()> complete;

  bool targetAlive() const {
    if (hasTarget && life.expired()) return false;
    for (auto& o : owners)
      if (o.expired()) return false;
    return true;
  }

  // Runs when the tween starts, not when it is made, so a delayed tween sets out from wherever its
  // target is by then.
  void capture() {
    if (!hasTarget) return;
    auto* t = target;
    if (end.x) start.x = t->x();
    if (end.y) start.y = t->y();
    if (end.scaleX) start.scaleX = t->scaleX();
    if (end.scaleY) start.scaleY = t->scaleY();
    if (end.alpha) start.alpha = t->alpha();
    if (end.width) start.width = t->width();
    if (end.height) start.height = t->height();
    if (end.rotation) start.rotation = t->rotation();
    if (end.tint) start.tint = t->tint();
  }

  void apply(double p) {
    auto lerp = [p](double a, double b) { return a + (b - a) * p; };
    if (!hasTarget) {
      // A number tween passes the current value to update; a tween with a target passes the eased
      // progress instead.
      if (update) update(lerp(numFrom, numTo));
      return;
    }
    auto* t = target;
    if (end.x) t->setX(lerp(*start.x, *end.x));
    if (end.y) t->setY(lerp(*start.y, *end.y));
    if (end.scaleX) t->setScaleX(lerp(*start.scaleX, *end.scaleX));
    if (end.scaleY) t->setScaleY(lerp(*start.scaleY, *end.scaleY));
    if (end.alpha) t->setAlpha(lerp(*start.alpha, *end.alpha));
    if (end.width) t->setWidth(lerp(*start.width, *end.width));
    if (end.height) t->setHeight(lerp(*start.height, *end.height));
    if (end.rotation) t->setRotation(lerp(*start.rotation, *end.rotation));
    if (end.tint) {
      auto ch = [&](std::uint8_t a, std::uint8_t b) {
        // Adding 0.5 rounds to the nearest value. The clamp is needed because BackOut passes its
        // end: 200 to 255 at 1.088 gives about 260, which does not fit a byte.
        return static_cast<std::uint8_t>(std::clamp(lerp(a, b) + 0.5, 0.0, 255.0));
      };
      t->setTint({ch(start.tint->r, end.tint->r), ch(start.tint->g, end.tint->g), ch(start.tint->b, end.tint->b)});
    }
    if (update) update(p);
  }
  // An update may have ended an owner; then nothing more of the tween runs.
  void completeIfAlive() {
    if (!complete) return;
    // Moved out before the call, so it runs at most once and may set a new handler without
    // destroying the one running.
    auto fn = std::move(complete);
    complete = nullptr;
    if (targetAlive()) fn();
  }

  // Returns true when the tween has ended.
  bool step(TimePoint now) {
    if (done) return true;
    // Tested before the pause, so a paused tween whose target or owner has gone ends too. The
    // completion is not run.
    if (!targetAlive()) return done = true;
    if (isPaused) return false;
    if (now < startAt) return false;
    if (!started) {
      started = true;
      capture();
    }
    // A zero length counts as finished and avoids dividing by zero. With startAt 1000, duration
    // 200 and now 1050, raw is 0.25; QuadOut makes that 0.4375, and x going from 10 to 50 is set
    // to 27.5.
    const double raw = duration.count() <= 0 ? 1.0 : double((now - startAt).count()) / double(duration.count());
    const double p = std::min(raw, 1.0);
    apply(applyEase(ease, p));
    if (p >= 1.0) {
      done = true;
      completeIfAlive();
      return true;
    }
    return false;
  }
};

Tween& Tween::ease(Ease e) {
  if (s_) s_->ease = e;
  return *this;
}
Tween& Tween::delay(Duration d) {
  // Counted from the tween's creation, and a later call replaces the earlier delay. Once the tween
  // has started the call does nothing.
  if (s_ && !s_->started) {
    s_->delay = d;
    s_->startAt = s_->created + d;
  }
  return *this;
}
Tween& Tween::onUpdate(std::function<void(double)> fn) {
  if (s_) s_->update = std::move(fn);
  return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
  if (s_) s_->complete = std::move(fn);
  return *this;
}
Tween& Tween::ownedBy(const DisplayObject& owner) { return ownedBy(owner.lifeToken()); }
Tween& Tween::ownedBy(LifeToken owner) {
  if (s_) s_->owners.push_back(std::move(owner));
  return *this;
}
// The target keeps the values it has reached, and the completion is dropped.
void Tween::kill() {
  if (s_) {
    s_->done = true;
    s_->complete = nullptr;
  }
}
void Tween::pause() {
  if (!s_ || s_->done || s_->isPaused) return;
  const auto now = s_->owner->loop_.now();
  // Negative when paused during the delay: startAt 1000 paused at 900 stores -100, and resuming at
  // 1500 sets startAt to 1600, so the remaining 100 is still waited for.
  s_->pausedElapsed = now - s_->startAt;
  s_->isPaused = true;
}
void Tween::resume() {
  if (!s_ || s_->done || !s_->isPaused) return;
  const auto now = s_->owner->loop_.now();
  s_->startAt = now - s_->pausedElapsed;
  s_->isPaused = false;
}
void Tween::finish() {
  if (!s_ || s_->done) return;
  if (!s_->targetAlive()) {
    s_->done = true;
    return;
  }
  if (!s_->started) {
    s_->started = true;
    s_->capture();
  }
  // step() returns early for a paused tween. Moving startAt back by the duration then makes it see
  // full progress, so the end values, the update and the completion all run before finish()
  // returns.
  s_->isPaused = false;
  s_->startAt = s_->owner->loop_.now() - s_->duration;
  s_->step(s_->owner->loop_.now());
}
bool Tween::active() const { return s_ && !s_->done; }
bool Tween::paused() const { return s_ && s_->isPaused; }

Tweens::Tweens(Loop& loop) : loop_(loop) {
  sub_ = loop_.onTick([this](TimePoint now) { tick(now); });
}
Tweens::~Tweens() = default;

Tween Tweens::to(DisplayObject* target, Duration duration, TweenProps end) {
  auto s = std::make_shared<TweenState>();
  s->owner = this;
  s->target = target;
  s->life = target ? target->lifeToken() : std::weak_ptr<void>();
  s->hasTarget = true;
  s->end = end;
  s->duration = duration;
  s->created = s->startAt = loop_.now();
  // A null target gives a tween that is already over: no callback runs, and the next tick removes
  // it.
  if (!target) s->done = true;
  if (duration.count() <= 0 && target) {
    // A zero-length tween lands at once; its completion runs on this turn's tick.
    s->started = true;
    s->capture();
    // That tick applies the end values again and calls update as well, by which time the caller
    // has been able to attach its handlers.
    s->apply(1.0);
  }
  tweens_.push_back(s);
  return Tween(s);
}

Tween Tweens::number(const DisplayObject& owner, double from, double to, Duration duration) {
  return number(owner.lifeToken(), from, to, duration);
}

// Nothing is delivered here even for a zero duration; the first tick after any delay passes the
// final number to update.
Tween Tweens::number(LifeToken owner, double from, double to, Duration duration) {
  auto s = std::make_shared<TweenState>();
  s->owner = this;
  s->owners.push_back(std::move(owner));
  s->numFrom = from;
  s->numTo = to;
  s->duration = duration;
  s->created = s->startAt = loop_.now();
  tweens_.push_back(s);
  return Tween(s);
}

// Marks the states instead of erasing them, so a callback may call this during a tick. Number
// tweens are left alone, even those the object owns.
void Tweens::killTweensOf(const DisplayObject* target) {
  for (auto& s : tweens_)
    if (s->hasTarget && s->target == target) {
      s->done = true;
      s->complete = nullptr;
    }
}

// Delayed and paused tweens count here, unlike in moving().
bool Tweens::isTweening(const DisplayObject* target) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](auto& s) { return !s->done && s->hasTarget && s->target == target; });
}

std::size_t Tweens::activeCount() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& s) { return !s->done; }));
}

bool Tweens::moving(TimePoint now) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](auto& s) { return !s->done && !s->isPaused && s->startAt <= now; });
}

// The nearest start or end among unpaused tweens, or the maximum if there are none. At 1000, one
// due to start at 1200 and one begun at 900 for 250 give 1150.
TimePoint Tweens::nextDeadline(TimePoint now) const {
  TimePoint next = TimePoint::max();
  for (auto& s : tweens_) {
    if (s->done || s->isPaused) continue;
    next = std::min(next, s->startAt > now ? s->startAt : s->startAt + s->duration);
  }
  return next;
}

void Tweens::tick(TimePoint now) {
  // Completions may start new tweens; those wait for the next tick.
  auto batch = tweens_;
  // The batch is a copy because callbacks may add to tweens_, which would invalidate iterators
  // over it.
  for (auto& s : batch) s->step(now);
  // Goes by done rather than by the result of step(), so tweens killed by a later callback in the
  // same tick are removed as well.
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& s) { return s->done; }), tweens_.end());
}

}  // namespace platform
