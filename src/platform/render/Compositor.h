#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/Geometry.h"

struct SDL_Renderer;

namespace platform {

class DrawRecord;

// Where SdlCanvas puts its pixels: a handful of operations on a persistent target.
//
// Two kinds. `makeSdlCompositor` draws through an SDL_Renderer (a graphics chip, or SDL's
// software renderer); `makePixmanCompositor` composes on the processor with pixman straight into
// a block of 32-bit pixels (the window's own surface, or the headless frame), which costs a
// fraction of SDL's software blitters for the same copies: a whole-screen fade is a few
// milliseconds instead of tens.
//
// Textures are made from cairo's premultiplied pixels; a compositor that wants straight alpha
// converts them itself (`wantsStraight`: the raster worker does that on its own thread).
class Compositor {
 public:
  struct Texture;  // the compositor's own; only ever handled through a pointer

  virtual ~Compositor() = default;

  // Whether textures are made from straight-alpha pixels (else premultiplied, as cairo gives).
  virtual bool wantsStraight() const = 0;
  // A texture of `px` (w*h pixels, in the form above; may be changed in place). Null on failure.
  virtual Texture* create(int w, int h, std::uint32_t* px, bool opaque) = 0;
  // The same, taking the pixels over (no copy where the compositor keeps them as they are).
  virtual Texture* adopt(int w, int h, std::vector<std::uint32_t>&& px, bool opaque) {
    return create(w, h, px.data(), opaque);
  }
  // New pixels of the same size for a texture.
  virtual void update(Texture* t, std::uint32_t* px, bool opaque) = 0;
  virtual void destroy(Texture* t) = 0;

  // Every draw below is limited to this rectangle of whole pixels (null: the whole output).
  virtual void setClip(const Rect* r) = 0;
  // Opaque black over the rectangle.
  virtual void clear(const Rect& r) = 0;
  // A filled rectangle, `local` mapped by `world`; `a` is 0-255.
  virtual void fill(const Rect& local, const Transform& world, Color c, std::uint8_t a) = 0;
  // The texture of size w x h covering `local`, mapped by `world`, with alpha `a` (0-255) and
  // `tint` multiplied in; `blend` false is a plain copy (opaque art at full alpha, not turned).
  virtual void copy(Texture* t, int w, int h, const Rect& local, const Transform& world, std::uint8_t a, Color tint,
                    bool blend) = 0;
  // Whatever was queued is on the target.
  virtual void flush() {}
  // How many threads composed what the last flush put on the target, each a band of rows.
  virtual int bands() const { return 1; }

  // Layers: pictures of the output's size, each holding part of a frame, so that later frames
  // can draw that part with one copy (see SdlCanvas). Null where none are kept; a layer goes
  // with destroy().
  virtual Texture* newLayer() { return nullptr; }
  // The frame as drawn so far, into the layer (laid back later with a plain copy).
  virtual void snapshot(Texture* layer) { (void)layer; }
  // Everything drawn from now until endLayer() goes into the layer, a new one (transparent).
  virtual void beginLayer(Texture* layer) { (void)layer; }
  // Back to the output, the layer laid over `area` (inside the clip). The benchmarks' record
  // has what went into the layer as drawn on the output, and the layer's pixels from here on.
  virtual void endLayer(const Rect& area) { (void)area; }
  // The layer over `area` (whole pixels, inside the clip): copied when it is a snapshot, else
  // laid over what is there.
  virtual void drawLayer(Texture* layer, const Rect& area, bool snapshot) {
    (void)layer;
    (void)area;
    (void)snapshot;
  }
  // Benchmarks: every operation written down, in SDL's terms (null: none).
  void setRecord(DrawRecord* record) { rec_ = record; }

 protected:
  DrawRecord* rec_ = nullptr;
};

std::unique_ptr<Compositor> makeSdlCompositor(SDL_Renderer* renderer);

// A copy as SDL draws it: the destination rectangle, turned by `degrees` about `cx, cy`
// (relative to it) after a vertical flip when mirrored. Null degrees and no flip: a plain copy.
struct SdlCopy {
  float x = 0, y = 0, w = 0, h = 0;
  double degrees = 0;
  float cx = 0, cy = 0;
  bool mirrored = false;
  bool turned() const { return mirrored || degrees != 0; }
};
SdlCopy sdlCopyOf(const Rect& local, const Transform& world);
// Writes the copy into the benchmarks' record.
void recordCopy(DrawRecord& rec, const void* id, const Rect& local, const Transform& world, std::uint8_t a,
                Color tint, bool blend);
void recordFill(DrawRecord& rec, const Rect& local, const Transform& world, Color c, std::uint8_t a);

// Pixels a pixman compositor draws on: 32 bits each, 0xAARRGGBB or 0xXXRRGGBB, `pitch` bytes a
// row; the memory stays the caller's and must outlive the compositor (or the next retarget).
struct PixelTarget {
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;
  bool alpha = true;  // the top byte is kept at 255 (else it is left undefined)
};
class PixmanCompositor : public Compositor {
 public:
  // Draws on other pixels from now on (the window's surface is made again after a resize).
  virtual void retarget(const PixelTarget& target) = 0;
};
std::unique_ptr<PixmanCompositor> makePixmanCompositor(const PixelTarget& target);

}  // namespace platform
