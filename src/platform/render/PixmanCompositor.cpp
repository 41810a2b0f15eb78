// Composing on the processor with pixman, straight into the pixels of the frame.
#include <SDL_rect.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/render/Compositor.h"
#include "platform/render/DrawRecord.h"
#include "platform/render/RasterWorker.h"
#include "platform/render/TurnedCopy.h"
#include "platform/system/DebugLog.h"

namespace platform {

struct Compositor::Texture {
  pixman_image_t* image = nullptr;
  std::vector<std::uint32_t> bits;
  int w = 0, h = 0;
  // Its mirror images (left to right, top to bottom, both), made when first drawn mirrored: a
  // mirrored copy through a transform is filtered, twenty times the cost of a plain copy.
  std::unique_ptr<Texture> mirrored[3];
};

namespace {

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  Box cut(const Box& o) const { return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)}; }
};

// The pixels an area touches at all.
Box touched(const Rect& r) {
  return {int(std::floor(r.x + 1e-6)), int(std::floor(r.y + 1e-6)), int(std::ceil(r.right() - 1e-6)),
          int(std::ceil(r.bottom() - 1e-6))};
}
// The whole pixels of an area given in whole pixels (or near enough).
Box rounded(const Rect& r) {
  return {int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.right())), int(std::lround(r.bottom()))};
}

pixman_color_t premultiplied(Color c, std::uint8_t a) {
  auto ch = [a](std::uint8_t v) { return static_cast<std::uint16_t>((unsigned(v) * a + 127) / 255 * 257); };
  return {ch(c.r), ch(c.g), ch(c.b), static_cast<std::uint16_t>(a * 257)};
}

bool axisAligned(const Transform& t) { return std::abs(t.b) < 1e-9 && std::abs(t.c) < 1e-9; }

// Nothing is written into the benchmarks' record while it lives.
struct RecordPaused {
  explicit RecordPaused(DrawRecord*& rec) : rec_(rec), saved_(rec) { rec = nullptr; }
  ~RecordPaused() { rec_ = saved_; }
  DrawRecord*& rec_;
  DrawRecord* saved_;
};

class Pixman final : public PixmanCompositor {
 public:
  explicit Pixman(const PixelTarget& t) { retarget(t); }
  ~Pixman() override {
    if (frame_) pixman_image_unref(frame_);
    if (scratch_) pixman_image_unref(scratch_);
  }

  void retarget(const PixelTarget& t) override {
    if (drawingInto_) {
      target_ = frame_;
      drawingInto_ = nullptr;
    }
    if (frame_) pixman_image_unref(frame_);
    frame_ = pixman_image_create_bits(t.alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, t.width, t.height, t.pixels,
                                      t.pitch);
    target_ = frame_;
    if (!frame_) trace("render: pixman cannot draw on a " + std::to_string(t.width) + "x" + std::to_string(t.height) +
                        " frame");
    bounds_ = {0, 0, t.width, t.height};
    clip_ = bounds_;
  }

  Texture* newLayer() override {
    if (!target_ || bounds_.empty()) return nullptr;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(bounds_.x1) * static_cast<std::size_t>(bounds_.y1));
    RecordPaused quiet(rec_);  // the record learns a layer's pixels once drawn
    return adopt(bounds_.x1, bounds_.y1, std::move(px), false);
  }
  void snapshot(Texture* layer) override {
    if (!layer || !frame_) return;
    pixman_image_composite32(PIXMAN_OP_SRC, frame_, nullptr, layer->image, 0, 0, 0, 0, 0, 0, layer->w, layer->h);
    if (rec_) rec_->upload(layer, layer->w, layer->h, layer->bits.data(), layer->w * 4);
  }
  void beginLayer(Texture* layer) override {
    if (!layer || target_ != frame_) return;
    target_ = layer->image;  // a new layer: transparent already
    drawingInto_ = layer;
  }
  void endLayer(const Rect& area) override {
    if (!drawingInto_) return;
    target_ = frame_;
    lay(*drawingInto_, area, false);
    // The record replays what went into the layer as drawn on the frame; its pixels, straight,
    // are what it draws the layer with from now on.
    if (rec_) {
      std::vector<std::uint32_t> straight = drawingInto_->bits;
      straightenForUpload(straight.data(), drawingInto_->w, drawingInto_->h);
      rec_->upload(drawingInto_, drawingInto_->w, drawingInto_->h, straight.data(), drawingInto_->w * 4);
    }
    drawingInto_ = nullptr;
  }
  void drawLayer(Texture* layer, const Rect& area, bool snapshot) override {
    if (!layer || !target_) return;
    if (rec_) recordCopy(*rec_, layer, {0, 0, double(layer->w), double(layer->h)}, Transform{}, 255, Color{}, !snapshot);
    lay(*layer, area, snapshot);
  }

  bool wantsStraight() const override { return false; }

  Texture* create(int w, int h, std::uint32_t* px, bool opaque) override {
    return adopt(w, h, std::vector<std::uint32_t>(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h)),
                 opaque);
  }
  Texture* adopt(int w, int h, std::vector<std::uint32_t>&& px, bool opaque) override {
    auto* t = new Texture;
    t->w = w;
    t->h = h;
    t->bits = std::move(px);
    t->image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, t->bits.data(), w * 4);
    if (!t->image) {
      delete t;
      trace("render: cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " picture");
      return nullptr;
    }
    pixman_image_set_filter(t->image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    if (rec_) rec_->upload(t, w, h, t->bits.data(), w * 4);
    (void)opaque;
    return t;
  }
  void update(Texture* t, std::uint32_t* px, bool) override {
    std::memcpy(t->bits.data(), px, t->bits.size() * 4);
    dropMirrors(*t);
    if (rec_) rec_->upload(t, t->w, t->h, px, t->w * 4);
  }
  void destroy(Texture* t) override {
    if (!t) return;
    if (rec_) rec_->destroyed(t);
    dropMirrors(*t);
    pixman_image_unref(t->image);
    delete t;
  }

  void setClip(const Rect* c) override {
    clip_ = c ? rounded(*c).cut(bounds_) : bounds_;
    if (rec_) {
      if (!c) {
        rec_->clip(nullptr);
      } else {
        const SDL_Rect r{clip_.x0, clip_.y0, std::max(0, clip_.x1 - clip_.x0), std::max(0, clip_.y1 - clip_.y0)};
        rec_->clip(&r);
      }
    }
  }
  void clear(const Rect& area) override {
    const Box b = rounded(area).cut(clip_);
    if (rec_) rec_->fill(0, 0, 0, 255, false, float(b.x0), float(b.y0), float(b.x1 - b.x0), float(b.y1 - b.y0));
    if (b.empty() || !target_) return;
    const pixman_color_t black{0, 0, 0, 0xFFFF};
    fillBox(PIXMAN_OP_SRC, black, b);
  }
  void fill(const Rect& local, const Transform& world, Color c, std::uint8_t a) override {
    if (rec_) recordFill(*rec_, local, world, c, a);
    if (!target_ || a == 0) return;
    const pixman_color_t colour = premultiplied(c, a);
    if (axisAligned(world)) {
      const Box b = rounded(world.mapRect(local)).cut(clip_);
      if (!b.empty()) fillBox(a == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, colour, b);
      return;
    }
    // A turned rectangle: two triangles, smoothed at their edges, inside the clip.
    const Box b = touched(world.mapRect(local)).cut(clip_);
    if (b.empty()) return;
    const Point p[4] = {world.apply({local.x, local.y}), world.apply({local.right(), local.y}),
                        world.apply({local.right(), local.bottom()}), world.apply({local.x, local.bottom()})};
    auto fx = [](double v) { return pixman_double_to_fixed(v); };
    pixman_triangle_t tris[2] = {
        {{fx(p[0].x), fx(p[0].y)}, {fx(p[1].x), fx(p[1].y)}, {fx(p[2].x), fx(p[2].y)}},
        {{fx(p[0].x), fx(p[0].y)}, {fx(p[2].x), fx(p[2].y)}, {fx(p[3].x), fx(p[3].y)}},
    };
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    withClip(b, [&] { pixman_composite_triangles(PIXMAN_OP_OVER, solid, target_, PIXMAN_a8, 0, 0, 0, 0, 2, tris); });
    pixman_image_unref(solid);
  }
  void copy(Texture* t, int w, int h, const Rect& local, const Transform& world, std::uint8_t a, Color tint,
            bool blend) override {
    if (rec_) recordCopy(*rec_, t, local, world, a, tint, blend);
    if (!target_ || !t || a == 0) return;
    const bool tinted = !(tint == Color{});
    const double sx = std::hypot(world.a, world.b);
    const Rect area = world.mapRect(local);
    // The common case: drawn at its own size and not turned: a copy of whole pixels (of its mirror
    // image when mirrored).
    const bool plain = axisAligned(world) && std::abs(area.width - w) < 0.5 && std::abs(area.height - h) < 0.5;
    if (plain && (world.a < 0 || world.d < 0)) {
      t = mirrorOf(*t, world.a < 0, world.d < 0);
      if (!t) return;
    }
    Box b;
    int sx0 = 0, sy0 = 0;  // where the box starts in the texture (plain copies)
    if (plain) {
      const int dx = int(std::lround(area.x)), dy = int(std::lround(area.y));
      b = Box{dx, dy, dx + w, dy + h}.cut(clip_);
      sx0 = b.x0 - dx;
      sy0 = b.y0 - dy;
      pixman_image_set_transform(t->image, nullptr);
    } else {
      if (sx < 1e-12) return;
      b = touched(area).cut(clip_);
      // Texture pixels -> local units -> the output; pixman wants the way back.
      const Transform toOutput = world * Transform{local.width / w, 0, 0, local.height / h, local.x, local.y};
      const Transform back = toOutput.inverted();
      if (!tinted && !axisAligned(world)) {
        // Turned: drawn by our own loop, which pixman has no fast path for.
        if (b.empty()) return;
        const PixelsView to{pixman_image_get_data(target_), pixman_image_get_width(target_),
                            pixman_image_get_height(target_), pixman_image_get_stride(target_) / 4};
        drawTurned({t->bits.data(), t->w, t->h, t->w}, to, b.x0, b.y0, b.x1, b.y1,
                   {back.a, back.b, back.c, back.d, back.tx, back.ty}, a);
        return;
      }
      pixman_f_transform f{};
      f.m[0][0] = back.a;
      f.m[0][1] = back.c;
      f.m[0][2] = back.tx;
      f.m[1][0] = back.b;
      f.m[1][1] = back.d;
      f.m[1][2] = back.ty;
      f.m[2][2] = 1;
      pixman_transform_t fixed{};
      pixman_transform_from_pixman_f_transform(&fixed, &f);
      pixman_image_set_transform(t->image, &fixed);
      sx0 = b.x0;
      sy0 = b.y0;
      blend = true;  // the edges of a stretched or turned copy are part covered
    }
    if (b.empty()) return;
    const int bw = b.x1 - b.x0, bh = b.y1 - b.y0;
    if (!tinted) {
      pixman_image_t* mask = nullptr;
      if (a != 255) {
        const pixman_color_t m{0, 0, 0, static_cast<std::uint16_t>(a * 257)};
        mask = pixman_image_create_solid_fill(&m);
      }
      pixman_image_composite32(blend ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, t->image, mask, target_, sx0, sy0, 0, 0, b.x0,
                               b.y0, bw, bh);
      if (mask) pixman_image_unref(mask);
      return;
    }
    // Tinted: each colour multiplied (and the alpha applied) into a scratch picture first, then
    // laid over the frame.
    pixman_image_t* s = scratch(bw, bh);
    if (!s) return;
    const pixman_color_t m = premultiplied(tint, a);
    pixman_image_t* mask = pixman_image_create_solid_fill(&m);
    pixman_image_set_component_alpha(mask, 1);
    pixman_image_composite32(PIXMAN_OP_SRC, t->image, mask, s, sx0, sy0, 0, 0, 0, 0, bw, bh);
    pixman_image_unref(mask);
    pixman_image_composite32(blend ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, s, nullptr, target_, 0, 0, 0, 0, b.x0, b.y0, bw,
                             bh);
  }

 private:
  // A layer over the area of the output it covers, inside the clip: copied, or laid over.
  void lay(const Texture& layer, const Rect& area, bool copied) {
    const Box b = rounded(area).cut(clip_);
    if (b.empty() || !target_) return;
    pixman_image_composite32(copied ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, layer.image, nullptr, target_, b.x0, b.y0, 0, 0,
                             b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  }
  static void dropMirrors(Texture& t) {
    for (auto& m : t.mirrored)
      if (m) {
        pixman_image_unref(m->image);
        m.reset();
      }
  }
  // The texture mirrored left to right and/or top to bottom (made once, kept with it).
  static Texture* mirrorOf(Texture& t, bool acrossX, bool acrossY) {
    std::unique_ptr<Texture>& m = t.mirrored[(acrossX ? 1 : 0) + (acrossY ? 2 : 0) - 1];
    if (m) return m.get();
    auto twin = std::make_unique<Texture>();
    twin->w = t.w;
    twin->h = t.h;
    twin->bits.resize(t.bits.size());
    const std::size_t w = static_cast<std::size_t>(t.w);
    for (std::size_t y = 0; y < static_cast<std::size_t>(t.h); ++y) {
      const std::uint32_t* from = t.bits.data() + y * w;
      std::uint32_t* to = twin->bits.data() + (acrossY ? static_cast<std::size_t>(t.h) - 1 - y : y) * w;
      if (acrossX)
        std::reverse_copy(from, from + w, to);
      else
        std::copy(from, from + w, to);
    }
    twin->image = pixman_image_create_bits(PIXMAN_a8r8g8b8, t.w, t.h, twin->bits.data(), t.w * 4);
    if (!twin->image) return nullptr;
    m = std::move(twin);
    return m.get();
  }
  void fillBox(pixman_op_t op, const pixman_color_t& c, const Box& b) {
    const pixman_rectangle16_t r{static_cast<std::int16_t>(b.x0), static_cast<std::int16_t>(b.y0),
                                 static_cast<std::uint16_t>(b.x1 - b.x0), static_cast<std::uint16_t>(b.y1 - b.y0)};
    pixman_image_fill_rectangles(op, target_, &c, 1, &r);
  }
  template <typename F>
  void withClip(const Box& b, F&& draw) {
    pixman_region32_t region;
    pixman_region32_init_rect(&region, b.x0, b.y0, unsigned(b.x1 - b.x0), unsigned(b.y1 - b.y0));
    pixman_image_set_clip_region32(target_, &region);
    draw();
    pixman_image_set_clip_region32(target_, nullptr);
    pixman_region32_fini(&region);
  }
  // A picture at least w x h, kept for the next tinted copy; its top-left w x h is used.
  pixman_image_t* scratch(int w, int h) {
    if (!scratch_ || scratchW_ < w || scratchH_ < h) {
      if (scratch_) pixman_image_unref(scratch_);
      scratchW_ = std::max(w, scratchW_);
      scratchH_ = std::max(h, scratchH_);
      scratchBits_.assign(static_cast<std::size_t>(scratchW_) * static_cast<std::size_t>(scratchH_), 0);
      scratch_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, scratchW_, scratchH_, scratchBits_.data(), scratchW_ * 4);
    }
    return scratch_;
  }

  pixman_image_t* frame_ = nullptr;   // the output
  pixman_image_t* target_ = nullptr;  // what is drawn on: the output, or a layer being drawn
  Texture* drawingInto_ = nullptr;
  Box bounds_, clip_;
  pixman_image_t* scratch_ = nullptr;
  std::vector<std::uint32_t> scratchBits_;
  int scratchW_ = 0, scratchH_ = 0;
};

}  // namespace

std::unique_ptr<PixmanCompositor> makePixmanCompositor(const PixelTarget& target) {
  return std::make_unique<Pixman>(target);
}

}  // namespace platform
