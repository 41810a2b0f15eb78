#pragma once
#include <algorithm>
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
  // Nothing before this place in the order of drawing changed since the last collect: what is
  // drawn up to there is what it was (0 after a whole redraw; kNoChange when nothing changed).
  static constexpr std::uint32_t kNoChange = 0xFFFFFFFFu;
  std::uint32_t firstChange() const { return firstChange_; }
  // Every object drawn at the last collect, parents before children.
  static void forEachShown(DisplayObject& root, const std::function<void(DisplayObject&)>& fn);

 private:
  Rect visit(DisplayObject& o, const Transform& parentWorld, double alpha, const Rect& clip, bool covered);
  void drop(DisplayObject& o, bool covered);
  bool isMask(const DisplayObject* o) const;

  void changedAt(std::uint32_t order) { firstChange_ = std::min(firstChange_, order); }

  const std::vector<const DisplayObject*>* masks_ = nullptr;
  DamageRegion* out_ = nullptr;
  std::uint32_t order_ = 0;
  std::uint32_t firstChange_ = kNoChange;
};

}  // namespace platform
