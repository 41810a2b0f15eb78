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

void ChangeSpans::add(std::uint32_t lo, std::uint32_t hi) {
  if (hi < lo) std::swap(lo, hi);
  // Kept sorted and apart: swallow every span this one touches.
  auto it = std::lower_bound(spans_.begin(), spans_.end(), lo,
                             [](const auto& s, std::uint32_t v) { return s.second + 1 < v && s.second != kEnd; });
  while (it != spans_.end() && it->first <= (hi == kEnd ? kEnd : hi + 1)) {
    lo = std::min(lo, it->first);
    hi = std::max(hi, it->second);
    it = spans_.erase(it);
  }
  spans_.insert(it, {lo, hi});
}

bool ChangeSpans::stillBetween(std::uint32_t first, std::uint32_t end) const {
  if (end <= first) return false;
  const std::uint64_t lo = 2ull * first, hi = 2ull * end - 1;
  for (const auto& [a, b] : spans_)
    if (a <= hi && lo <= b) return false;
  return true;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> ChangeSpans::stillStretches(std::uint32_t count) const {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  std::uint64_t from = 0;  // the first free place
  auto close = [&](std::uint64_t upTo) {  // free places from..upTo-1
    // Objects k with 2k >= from, and 2e-1 <= upTo-1 for the end e.
    const std::uint64_t first = (from + 1) / 2, end = std::min<std::uint64_t>(upTo / 2, count);
    if (first < end) out.push_back({std::uint32_t(first), std::uint32_t(end)});
  };
  for (const auto& [a, b] : spans_) {
    close(a);
    if (b == kEnd) return out;
    from = std::uint64_t(b) + 1;
  }
  close(2ull * count);
  return out;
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
  order_.clear();
  changes_.clear();
  if (everything) {
    out.addAll();
    changes_.all();
  }
  // What went is accounted where it stood: its container is marked restacked.
  for (const Rect& r : stage.removed_) out.add(r);
  visit(stage, Transform{}, 1.0, output, everything);
  stage.changesTaken();
  masks_ = nullptr;
  out_ = nullptr;
}

void DamageTracker::drop(DisplayObject& o, bool covered) {
  // It stood just before the next object drawn.
  if (!o.painted_.empty()) {
    const std::uint32_t place = order_.empty() ? 0 : 2 * std::uint32_t(order_.size()) - 1;
    changes_.add(place, place);
  }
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
  o.paintOrder_ = std::uint32_t(order_.size());
  order_.push_back(&o);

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
    if ((changed || !sameRect(own, o.painted_)) && !(own.empty() && o.painted_.empty())) changes_.object(o.paintOrder_);
    if (!covered && (changed || !sameRect(own, o.painted_))) {
      out_->add(o.painted_);
      out_->add(own);
    }
    o.painted_ = own;
    return own;
  }

  // A changed container damages all it covered and all it covers now; its children only record.
  const bool coverChildren = covered || changed;
  const Rect before = o.painted_;
  Rect now = own;
  for (const auto& ch : k->children()) now = now.united(visit(*ch, world, a, c, coverChildren));
  // The whole subtree, and the place after it (where a last child that went stood).
  if (changed || restacked) changes_.add(2 * o.paintOrder_, 2 * std::uint32_t(order_.size()) - 1);
  if (!covered && changed) {
    out_->add(before);
    out_->add(now);
  }
  o.painted_ = now;
  return now;
}

}  // namespace platform
