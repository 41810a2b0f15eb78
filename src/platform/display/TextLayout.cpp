/*
 * Fits marked-up text into a box with Pango and paints it through cairo. fit() measures, lowers
 * the font size where the style allows, and returns the size, the ellipsis flag and where the
 * lines sit. draw() rebuilds the layout from that result instead of searching again, so it must
 * get the same markup, style and box. Both share the parsing, configure() and origin(), which
 * keeps painted lines where they were measured. warm() runs the pair on a sample into a throwaway
 * image.
 */
#include "platform/display/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/system/DebugLog.h"

namespace platform::text {
namespace {

// One set of font options for measuring and drawing: unhinted metrics and unrounded glyph
// positions make a layout scale-independent, so a text measured in design units wraps the
// same way when it is drawn at any on-screen scale.
void applyFontOptions(PangoContext* ctx) {
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(ctx, o);
  cairo_font_options_destroy(o);
  pango_context_set_round_glyph_positions(ctx, FALSE);
}

PangoContext* measureContext() {
  static PangoContext* ctx = [] {
    PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
    applyFontOptions(c);
    return c;
  }();
  return ctx;
}

bool looksSerif(const std::string& family) {
  std::string f = family;
  for (auto& ch : f) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const char* s : {"serif", "garamond", "times", "georgia", "roman", "baskerville", "caslon"}) {
    // The "sans" test keeps names such as "sans-serif", which contain "serif", out of the serif
    // group.
    if (f.find(s) != std::string::npos && f.find("sans") == std::string::npos) return true;
  }
  return false;
}

// The text and attributes of the markup; falls back to the plain text when Pango refuses it
// (which our own converters never give it, but a stray caller might).
struct Parsed {
  PangoAttrList* attrs = nullptr;
  std::string text;
  Parsed(const std::string& markup, const std::string& plain) {
    char* t = nullptr;
    GError* err = nullptr;
    if (pango_parse_markup(markup.c_str(), -1, 0, &attrs, &t, nullptr, &err)) {
      text = t ? t : "";
      g_free(t);
    } else {
      trace("text: markup refused (" + std::string(err ? err->message : "?") + "), showing it as plain text");
      if (err) g_error_free(err);
      // A null list leaves the layout without attributes, and the destructor then has nothing to
      // release.
      attrs = nullptr;
      text = sanitiseUtf8(plain);
    }
  }
  ~Parsed() {
    if (attrs) pango_attr_list_unref(attrs);
  }
  // The object owns one reference to attrs; a copied pointer would be released twice.
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
  void apply(PangoLayout* layout) const {
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_attributes(layout, attrs);
  }
};

// Pango counts in 1/1024 of a unit, so 1.5 becomes 1536.
int pangoUnits(double v) { return static_cast<int>(std::lround(v * PANGO_SCALE)); }

// Sets up a layout for one size. fit() calls it again on the same layout for each size it tries,
// so width, height and ellipsis are set every time, with -1 clearing an earlier limit. When
// ellipsizing wrapped text the height stays at least 1, since Pango reads zero or a negative
// height as a line count.
void configure(PangoLayout* layout, const TextStyle& style, double size, Size box, bool ellipsize) {
  PangoFontDescription* d = pango_font_description_from_string(style.font.c_str());
  const std::string families = fontFamilies(style.font);
  pango_font_description_set_family(d, families.c_str());
  // An absolute size is in the layout's own units, not points, so the font map's resolution does
  // not change it.
  pango_font_description_set_absolute_size(d, std::max(1.0, size) * PANGO_SCALE);
  pango_layout_set_font_description(layout, d);
  pango_font_description_free(d);

  switch (style.align) {
    case TextAlign::Left: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
    case TextAlign::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case TextAlign::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
  }
  if (style.lineSpacing > 0 && std::abs(style.lineSpacing - 1.0) > 1e-6)
    pango_layout_set_line_spacing(layout, static_cast<float>(style.lineSpacing));

  const bool widthBound = style.wrap || ellipsize;
  pango_layout_set_width(layout, widthBound && box.width > 0 ? pangoUnits(box.width) : -1);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_ellipsize(layout, ellipsize ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
  // Wrapped and ellipsized: as many lines as fit, the last one cut. Not wrapped: each
  // paragraph on one line, cut at the box's width.
  pango_layout_set_height(layout, ellipsize && style.wrap ? std::max(1, pangoUnits(box.height)) : -1);
}

struct Extents {
  double x, y, width, height;
};

Extents logicalExtents(PangoLayout* layout, Extents* inkOut = nullptr) {
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  if (inkOut)
    *inkOut = {double(ink.x) / PANGO_SCALE, double(ink.y) / PANGO_SCALE, double(ink.width) / PANGO_SCALE,
               double(ink.height) / PANGO_SCALE};
  return {double(logical.x) / PANGO_SCALE, double(logical.y) / PANGO_SCALE, double(logical.width) / PANGO_SCALE,
          double(logical.height) / PANGO_SCALE};
}

// The slack applies to each side separately: in a box 100 wide, a text 100.4 wide passes and one
// 100.6 wide does not.
bool fits(const Extents& e, Size box) {
  constexpr double kSlack = 0.5;  // rounding in the font's metrics
  return e.height <= box.height + kSlack && e.width <= box.width + kSlack;
}

// Where the layout's origin goes in the box for the alignment.
Point origin(PangoLayout* layout, const Extents& e, const TextStyle& style, Size box) {
  // With a width set, Pango aligns the lines within it and x stays 0. Without one, a centred text
  // 120 wide in a box of 200 starts at 40, less the extents' own offset.
  double x = 0;
  if (pango_layout_get_width(layout) < 0) {  // not width-bound: align it ourselves
    const double f = style.align == TextAlign::Left ? 0 : style.align == TextAlign::Center ? 0.5 : 1;
    x = (box.width - e.width) * f - e.x;
  }
  const double vf = style.valign == TextVAlign::Top ? 0 : style.valign == TextVAlign::Middle ? 0.5 : 1;
  double y = (box.height - e.height) * vf - e.y;
  // A middle-aligned text 60 high in a box of 40 would start at -10, losing its first line's top;
  // it is pinned to the box's top instead.
  if (style.valign != TextVAlign::Top && e.height > box.height) y = -e.y;  // overflow goes down, never up
  return {x, y};
}

}  // namespace

std::string fontFamilies(const std::string& font) {
  PangoFontDescription* d = pango_font_description_from_string(font.c_str());
  const char* fam = pango_font_description_get_family(d);
  // Copied before the description is freed, because `fam` points into it.
  std::string family = fam ? fam : "";
  pango_font_description_free(d);
  const char* fallback = looksSerif(family) ? "DejaVu Serif" : "DejaVu Sans";
  if (family.empty()) return fallback;
  if (family == fallback) return family;
  return family + "," + fallback;
}

Rect inkArea(const TextFit& fit, Size box) {
  // At size 30 the margin is 9 on each side, so a 100 by 40 box gives an area of 118 by 58.
  const double m = 0.3 * fit.size;
  return {-m, -m, box.width + 2 * m, box.height + 2 * m};
}

TextFit fit(const std::string& markup, const std::string& plain, const TextStyle& style, Size box) {
  Parsed parsed(markup, plain);
  PangoLayout* layout = pango_layout_new(measureContext());
  parsed.apply(layout);

  double size = std::max(1.0, style.size);
  // size is at least 1 by now, so the clamp's bounds are in order. A minSize above the style's
  // size comes down to it, which leaves no room to shrink.
  const double minSize = std::clamp(style.minSize, 1.0, size);
  configure(layout, style, size, box, false);
  Extents e = logicalExtents(layout);
  bool ok = fits(e, box);
  if (!ok && style.shrink && size > minSize) {
    // Jump close to where the text will fit (its area scales with the square of the size;
    // wrapping only wastes room, so this overshoots a little at most), then step down.
    double guess = size;
    if (e.width > 0 && e.height > 0) {
      // Wrapped text 160 high at size 40, in a box 90 high, gives sqrt(90/160) = 0.75, so the
      // guess is 30 + 2 = 32. Unwrapped text scales in a straight line, so there the tighter of
      // the two sides decides.
      const double ratio = style.wrap ? std::sqrt(std::max(0.0, box.height) / e.height)
                                      : std::min(box.width / e.width, box.height / e.height);
      guess = std::floor(size * ratio) + 2;
    }
    // The current size has already failed, so the search starts at least one unit lower, though
    // not below minSize.
    double next = std::clamp(std::min(size - 1, guess), minSize, size);
    while (true) {
      size = next;
      configure(layout, style, size, box, false);
      e = logicalExtents(layout);
      ok = fits(e, box);
      // Stopping at minSize ends the search even when nothing fits; ok then stays false and the
      // text is ellipsized.
      if (ok || size <= minSize) break;
      next = std::max(minSize, size - 1);
    }
  }
  TextFit out;
  out.size = size;
  out.ellipsized = !ok;
  if (!ok) configure(layout, style, size, box, true);
  Extents ink{};
  // Measured again because the ellipsis changes the lines, and with them the extents and the
  // origin.
  e = logicalExtents(layout, &ink);
  const Point o = origin(layout, e, style, box);
  out.textRect = {o.x + e.x, o.y + e.y, e.width, e.height};
  out.inkRect = {o.x + ink.x, o.y + ink.y, ink.width, ink.height};
  out.lines = pango_layout_get_line_count(layout);
  g_object_unref(layout);
  return out;
}

void draw(cairo_t* cr, const std::string& markup, const std::string& plain, const TextStyle& style, Size box,
          const TextFit& f) {
  Parsed parsed(markup, plain);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  // The context made for cr has its own font options. It needs those used in measuring, or lines
  // could break differently; the layout must then be told that its context changed.
  applyFontOptions(pango_layout_get_context(layout));
  pango_layout_context_changed(layout);
  parsed.apply(layout);
  configure(layout, style, f.size, box, f.ellipsized);
  const Extents e = logicalExtents(layout);
  const Point o = origin(layout, e, style, box);
  // Save and restore keep the clip and colour from leaking into the caller's later drawing.
  cairo_save(cr);
  const Rect area = inkArea(f, box);
  cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  cairo_clip(cr);
  // This is the default colour; runs whose markup sets a foreground keep their own.
  cairo_set_source_rgb(cr, style.color.r / 255.0, style.color.g / 255.0, style.color.b / 255.0);
  cairo_move_to(cr, o.x, o.y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

void warm(const TextStyle& style, Size box, double kx, double ky) {
  if (box.width <= 0 || box.height <= 0 || kx <= 0 || ky <= 0) return;
  static const std::string sample =
      "The quick brown fox jumps over the lazy dog? THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG! "
      "0123456789 ,.;:'\"-()";
  static const std::string markup = escapeMarkup(sample);
  const TextFit f = fit(markup, sample, style, box);
  // The image covers the box in output pixels: 300 units at kx 1.5 make 450. The clamp bounds its
  // memory and keeps each side at least 1.
  const int w = std::clamp(int(std::ceil(box.width * kx)), 1, 2048), h = std::clamp(int(std::ceil(box.height * ky)), 1, 2048);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  // Glyphs are rendered for their final scale, so the sample is drawn at the real output scale to
  // prepare the right ones.
  cairo_scale(cr, kx, ky);
  draw(cr, markup, sample, style, box, f);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace platform::text
