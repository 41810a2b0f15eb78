#include "platform/display/SvgDocument.h"

#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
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
    return {vb.width * sw, vb.height * sh};
  }
  return {};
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
  } else {
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_file(file.c_str(), &err);
    if (!h) {
      trace("svg: cannot read " + file.string() + ": " + (err ? err->message : "unknown error"));
      if (err) g_error_free(err);
    } else {
      rsvg_handle_set_dpi(h, 96.0);
      const Size s = intrinsicSize(h);
      if (s.width <= 0 || s.height <= 0 || !std::isfinite(s.width) || !std::isfinite(s.height)) {
        trace("svg: no usable size in " + file.string());
        g_object_unref(h);
      } else {
        doc->handle_ = h;
        doc->size_ = s;
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        doc->hasText_ = bytes.find("<text") != std::string::npos;
        doc->hasFilter_ = bytes.find("<filter") != std::string::npos;
      }
    }
  }
  c.emplace(file.string(), doc);
  return doc;
}

void SvgDocument::clearCache() { cache().clear(); }

void SvgDocument::render(cairo_t* cr) const {
  if (!handle_) return;
  RsvgRectangle viewport{0, 0, size_.width, size_.height};
  GError* err = nullptr;
  if (!rsvg_handle_render_document(handle_, cr, &viewport, &err)) {
    trace("svg: cannot draw " + path_ + ": " + (err ? err->message : "unknown error"));
    if (err) g_error_free(err);
  }
}

}  // namespace platform
