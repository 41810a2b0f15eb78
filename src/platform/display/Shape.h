/*
 * A filled rectangle with its corner at the local origin. Its size is fixed at construction and
 * serves as both bounds and drawn area, and its colour is multiplied by the tint at draw time, so
 * color() returns what was set.
 */
#pragma once
#include "platform/display/Canvas.h"
#include "platform/display/DisplayObject.h"

namespace platform {

// A solid rectangle: hit areas, masks, dimmed backdrops.
class Shape final : public DisplayObject {
 public:
  Shape(double width, double height, Color color = {}) : size_{width, height}, color_(color) {}
  Rect localBounds() const override { return {0, 0, size_.width, size_.height}; }
  Rect drawnArea() const override { return localBounds(); }
  bool hasOwnContent() const override { return true; }
  void draw(Canvas& c, const Transform& world, double alpha, Color tint) override {
    c.drawRect(localBounds(), color_.multiplied(tint), world, alpha);
  }
  Color color() const { return color_; }
  void setColor(Color c) {
    if (c == color_) return;
    color_ = c;
    markChanged();
  }

 private:
  Size size_;
  Color color_;
};

}  // namespace platform
