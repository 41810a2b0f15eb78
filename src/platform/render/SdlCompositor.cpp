// Drawing through an SDL_Renderer: a graphics chip's, or SDL's own software renderer.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/Compositor.h"
#include "platform/render/DrawRecord.h"
#include "platform/render/RasterWorker.h"
#include "platform/system/DebugLog.h"

namespace platform {

// Turns the canvas's rectangles, each with a transform, into SDL calls, and writes the same calls
// down in a DrawRecord when one is set. A textured copy is reduced here to a destination box, an
// angle, a pivot and an optional vertical flip; both the drawing and its record take their numbers
// from this result. Fills take another path: upright ones become plain rectangles, the others two
// triangles. Clips and clears are rounded to whole pixels first, while copies and fills keep their
// fractions. Textures are SDL textures behind an opaque pointer type, so they go back through
// destroy on the same compositor.
SdlCopy sdlCopyOf(const Rect& local, const Transform& world) {
  SdlCopy c;
  const double sx = std::hypot(world.a, world.b);
  // A width scale of nearly zero would be divided by below, so the copy is returned as
  // constructed.
  if (sx < 1e-12) return c;
  const double sy = (world.a * world.d - world.b * world.c) / sx;  // negative when mirrored
  const double degrees = std::atan2(world.b, world.a) * 180.0 / 3.14159265358979323846;
  const Point o = world.apply({local.x, local.y});
  c.w = static_cast<float>(local.width * sx);
  c.h = static_cast<float>(local.height * std::abs(sy));
  // A sideways flip comes out as a vertical flip plus a half turn. With a = -1, d = 1, a 10x4
  // rectangle at local 0,0 and o = (100, 50), the box is 100..110 by 46..50; turned 180 degrees
  // about (100, 50) it covers 90..100 by 50..54.
  c.mirrored = sy < 0;
  c.degrees = std::abs(degrees) < 1e-3 ? 0.0 : degrees;
  // SDL turns the copy about the centre (relative to the destination) after flipping the
  // texture inside it. Turning about the local origin keeps it at o; a mirrored copy lies above
  // o before turning.
  c.x = static_cast<float>(o.x);
  c.y = static_cast<float>(c.mirrored ? o.y - c.h : o.y);
  c.cx = 0;
  c.cy = c.mirrored ? c.h : 0.0f;
  return c;
}

void recordCopy(DrawRecord& rec, const void* id, const Rect& local, const Transform& world, std::uint8_t a,
                Color tint, bool blend) {
  const SdlCopy c = sdlCopyOf(local, world);
  if (!c.turned()) {
    rec.copy(id, tint.r, tint.g, tint.b, a, blend, c.x, c.y, c.w, c.h);
    return;
  }
  rec.copyEx(id, tint.r, tint.g, tint.b, a, blend, c.x, c.y, c.w, c.h, c.degrees, c.cx, c.cy,
             c.mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

namespace {

// Scales and mirrorings pass, but a quarter turn doesn't, as its b and c are not zero.
bool axisAligned(const Transform& t) { return std::abs(t.b) < 1e-9 && std::abs(t.c) < 1e-9; }

// The corners go round the rectangle in order, which the triangle indices in fill rely on.
void quadOf(const Rect& local, const Transform& world, Color c, std::uint8_t a, SDL_Vertex v[4]) {
  const Point p[4] = {world.apply({local.x, local.y}), world.apply({local.right(), local.y}),
                      world.apply({local.right(), local.bottom()}), world.apply({local.x, local.bottom()})};
  for (int i = 0; i < 4; ++i) {
    v[i].position = {static_cast<float>(p[i].x), static_cast<float>(p[i].y)};
    v[i].color = {c.r, c.g, c.b, a};
    v[i].tex_coord = {0, 0};
  }
}

}  // namespace

void recordFill(DrawRecord& rec, const Rect& local, const Transform& world, Color c, std::uint8_t a) {
  if (axisAligned(world)) {
    const Rect r = world.mapRect(local);
    rec.fill(c.r, c.g, c.b, a, a != 255, float(r.x), float(r.y), float(r.width), float(r.height));
    return;
  }
  SDL_Vertex v[4];
  quadOf(local, world, c, a, v);
  const float xy[8] = {v[0].position.x, v[0].position.y, v[1].position.x, v[1].position.y,
                       v[2].position.x, v[2].position.y, v[3].position.x, v[3].position.y};
  rec.quad(c.r, c.g, c.b, a, xy);
}

namespace {

class SdlCompositor final : public Compositor {
 public:
  explicit SdlCompositor(SDL_Renderer* r) : r_(r) {}

  // SDL's blend mode multiplies the colour by alpha itself; premultiplied pixels would come out
  // too dark.
  bool wantsStraight() const override { return true; }

  // Returns null, after a trace line, when SDL can't make the texture. The opaque flag isn't kept,
  // since blending is chosen at each copy.
  Texture* create(int w, int h, std::uint32_t* px, bool opaque) override {
    SDL_Texture* tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) {
      trace("render: cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " texture: " + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    auto* t = reinterpret_cast<Texture*>(tex);
    update(t, px, opaque);
    return t;
  }
  // Replaces the whole texture: px must hold its full width times height, with no padding between
  // rows.
  void update(Texture* t, std::uint32_t* px, bool) override {
    SDL_Texture* tex = sdl(t);
    int w = 0, h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    SDL_UpdateTexture(tex, nullptr, px, w * 4);
    if (rec_) rec_->upload(tex, w, h, px, w * 4);
  }
  void destroy(Texture* t) override {
    if (!t) return;
    // Recorded while the texture still exists, because a later one may get the same address.
    if (rec_) rec_->destroyed(t);
    SDL_DestroyTexture(sdl(t));
  }

  void setClip(const Rect* c) override {
    if (!c) {
      SDL_RenderSetClipRect(r_, nullptr);
      if (rec_) rec_->clip(nullptr);
      return;
    }
    const SDL_Rect r = whole(*c);
    SDL_RenderSetClipRect(r_, &r);
    if (rec_) rec_->clip(&r);
  }
  void clear(const Rect& area) override {
    const SDL_Rect r = whole(area);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderFillRect(r_, &r);
    if (rec_) rec_->fill(0, 0, 0, 255, false, float(r.x), float(r.y), float(r.w), float(r.h));
  }
  void fill(const Rect& local, const Transform& world, Color c, std::uint8_t a) override {
    if (rec_) recordFill(*rec_, local, world, c, a);
    if (axisAligned(world)) {
      const Rect r = world.mapRect(local);
      SDL_SetRenderDrawBlendMode(r_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, a);
      SDL_FRect fr{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                   static_cast<float>(r.height)};
      SDL_RenderFillRectF(r_, &fr);
      return;
    }
    SDL_Vertex v[4];
    quadOf(local, world, c, a, v);
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    // Untextured geometry uses the renderer's draw blend mode, which a clear or opaque fill may
    // have left at none.
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
  }
  void copy(Texture* t, int, int, const Rect& local, const Transform& world, std::uint8_t a, Color tint,
            bool blend) override {
    SDL_Texture* tex = sdl(t);
    // Tint, alpha and blend mode stay with the texture, so each copy sets all three again.
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, a);
    SDL_SetTextureBlendMode(tex, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (rec_) recordCopy(*rec_, t, local, world, a, tint, blend);
    const SdlCopy c = sdlCopyOf(local, world);
    SDL_FRect dst{c.x, c.y, c.w, c.h};
    if (!c.turned()) {
      SDL_RenderCopyF(r_, tex, nullptr, &dst);
      return;
    }
    SDL_FPoint centre{c.cx, c.cy};
    SDL_RenderCopyExF(r_, tex, nullptr, &dst, c.degrees, &centre, c.mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  }
  void flush() override { SDL_RenderFlush(r_); }

 private:
  static SDL_Texture* sdl(Texture* t) { return reinterpret_cast<SDL_Texture*>(t); }
  // Rounds the edges, not the size, so that areas sharing an edge still meet: x 10.4 with width
  // 5.2 becomes 10..16, and a neighbour starting at 15.6 starts at 16.
  static SDL_Rect whole(const Rect& c) {
    const int x0 = static_cast<int>(std::lround(c.x)), y0 = static_cast<int>(std::lround(c.y));
    const int x1 = static_cast<int>(std::lround(c.right())), y1 = static_cast<int>(std::lround(c.bottom()));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }

  // Not owned: it must outlive the compositor and its textures.
  SDL_Renderer* r_;
};

}  // namespace

std::unique_ptr<Compositor> makeSdlCompositor(SDL_Renderer* renderer) {
  return std::make_unique<SdlCompositor>(renderer);
}

}  // namespace platform
