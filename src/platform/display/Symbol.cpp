/*
 * Shows a shared SvgDocument as a display object. The path is resolved when it is set, not when it
 * is drawn; bounds come from the document's size, and a document that failed to load never reaches
 * the canvas.
 */
#include "platform/display/Symbol.h"

#include "platform/display/Canvas.h"
#include "platform/display/SvgDocument.h"

namespace platform {

Symbol::Symbol(std::string artPath) : artPath_(std::move(artPath)), doc_(SvgDocument::load(artPath_)) {}

Symbol::~Symbol() = default;

void Symbol::setArtPath(std::string artPath) {
  if (artPath == artPath_) return;
  artPath_ = std::move(artPath);
  doc_ = SvgDocument::load(artPath_);
  markChanged();
}

Rect Symbol::localBounds() const {
  if (!doc_) return {};
  const Size s = doc_->size();
  return {0, 0, s.width, s.height};
}

void Symbol::draw(Canvas& c, const Transform& world, double alpha, Color tint) {
  if (doc_ && doc_->ok()) c.drawSymbol(*this, world, alpha, tint);
}

}  // namespace platform
