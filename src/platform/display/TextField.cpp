/*
 * Keeps one text as a plain string and as Pango markup, and lays it out only when asked. Every
 * change that takes effect passes through textChanged(), which drops the cached fit; the next
 * fit() asks text::fit() for a new one.
 */
#include "platform/display/TextField.h"

#include <algorithm>

#include "platform/display/Canvas.h"
#include "platform/display/TextLayout.h"

namespace platform {

TextField::TextField(double boxWidth, double boxHeight, TextStyle style)
    : style_(std::move(style)), box_{boxWidth, boxHeight} {}

void TextField::setText(std::string plain) {
  // The same words set after HTML are not skipped, because the old markup may still carry bold or
  // colour.
  if (!html_ && plain == text_ && !markup_.empty()) return;
  markup_ = text::escapeMarkup(plain);
  text_ = std::move(plain);
  html_ = false;
  textChanged();
}

void TextField::setHtmlText(const std::string& html) {
  std::string shown;
  std::string markup = htmlToPangoMarkup(html, &shown);
  if (html_ && markup == markup_) return;
  markup_ = std::move(markup);
  text_ = std::move(shown);
  html_ = true;
  textChanged();
}

void TextField::setStyle(TextStyle s) {
  style_ = std::move(s);
  textChanged();
}

void TextField::shrinkToFitWhole(double smallest) {
  // Each pass lowers minSize and lays the text out again. From 12 with `smallest` 7 it tries 10, 8
  // and 7, then stops even if the text is still cut.
  while (fit().ellipsized && style_.minSize > smallest) {
    TextStyle smaller = style_;
    smaller.minSize = std::max(smallest, smaller.minSize - 2);
    setStyle(std::move(smaller));
  }
}

void TextField::setBoxSize(Size s) {
  if (s.width == box_.width && s.height == box_.height) return;
  box_ = s;
  textChanged();
}

void TextField::textChanged() {
  ++revision_;
  fitValid_ = false;
  markChanged();
}

Rect TextField::drawnArea() const {
  if (markup_.empty() || box_.width <= 0 || box_.height <= 0) return {};
  return text::inkArea(fit(), box_);
}

const TextFit& TextField::fit() const {
  if (!fitValid_) {
    fit_ = text::fit(markup_, text_, style_, box_);
    fitValid_ = true;
  }
  return fit_;
}

double TextField::fittedSize() const { return fit().size; }

void TextField::draw(Canvas& c, const Transform& world, double alpha, Color tint) {
  if (markup_.empty()) return;
  c.drawText(*this, world, alpha, tint);
}

}  // namespace platform
