#pragma once
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"

namespace platform {

class SvgDocument;

// An SVG drawing from assets/art, shown at its intrinsic size (its width/height attributes).
class Symbol final : public DisplayObject {
 public:
  // `artPath` is relative to the art folder, e.g. "game/answer_face.svg".
  explicit Symbol(std::string artPath);
  ~Symbol() override;

  const std::string& artPath() const { return artPath_; }
  // Swaps the drawing, keeping position, scale and the rest.
  void setArtPath(std::string artPath);
  const SvgDocument* document() const { return doc_.get(); }

  Rect localBounds() const override;
  Rect drawnArea() const override { return localBounds(); }
  bool hasOwnContent() const override { return true; }
  void draw(Canvas& c, const Transform& world, double alpha, Color tint) override;

 private:
  std::string artPath_;
  std::shared_ptr<const SvgDocument> doc_;
};

}  // namespace platform
