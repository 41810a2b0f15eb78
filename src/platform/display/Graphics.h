/*
 * Declares a display object that keeps stroked lines until cleared. Callers set a style and place
 * the pen, then each lineTo continues from where the pen was left.
 */
#pragma once
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

// A drawing layer of stroked lines (the Bible pop-up's ring).
class Graphics final : public DisplayObject {
 public:
  struct Segment {
    Point from, to;
    double thickness;
    Color color;
    double alpha;
  };

  void lineStyle(double thickness, Color color, double alpha = 1.0);
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void clear();
  const std::vector<Segment>& segments() const { return segments_; }
  // Goes up when a segment is added or a non-empty layer is cleared, and is not reset by clear().
  std::uint64_t revision() const { return revision_; }

  Rect localBounds() const override;
  Rect drawnArea() const override { return localBounds(); }
  // An empty layer is passed over by hit testing.
  bool hasOwnContent() const override { return !segments_.empty(); }
  void draw(Canvas& c, const Transform& world, double alpha, Color tint) override;

 private:
  std::vector<Segment> segments_;
  Point pen_{};
  double thickness_ = 1;
  Color color_{0, 0, 0};
  double alpha_ = 1;
  std::uint64_t revision_ = 1;
};

}  // namespace platform
