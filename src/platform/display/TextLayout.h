#pragma once
#include <string>
#include <string_view>

#include "platform/display/TextField.h"

typedef struct _cairo cairo_t;

namespace platform::text {

// Escapes text for Pango markup. Invalid UTF-8 and control characters (other than tab and
// newline) become U+FFFD, so what comes out always parses.
std::string escapeMarkup(std::string_view s);
// The same cleaning without the escaping.
std::string sanitiseUtf8(std::string_view s);

// Lays the markup out in the box (design units): picks the size (shrink-to-fit steps down
// one unit at a time to minSize; at minSize a text that still overflows is ellipsized) and
// where the lines sit for the alignment. `plain` is shown instead if the markup is refused.
TextFit fit(const std::string& markup, const std::string& plain, const TextStyle& style, Size box);

// Where a fitted text may put ink: its box, plus a little room around it for glyphs that
// reach past their line (an italic overhang, a swash capital). The lines always fit the box.
Rect inkArea(const TextFit& fit, Size box);

// Draws a fitted text, clipped to its inkArea. The cairo transform must map the box's design units to the target.
void draw(cairo_t* cr, const std::string& markup, const std::string& plain, const TextStyle& style, Size box,
          const TextFit& fit);

// Makes the calling thread's fonts ready for words in this style and box, drawn at kx, ky output
// pixels a unit: a sample of letters, figures and marks is fitted and drawn, off screen. The first
// words a thread sets in a font otherwise pay for loading its face and fallbacks and measuring and
// rendering its glyphs at each size tried (most of 10 ms for a board of new words at 1080x1920).
void warm(const TextStyle& style, Size box, double kx, double ky);

// The font description string used for a style's font ("Quicksand Bold" -> Quicksand with
// DejaVu Sans behind it; serif families fall back to DejaVu Serif).
std::string fontFamilies(const std::string& font);

}  // namespace platform::text
