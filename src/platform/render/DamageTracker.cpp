#include "platform/render/DamageTracker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace platform {
namespace {

// More rectangles than this are merged: each one is a walk of the tree when drawing.
constexpr std::size_t kMaxRects = 6;
// Damage over this share of the output draws the whole output (one walk, no clipping).
constexpr double kFullShare = 0.6;
// Filtering, antialiased edges and the software renderer's rounding reach past an object's exact
// bounds by a pixel or so; turned copies by a little more.
constexpr double kMargin = 2;

Rect wholePixels(const Rect& r) {
  const double x0 = std::floor(r.x), y0 = std::floor(r.y);
  return {x0, y0, std::ceil(r.right()) - x0, std::ceil(r.bottom()) - y0};
}

bool sameRect(const Rect& a, const Rect& b) {
  if (a.empty() && b.empty()) return true;
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool touch(const Rect& a, const Rect& b) {
  return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

double areaOf(const Rect& r) { return r.empty() ? 0 : r.width * r.height; }

}  // namespace

void DamageRegion::reset(const Rect& output) {
  output_ = wholePixels(output);
  rects_.clear();
  full_ = false;
}

void DamageRegion::addAll() {
  rects_.assign(1, output_);
  full_ = true;
}

void DamageRegion::add(const Rect& r) {
  if (full_ || r.empty()) return;
  Rect p = wholePixels(r).intersected(output_);
  if (p.empty()) return;
  // Swallow every rectangle this one touches, until none is left to swallow.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = rects_.begin(); it != rects_.end(); ++it) {
      if (touch(*it, p)) {
        p = p.united(*it);
        rects_.erase(it);
        merged = true;
        break;
      }
    }
  }
  rects_.push_back(p);
  while (rects_.size() > kMaxRects) {
    // Merge the pair whose union adds the least area that did not need drawing.
    std::size_t bi = 0, bj = 1;
    double best = -1;
    for (std::size_t i = 0; i < rects_.size(); ++i)
      for (std::size_t j = i + 1; j < rects_.size(); ++j) {
        const double waste = areaOf(rects_[i].united(rects_[j])) - areaOf(rects_[i]) - areaOf(rects_[j]);
        if (best < 0 || waste < best) best = waste, bi = i, bj = j;
      }
    const Rect u = rects_[bi].united(rects_[bj]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bi));
    add(u);
  }
  if (area() > kFullShare * areaOf(output_)) addAll();
}

double DamageRegion::area() const {
  double a = 0;
  for (const Rect& r : rects_) a += areaOf(r);
  return a;
}

const Rect& DamageTracker::painted(const DisplayObject& o) { return o.painted_; }
std::uint32_t DamageTracker::paintOrder(const DisplayObject& o) { return o.paintOrder_; }

void DamageTracker::forEachShown(DisplayObject& root, const std::function<void(DisplayObject&)>& fn) {
  if (root.painted_.empty()) return;
  fn(root);
  if (Container* c = root.asContainer())
    for (const auto& ch : c->children()) forEachShown(*ch, fn);
}

bool DamageTracker::isMask(const DisplayObject* o) const {
  return !masks_->empty() && std::find(masks_->begin(), masks_->end(), o) != masks_->end();
}

void DamageTracker::collect(Stage& stage, const Rect& output, bool full,
                            const std::vector<const DisplayObject*>& masks, DamageRegion& out) {
  masks_ = &masks;
  out_ = &out;
  out.reset(output);
  const bool everything = full || stage.fullRedraw_;
  order_ = 0;
  firstChange_ = everything ? 0 : kNoChange;
  if (everything) out.addAll();
  // What went is accounted where it stood: its container is marked restacked.
  for (const Rect& r : stage.removed_) out.add(r);
  visit(stage, Transform{}, 1.0, output, everything);
  stage.changesTaken();
  masks_ = nullptr;
  out_ = nullptr;
}

void DamageTracker::drop(DisplayObject& o, bool covered) {
  // It stood where the next object drawn stands now.
  if (!o.painted_.empty()) changedAt(order_);
  if (!covered) out_->add(o.painted_);
  Stage::forgetPainted(o);
}

// Returns what `o` and its children cover now. `covered`: an ancestor already damaged both its
// old and its new area, which hold everything below it.
Rect DamageTracker::visit(DisplayObject& o, const Transform& parentWorld, double alpha, const Rect& clip,
                          bool covered) {
  const bool changed = o.dirty_;
  o.dirty_ = false;
  const bool restacked = std::exchange(o.restacked_, false);
  const double a = alpha * std::clamp(o.alpha(), 0.0, 1.0);
  bool drawn = o.visible() && o.onTimeline() && !isMask(&o) && a >= kMinAlpha;
  Rect c = clip;
  Transform world;
  if (drawn) {
    world = parentWorld * o.localTransform();
    if (const DisplayObject* m = o.mask()) c = c.intersected(m->worldBounds());
    drawn = !c.empty();
  }
  if (!drawn) {
    if (!o.painted_.empty() || changed) drop(o, covered);
    return {};
  }
  o.paintOrder_ = order_++;

  Rect own;
  const Rect area = o.drawnArea();
  if (!area.empty()) {
    Rect r = world.mapRect(area);
    r = {r.x - kMargin, r.y - kMargin, r.width + 2 * kMargin, r.height + 2 * kMargin};
    own = wholePixels(r).intersected(c);
    if (own.empty()) own = {};
  }

  Container* k = o.asContainer();
  if (!k) {
    if ((changed || !sameRect(own, o.painted_)) && !(own.empty() && o.painted_.empty())) changedAt(o.paintOrder_);
    if (!covered && (changed || !sameRect(own, o.painted_))) {
      out_->add(o.painted_);
      out_->add(own);
    }
    o.painted_ = own;
    return own;
  }

  // A changed container damages all it covered and all it covers now; its children only record.
  const bool coverChildren = covered || changed;
  if (changed || restacked) changedAt(o.paintOrder_);
  const Rect before = o.painted_;
  Rect now = own;
  for (const auto& ch : k->children()) now = now.united(visit(*ch, world, a, c, coverChildren));
  if (!covered && changed) {
    out_->add(before);
    out_->add(now);
  }
  o.painted_ = now;
  return now;
}

}  // namespace platform
