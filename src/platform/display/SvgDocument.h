#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/display/Geometry.h"

typedef struct _RsvgHandle RsvgHandle;
typedef struct _cairo cairo_t;

namespace platform {

// A parsed SVG file. Loaded once per path and shared (see load()).
class SvgDocument {
 public:
  ~SvgDocument();
  // Looks the path up under the art folder (Assets::artDir()); cached. A missing or broken file
  // gives a document that draws nothing and says so in the debug log.
  static std::shared_ptr<const SvgDocument> load(const std::string& artPath);
  static void clearCache();

  const std::string& path() const { return path_; }
  // The file it was read from, and whether it holds text (set with the system's fonts).
  const std::filesystem::path& file() const { return file_; }
  bool hasText() const { return hasText_; }
  // Whether it uses filters (blurs): those make it several times slower to rasterise.
  bool hasFilter() const { return hasFilter_; }
  Size size() const { return size_; }
  bool ok() const { return ok_; }
  // Unique for every document ever loaded (raster caches key on it).
  std::uint64_t id() const { return id_; }
  // Draws at the current cairo transform, in the document's own units. The drawing itself is
  // built at the first call: loading reads only what the loop needs beforehand (the size, whether
  // it has text or filters), and most drawings are rasterised by the raster worker from the file.
  void render(cairo_t* cr) const;

  // How many threads the SVG library may use for filters (blurs, the soft shadows), unless the
  // environment (RAYON_NUM_THREADS) says already. Left alone it starts one per core, which spin
  // while they wait: on 15 cores six times the processor time for a slower result. Call at the
  // very start of main(), before any other thread exists (it sets an environment variable).
  static constexpr int kFilterThreads = 2;
  static void limitFilterThreads();

 private:
  SvgDocument() = default;
  std::string path_;
  std::filesystem::path file_;
  bool hasText_ = false;
  bool hasFilter_ = false;
  Size size_;
  mutable bool ok_ = false;
  mutable RsvgHandle* handle_ = nullptr;  // built at the first render()
  std::uint64_t id_ = 0;
};

}  // namespace platform
