#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_map>

struct SDL_Rect;

namespace platform {

// For the benchmarks: every call the canvas makes on SDL, written down so that a bare SDL
// program can draw the same textures the same way and say what drawing alone costs
// (bench/bare_sdl.cpp, `replay`). On with VI_PERF_RECORD=DIR; off, the canvas never makes one.
//
// DIR/draws.txt holds one call a line; DIR/pixels.bin the uploaded pixels (straight ARGB, each
// upload w*h*4 bytes at its offset):
//   U id w h offset                     a texture made (id new) or filled again (id known)
//   X id                                a texture dropped
//   F at_us                             a frame begins (microseconds since the first frame)
//   C x y w h | C -                     clip rectangle, or none
//   R r g b a blend x y w h             filled rectangle (floats); blend 0 none, 1 blend
//   D id r g b a blend x y w h          texture copy (colour and alpha mod, destination)
//   E id r g b a blend x y w h deg cx cy flip      turned or mirrored copy
//   G r g b a x0 y0 x1 y1 x2 y2 x3 y3   a filled quadrilateral (two triangles)
//   P x y w h                           a rectangle of the frame shown in the window
//   S                                   the frame is shown
class DrawRecord {
 public:
  // Null unless VI_PERF_RECORD names a folder that could be made.
  static std::unique_ptr<DrawRecord> fromEnvironment();
  ~DrawRecord();
  DrawRecord(const DrawRecord&) = delete;
  DrawRecord& operator=(const DrawRecord&) = delete;

  void upload(const void* tex, int w, int h, const void* pixels, int pitch);
  void destroyed(const void* tex);
  void frameBegins();
  void clip(const SDL_Rect* r);
  void fill(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, bool blend, float x, float y, float w,
            float h);
  void copy(const void* tex, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, bool blend, float x,
            float y, float w, float h);
  void copyEx(const void* tex, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, bool blend, float x,
              float y, float w, float h, double degrees, float cx, float cy, int flip);
  void quad(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, const float xy[8]);
  void shown(int x, int y, int w, int h);
  void frameShown();

 private:
  explicit DrawRecord(const std::filesystem::path& dir);
  std::uint64_t idOf(const void* tex);

  std::FILE* draws_ = nullptr;
  std::FILE* pixels_ = nullptr;
  std::uint64_t offset_ = 0;
  std::uint64_t nextId_ = 1;
  std::unordered_map<const void*, std::uint64_t> ids_;
  std::int64_t start_ = -1;
};

}  // namespace platform
