#include "platform/display/SvgDocument.h"

#include <libxml/xmlreader.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <system_error>

#include "platform/system/Assets.h"
#include "platform/system/DebugLog.h"
#include "platform/system/PerfLog.h"

namespace platform {

void SvgDocument::limitFilterThreads() { ::setenv("RAYON_NUM_THREADS", std::to_string(kFilterThreads).c_str(), 0); }

namespace {

std::map<std::string, std::shared_ptr<const SvgDocument>, std::less<>>& cache() {
  static std::map<std::string, std::shared_ptr<const SvgDocument>, std::less<>> c;
  return c;
}

// Counts from 1, so 0 stays the mark of a document that load() has not numbered. clearCache() does
// not reset it: a file loaded again gets a new id.
std::uint64_t nextId() {
  static std::uint64_t id = 0;
  return ++id;
}

// The drawing's size in pixels: its width/height attributes, else its viewBox.
Size intrinsicSize(RsvgHandle* h) {
  gdouble w = 0, hgt = 0;
  if (rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hgt) && w > 0 && hgt > 0) return {w, hgt};
  gboolean hasW = FALSE, hasH = FALSE, hasViewBox = FALSE;
  RsvgLength lw{}, lh{};
  RsvgRectangle vb{};
  rsvg_handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasViewBox, &vb);
  if (hasViewBox && vb.width > 0 && vb.height > 0) {
    // Percentages of nothing: take the viewBox, scaled by the percentage if one side is set.
    double sw = (hasW && lw.unit == RSVG_UNIT_PERCENT) ? lw.length : 1.0;
    double sh = (hasH && lh.unit == RSVG_UNIT_PERCENT) ? lh.length : 1.0;
    // librsvg holds 50% as 0.5, so a width of 50% and a height of 100% on a 200 by 100 viewBox
    // give 100 by 100.
    return {vb.width * sw, vb.height * sh};
  }
  return {};
}

// A length given in pixels: a plain number, or one in "px" (the art's own form).
std::optional<double> pixelLength(const char* v) {
  if (!v) return std::nullopt;
  char* end = nullptr;
  const double n = std::strtod(v, &end);
  if (end == v || !std::isfinite(n) || n <= 0) return std::nullopt;
  while (*end == ' ') ++end;
  if (std::strncmp(end, "px", 2) == 0) end += 2;
  while (*end == ' ') ++end;
  if (*end != '\0') return std::nullopt;
  return n;
}

// What the loop needs of a file before it is drawn, read with libxml2's reader (no entities
// substituted, nothing fetched, no messages on the terminal): whether it is well-formed, its root
// element's size when plain (width and height in pixels, or only a viewBox), and whether it sets
// text or uses filters. Reading the whole file costs a fifth of building the drawing.
struct Outline {
  bool wellFormed = false;
  std::optional<Size> size;  // unset: a size only the SVG library can work out
  bool hasText = false, hasFilter = false;
};

Outline outline(const std::filesystem::path& file) {
  static const bool ready = [] {
    xmlInitParser();
    return true;
  }();
  (void)ready;
  Outline o;
  xmlTextReaderPtr r = xmlReaderForFile(file.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!r) return o;
  bool root = true;
  int rc = 0;
  while ((rc = xmlTextReaderRead(r)) == 1) {
    if (xmlTextReaderNodeType(r) != XML_READER_TYPE_ELEMENT) continue;
    const char* name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(r));
    if (!name) continue;
    if (root) {
      root = false;
      if (std::strcmp(name, "svg") != 0) continue;
      auto attribute = [&](const char* a) {
        xmlChar* v = xmlTextReaderGetAttribute(r, BAD_CAST a);
        std::string out = v ? reinterpret_cast<const char*>(v) : "";
        const bool had = v != nullptr;
        if (v) xmlFree(v);
        return std::make_pair(had, out);
      };
      const auto [hasW, w] = attribute("width");
      const auto [hasH, h] = attribute("height");
      const auto [hasBox, box] = attribute("viewBox");
      if (hasW && hasH) {
        const auto pw = pixelLength(w.c_str()), ph = pixelLength(h.c_str());
        if (pw && ph) o.size = Size{*pw, *ph};
      } else if (!hasW && !hasH && hasBox) {
        double v[4] = {};
        std::string spaced = box;
        for (char& c : spaced)
          if (c == ',') c = ' ';
        if (std::sscanf(spaced.c_str(), "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) == 4 && v[2] > 0 && v[3] > 0 &&
            std::isfinite(v[2]) && std::isfinite(v[3]))
          o.size = Size{v[2], v[3]};
      }
    }
    if (std::strcmp(name, "text") == 0) o.hasText = true;
    if (std::strcmp(name, "filter") == 0) o.hasFilter = true;
  }
  o.wellFormed = rc == 0 && !root;
  xmlFreeTextReader(r);
  return o;
}

RsvgHandle* build(const std::filesystem::path& file) {
  GError* err = nullptr;
  RsvgHandle* h = rsvg_handle_new_from_file(file.c_str(), &err);
  if (!h) {
    trace("svg: cannot read " + file.string() + ": " + (err ? err->message : "unknown error"));
    if (err) g_error_free(err);
    return nullptr;
  }
  rsvg_handle_set_dpi(h, 96.0);
  return h;
}

}  // namespace

SvgDocument::~SvgDocument() {
  if (handle_) g_object_unref(handle_);
}

std::shared_ptr<const SvgDocument> SvgDocument::load(const std::string& artPath) {
  // Keyed by the full path, so a change of the art folder (tests do that) loads afresh.
  const std::filesystem::path file = Assets::artDir() / artPath;
  auto& c = cache();
  if (auto it = c.find(file.string()); it != c.end()) return it->second;

  PerfLog::Section timed("svg");
  std::shared_ptr<SvgDocument> doc(new SvgDocument());
  doc->path_ = artPath;
  doc->file_ = file;
  doc->id_ = nextId();
  std::error_code ec;
  if (artPath.empty() || !std::filesystem::is_regular_file(file, ec)) {
    trace("svg: missing " + file.string());
  } else if (const Outline o = outline(file); !o.wellFormed) {
    trace("svg: cannot read " + file.string() + ": not well-formed");
  } else {
    doc->hasText_ = o.hasText;
    doc->hasFilter_ = o.hasFilter;
    Size s;
    if (o.size) {
      s = *o.size;
    } else if ((doc->handle_ = build(file))) {
      s = intrinsicSize(doc->handle_);  // other units, percentages: the SVG library knows
    }
    if (s.width <= 0 || s.height <= 0 || !std::isfinite(s.width) || !std::isfinite(s.height)) {
      if (doc->handle_) {
        trace("svg: no usable size in " + file.string());
        g_object_unref(doc->handle_);
        doc->handle_ = nullptr;
      }
    } else {
      doc->size_ = s;
      doc->ok_ = true;
    }
  }
  c.emplace(file.string(), doc);
  return doc;
}

// Drops the cache's references only; a document that a Symbol still holds lives on.
void SvgDocument::clearCache() { cache().clear(); }

void SvgDocument::render(cairo_t* cr) const {
  if (!ok_) return;
  if (!handle_) {
    PerfLog::Section timed("svg");
    handle_ = build(file_);
  }
  if (!handle_) {
    ok_ = false;  // said once; drawn as nothing from now on
    return;
  }
  RsvgRectangle viewport{0, 0, size_.width, size_.height};
  GError* err = nullptr;
  if (!rsvg_handle_render_document(handle_, cr, &viewport, &err)) {
    trace("svg: cannot draw " + path_ + ": " + (err ? err->message : "unknown error"));
    if (err) g_error_free(err);
  }
}

}  // namespace platform
