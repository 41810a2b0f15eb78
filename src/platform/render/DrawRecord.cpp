/*
 * Turns drawing calls into two files that grow in step: text lines in call order, and raw pixels
 * that those lines point into by byte offset. An upload ties a texture's address to a number,
 * later draws look that number up, and dropping the texture ends the tie, so an upload has to come
 * before the draws that use it. Both files go through stdio buffers and are complete once the
 * destructor has closed them.
 */
#include "platform/render/DrawRecord.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>

#include "platform/system/DebugLog.h"

namespace platform {
namespace {
std::int64_t nowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

std::unique_ptr<DrawRecord> DrawRecord::fromEnvironment() {
  const char* dir = std::getenv("VI_PERF_RECORD");
  if (!dir || !*dir) return nullptr;
  // With `ec` a failed creation does not throw; an unusable folder shows up below as a file that
  // did not open.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<DrawRecord> r(new DrawRecord(dir));
  if (!r->draws_ || !r->pixels_) {
    trace(std::string("render: cannot record the draws into ") + dir);
    return nullptr;
  }
  trace(std::string("render: recording every draw into ") + dir);
  return r;
}

// The writing methods use both files unchecked; fromEnvironment() hands out a record only when
// both opened.
DrawRecord::DrawRecord(const std::filesystem::path& dir) {
  draws_ = std::fopen((dir / "draws.txt").c_str(), "w");
  pixels_ = std::fopen((dir / "pixels.bin").c_str(), "wb");
}

DrawRecord::~DrawRecord() {
  if (draws_) std::fclose(draws_);
  if (pixels_) std::fclose(pixels_);
}

std::uint64_t DrawRecord::idOf(const void* tex) {
  auto it = ids_.find(tex);
  // Ids start at 1, so 0 marks a texture not uploaded or already dropped.
  return it == ids_.end() ? 0 : it->second;
}

void DrawRecord::upload(const void* tex, int w, int h, const void* pixels, int pitch) {
  // A known texture keeps its id, and its new line points at the new pixels.
  auto [it, made] = ids_.try_emplace(tex, nextId_);
  if (made) ++nextId_;
  std::fprintf(draws_, "U %llu %d %d %llu\n", static_cast<unsigned long long>(it->second), w, h,
               static_cast<unsigned long long>(offset_));
  // Row by row, leaving out padding: at w = 100 and pitch = 512, each row writes 400 bytes.
  for (int y = 0; y < h; ++y)
    std::fwrite(static_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch, 4,
                static_cast<std::size_t>(w), pixels_);
  offset_ += static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4;
}

void DrawRecord::destroyed(const void* tex) {
  auto it = ids_.find(tex);
  if (it == ids_.end()) return;
  std::fprintf(draws_, "X %llu\n", static_cast<unsigned long long>(it->second));
  // A later texture may get the same address and must then take a new id.
  ids_.erase(it);
}

void DrawRecord::frameBegins() {
  const std::int64_t now = nowUs();
  // Negative until the first frame, which is therefore written as 0.
  if (start_ < 0) start_ = now;
  std::fprintf(draws_, "F %lld\n", static_cast<long long>(now - start_));
}

void DrawRecord::clip(const SDL_Rect* r) {
  if (!r) std::fputs("C -\n", draws_);
  else std::fprintf(draws_, "C %d %d %d %d\n", r->x, r->y, r->w, r->h);
}

void DrawRecord::fill(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, bool blend, float x, float y,
                      float w, float h) {
  std::fprintf(draws_, "R %u %u %u %u %d %.3f %.3f %.3f %.3f\n", r, g, b, a, blend ? 1 : 0, x, y, w, h);
}

void DrawRecord::copy(const void* tex, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, bool blend,
                      float x, float y, float w, float h) {
  std::fprintf(draws_, "D %llu %u %u %u %u %d %.3f %.3f %.3f %.3f\n", static_cast<unsigned long long>(idOf(tex)), r, g,
               b, a, blend ? 1 : 0, x, y, w, h);
}

void DrawRecord::copyEx(const void* tex, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, bool blend,
                        float x, float y, float w, float h, double degrees, float cx, float cy, int flip) {
  std::fprintf(draws_, "E %llu %u %u %u %u %d %.3f %.3f %.3f %.3f %.4f %.3f %.3f %d\n",
               static_cast<unsigned long long>(idOf(tex)), r, g, b, a, blend ? 1 : 0, x, y, w, h, degrees, cx, cy,
               flip);
}

void DrawRecord::quad(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, const float xy[8]) {
  std::fprintf(draws_, "G %u %u %u %u %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", r, g, b, a, xy[0], xy[1], xy[2], xy[3],
               xy[4], xy[5], xy[6], xy[7]);
}

void DrawRecord::shown(int x, int y, int w, int h) { std::fprintf(draws_, "P %d %d %d %d\n", x, y, w, h); }

void DrawRecord::frameShown() { std::fputs("S\n", draws_); }

}  // namespace platform
