#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/display/Geometry.h"

namespace platform {

class DisplayObject;
class Stage;

// The parts of the output to draw again this frame: whole-pixel rectangles inside the output.
// Rectangles that touch are merged, and past a handful the closest two are merged, so that a
// frame walks the tree a few times at most; when the damage covers most of the output the
// whole output is drawn instead.
class DamageRegion {
 public:
  void reset(const Rect& output);
  void add(const Rect& r);
  void addAll();
  bool empty() const { return rects_.empty(); }
  bool full() const { return full_; }
  const std::vector<Rect>& rects() const { return rects_; }
  double area() const;

 private:
  Rect output_;
  std::vector<Rect> rects_;
  bool full_ = false;
};

// Where things changed in the order of drawing. Places are doubled: the k-th object drawn is
// at 2k, and 2k-1 is the place just before it, where an object that is no longer drawn stood; a
// container that changed or lost a child spans its whole subtree and the place after it.
class ChangeSpans {
 public:
  static constexpr std::uint32_t kEnd = 0xFFFFFFFFu;
  void clear() { spans_.clear(); }
  void all() { spans_.assign(1, {0, kEnd}); }
  void add(std::uint32_t lo, std::uint32_t hi);
  void object(std::uint32_t k) { add(2 * k, 2 * k); }
  void add(const ChangeSpans& o) {
    for (const auto& [lo, hi] : o.spans_) add(lo, hi);
  }
  bool empty() const { return spans_.empty(); }
  // Whether objects first..end-1, and the places between them and just before `end`, are as
  // they were.
  bool stillBetween(std::uint32_t first, std::uint32_t end) const;
  // The longest stretches of objects [first, end) of `count` that are still, in order.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> stillStretches(std::uint32_t count) const;

 private:
  std::vector<std::pair<std::uint32_t, std::uint32_t>> spans_;  // sorted, apart, inclusive
};

// Finds what changed on the stage since the last frame. Each shown object remembers the area
// it covered when last drawn; a walk of the shown tree works out each one's area now and damages
// the old and the new area of every object that moved, changed, appeared or went. Objects that
// are not shown are not walked. It decides what is drawn exactly as SdlCanvas does: visible, on
// its clip's frame, not a mask, not fully transparent, clipped by its masks.
class DamageTracker {
 public:
  // Below this alpha nothing is drawn.
  static constexpr double kMinAlpha = 0.5 / 255.0;

  // Takes the stage's changes into `out` (reset to `output`). With `full`, or when the stage
  // asks for it, everything is damaged; the areas are recorded all the same.
  void collect(Stage& stage, const Rect& output, bool full, const std::vector<const DisplayObject*>& masks,
               DamageRegion& out);
  // The area `o` (with its children) covered when last drawn; empty when it was not drawn.
  static const Rect& painted(const DisplayObject& o);
  // Where `o` came in the order of drawing at the last collect (meaningful while it is drawn).
  static std::uint32_t paintOrder(const DisplayObject& o);
  // Every object drawn at the last collect, by its place in the order of drawing.
  const std::vector<DisplayObject*>& drawOrder() const { return order_; }
  // Where in that order something changed since the collect before.
  const ChangeSpans& changes() const { return changes_; }
  // Every object drawn at the last collect, parents before children.
  static void forEachShown(DisplayObject& root, const std::function<void(DisplayObject&)>& fn);

 private:
  Rect visit(DisplayObject& o, const Transform& parentWorld, double alpha, const Rect& clip, bool covered);
  void drop(DisplayObject& o, bool covered);
  bool isMask(const DisplayObject* o) const;

  const std::vector<const DisplayObject*>* masks_ = nullptr;
  DamageRegion* out_ = nullptr;
  std::vector<DisplayObject*> order_;
  ChangeSpans changes_;
};

}  // namespace platform
