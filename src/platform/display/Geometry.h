/*
 * Plain value types for the display tree's arithmetic, with no shared state; operations return new
 * values. A display object's position, scale, rotation and pivot become a Transform, and
 * multiplying up through its parents gives the world transform. That maps bounds outwards with
 * mapRect and, inverted, brings a hit point back into the object's own units.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

struct Point {
  double x = 0, y = 0;
};

struct Size {
  double width = 0, height = 0;
};

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  // Half-open: the left and top edges are inside, the right and bottom ones outside, so neighbours
  // sharing an edge do not both claim a point on it.
  bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  Point center() const { return {x + width / 2, y + height / 2}; }
  // An empty rectangle adds nothing, not even its position, so a default Rect can start a running
  // union.
  Rect united(const Rect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
  Rect intersected(const Rect& o) const {
    double l = std::max(x, o.x), t = std::max(y, o.y);
    double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    if (r <= l || b <= t) return {l, t, 0, 0};
    return {l, t, r - l, b - t};
  }
};

// RGB colour; used as a multiplying tint (0xFFFFFF leaves colours as drawn).
struct Color {
  std::uint8_t r = 255, g = 255, b = 255;
  static constexpr Color fromHex(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>((rgb >> 16) & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
            static_cast<std::uint8_t>(rgb & 0xFF)};
  }
  constexpr std::uint32_t hex() const { return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b; }
  bool operator==(const Color&) const = default;
  // Integer division rounds down: 128 times 128 gives 64, while 255 leaves the other factor
  // unchanged.
  Color multiplied(Color o) const {
    return {static_cast<std::uint8_t>(r * o.r / 255), static_cast<std::uint8_t>(g * o.g / 255),
            static_cast<std::uint8_t>(b * o.b / 255)};
  }
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Transform operator*(const Transform& o) const {  // this after o
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  // A transform that flattens the plane has no inverse; the all-zero result sends every point to
  // the origin instead of dividing by nearly zero.
  Transform inverted() const {
    double det = a * d - b * c;
    if (std::abs(det) < 1e-12) return {0, 0, 0, 0, 0, 0};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  double scaleX() const { return std::sqrt(a * a + b * b); }
  double scaleY() const { return std::sqrt(c * c + d * d); }
  double rotationDegrees() const { return std::atan2(b, a) * 180.0 / 3.14159265358979323846; }
  // The upright box around the four mapped corners: a unit square turned 45 degrees comes back
  // about 1.41 wide and high.
  Rect mapRect(const Rect& r) const {
    Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                  apply({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (auto& q : p) {
      l = std::min(l, q.x);
      t = std::min(t, q.y);
      rr = std::max(rr, q.x);
      bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
  }
};

}  // namespace platform
