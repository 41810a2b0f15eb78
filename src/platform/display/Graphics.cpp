/*
 * Records pen strokes as segments, each with its own copy of the current style, and hands them to
 * the canvas when drawn.
 */
#include "platform/display/Graphics.h"

#include <algorithm>

#include "platform/display/Canvas.h"

namespace platform {

void Graphics::lineStyle(double thickness, Color color, double alpha) {
  thickness_ = std::max(0.0, thickness);
  color_ = color;
  alpha_ = std::clamp(alpha, 0.0, 1.0);
}

void Graphics::moveTo(double x, double y) { pen_ = {x, y}; }

// With zero thickness or alpha no segment is added, but the pen still moves, so the next line
// starts from here.
void Graphics::lineTo(double x, double y) {
  const Point to{x, y};
  if (thickness_ > 0 && alpha_ > 0) {
    segments_.push_back({pen_, to, thickness_, color_, alpha_});
    ++revision_;
    markChanged();
  }
  pen_ = to;
}

void Graphics::clear() {
  if (!segments_.empty()) {
    ++revision_;
    markChanged();
  }
  segments_.clear();
  pen_ = {};
  thickness_ = 1;
  color_ = {0, 0, 0};
  alpha_ = 1;
}

// Ends are widened by half the thickness: a line from (0,0) to (10,0) of thickness 2 gives x -1, y
// -1, width 12, height 2.
Rect Graphics::localBounds() const {
  if (segments_.empty()) return {};
  double l = segments_[0].from.x, t = segments_[0].from.y, r = l, b = t;
  for (const auto& s : segments_) {
    const double h = s.thickness / 2;
    l = std::min({l, s.from.x - h, s.to.x - h});
    t = std::min({t, s.from.y - h, s.to.y - h});
    r = std::max({r, s.from.x + h, s.to.x + h});
    b = std::max({b, s.from.y + h, s.to.y + h});
  }
  return {l, t, r - l, b - t};
}

void Graphics::draw(Canvas& c, const Transform& world, double alpha, Color tint) {
  if (!segments_.empty()) c.drawGraphics(*this, world, alpha, tint);
}

}  // namespace platform
