#pragma once
#include <string>

#include "platform/display/Geometry.h"

namespace platform {

class Symbol;
class TextField;
class Graphics;

// What the display tree draws on. The renderer implements it; the display tree knows nothing of
// how pixels are made.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void drawSymbol(const Symbol& symbol, const Transform& world, double alpha, Color tint) = 0;
  virtual void drawText(const TextField& text, const Transform& world, double alpha, Color tint) = 0;
  virtual void drawRect(const Rect& local, Color color, const Transform& world, double alpha) = 0;
  virtual void drawGraphics(const Graphics& graphics, const Transform& world, double alpha, Color tint) = 0;
  // Clips drawing to a stage-space rectangle until the matching pop.
  virtual void pushClip(const Rect& stageRect) = 0;
  virtual void popClip() = 0;
};

}  // namespace platform
