// Composing on the processor with pixman, straight into the pixels of the frame.
//
// Every draw is queued with the box of target pixels it touches and composed at flush() (or
// before a texture it reads changes or goes). A frame with enough pixels to draw is split into
// bands of rows, composed at once by a few helper threads and the loop's own: every pixel
// depends only on the draws over it, in order, so each band comes out as it would drawn alone,
// and the frame is the same to the bit however it is split. Small frames (the clock bar, a
// button) are composed on the loop thread alone, where waking helpers would cost more than it
// saves.
#include <SDL_rect.h>
#include <pixman.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/Compositor.h"
#include "platform/render/DrawRecord.h"
#include "platform/render/RasterWorker.h"
#include "platform/render/TurnedCopy.h"
#include "platform/system/DebugLog.h"
#include "platform/system/PerfLog.h"

namespace platform {

struct Compositor::Texture {
  std::vector<std::uint32_t> bits;
  int w = 0, h = 0;
  bool layer = false;  // made by newLayer()
  bool stale = false;  // a layer on pixels used before, not cleared yet
  // Its mirror images (left to right, top to bottom, both), made when first drawn mirrored: a
  // mirrored copy through a transform is filtered, twenty times the cost of a plain copy.
  std::unique_ptr<Texture> mirrored[3];
};

namespace {

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  Box cut(const Box& o) const { return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)}; }
  double area() const { return empty() ? 0.0 : double(x1 - x0) * double(y1 - y0); }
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

// Pixels drawn on: the frame, or a layer.
struct Surface {
  std::uint32_t* bits = nullptr;
  int w = 0, h = 0, stride = 0;  // stride in bytes
  pixman_format_code_t format = PIXMAN_a8r8g8b8;
  bool operator==(const Surface& o) const { return bits == o.bits; }
};

// What one band's composing holds: its rows, and pixman images of its own (an image's clip and
// transform are state, so no two threads share one).
class Band {
 public:
  Band() = default;
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;
  ~Band() {
    release();
    if (scratch_) pixman_image_unref(scratch_);
  }

  Box rows;

  // This band's image over the pixels of a surface, made once a flush.
  pixman_image_t* on(const Surface& s) {
    for (auto& [surface, image] : images_)
      if (surface == s) return image;
    pixman_image_t* image = pixman_image_create_bits(s.format, s.w, s.h, s.bits, s.stride);
    images_.emplace_back(s, image);
    return image;
  }
  // An image of the texture's pixels for one draw (unref it after), filtered as copies are.
  static pixman_image_t* source(const Compositor::Texture& t) {
    pixman_image_t* image =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, t.w, t.h, const_cast<std::uint32_t*>(t.bits.data()), t.w * 4);
    if (image) pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    return image;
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
  void release() {
    for (auto& [surface, image] : images_)
      if (image) pixman_image_unref(image);
    images_.clear();
  }

 private:
  std::vector<std::pair<Surface, pixman_image_t*>> images_;
  pixman_image_t* scratch_ = nullptr;
  std::vector<std::uint32_t> scratchBits_;
  int scratchW_ = 0, scratchH_ = 0;
};

// A queued draw: the target pixels it may touch, and how to draw the part of them in a band.
struct Draw {
  Box box;
  std::function<void(Band&, const Box&)> run;
};

// How many threads compose a big frame, the loop's own included: VI_COMPOSE_THREADS, else up to
// four of the machine's (past four the bands are too thin to gain more than the waking costs).
int composeThreads() {
  if (const char* v = std::getenv("VI_COMPOSE_THREADS")) {
    const int n = std::atoi(v);
    if (n >= 1) return std::min(n, 16);
  }
  unsigned cores = std::thread::hardware_concurrency();
#ifdef __linux__
  // The cores this process may run on (a container or `taskset` may give it fewer than the machine's).
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) cores = static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return static_cast<int>(std::clamp(cores, 1u, 4u));
}

// Threads that each compose one band of a frame while the loop composes the first, then wait for
// the next. Made when first wanted; they never touch anything between two frames.
class Helpers {
 public:
  explicit Helpers(int count) : bands_(static_cast<std::size_t>(count) + 1) {
    for (int i = 0; i < count; ++i) threads_.emplace_back([this, i] { serve(static_cast<std::size_t>(i) + 1); });
  }
  ~Helpers() {
    {
      std::lock_guard lock(m_);
      quit_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  std::size_t size() const { return bands_.size(); }
  Band& band(std::size_t i) { return bands_[i]; }

  // Runs work(band) for every band, the first on the calling thread; returns when all are done.
  void run(const std::function<void(Band&)>& work) {
    {
      std::lock_guard lock(m_);
      work_ = &work;
      pending_ = threads_.size();
      ++round_;
    }
    wake_.notify_all();
    work(bands_[0]);
    std::unique_lock lock(m_);
    done_.wait(lock, [&] { return pending_ == 0; });
    work_ = nullptr;
  }

 private:
  void serve(std::size_t index) {
    std::uint64_t seen = 0;
    for (;;) {
      const std::function<void(Band&)>* work = nullptr;
      {
        std::unique_lock lock(m_);
        wake_.wait(lock, [&] { return quit_ || round_ != seen; });
        if (quit_) return;
        seen = round_;
        work = work_;
      }
      const std::int64_t start = PerfLog::enabled() ? PerfLog::threadCpuUs() : 0;
      (*work)(bands_[index]);
      if (PerfLog::enabled()) PerfLog::addHelperCpu(PerfLog::threadCpuUs() - start);
      {
        std::lock_guard lock(m_);
        if (--pending_ == 0) done_.notify_one();
      }
    }
  }

  std::vector<Band> bands_;
  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable wake_, done_;
  const std::function<void(Band&)>* work_ = nullptr;
  std::size_t pending_ = 0;
  std::uint64_t round_ = 0;
  bool quit_ = false;
};

// Below this many pixels of draws a frame is composed on the loop thread alone.
constexpr double kSplitPixels = 160.0 * 1024.0;
// No band thinner than this many rows.
constexpr int kMinBandRows = 48;
// Layers' pixels are kept for reuse while no more than this many are held and spare at once (the
// canvas holds at most two), and for this many flushes after they were let go.
constexpr std::size_t kLayersKept = 2;
constexpr int kSpareFlushes = 30;

class Pixman final : public PixmanCompositor {
 public:
  explicit Pixman(const PixelTarget& t) : threads_(composeThreads()) { retarget(t); }
  ~Pixman() override { helpers_.reset(); }

  void retarget(const PixelTarget& t) override {
    flush();
    spares_.clear();  // the size of the old frame
    drawingInto_ = nullptr;
    frame_ = Surface{t.pixels, t.width, t.height, t.pitch, t.alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8};
    target_ = frame_;
    if (!t.pixels || t.width <= 0 || t.height <= 0)
      trace("render: pixman cannot draw on a " + std::to_string(t.width) + "x" + std::to_string(t.height) + " frame");
    bounds_ = {0, 0, t.width, t.height};
    clip_ = bounds_;
  }

  // A layer's pixels come from one let go before where there is one: a new block of a whole
  // frame costs the loop its page faults and clearing (8 MB at 1080x1920, 4-5 ms), where
  // clearing pixels already there is a banded fill.
  Texture* newLayer() override {
    if (!frame_.bits || bounds_.empty()) return nullptr;
    const std::size_t n = static_cast<std::size_t>(bounds_.x1) * static_cast<std::size_t>(bounds_.y1);
    const bool reused = !spares_.empty();
    std::vector<std::uint32_t> px;
    if (reused) {
      px = std::move(spares_.back());
      spares_.pop_back();
    } else {
      px.assign(n, 0);
    }
    RecordPaused quiet(rec_);  // the record learns a layer's pixels once drawn
    Texture* t = adopt(bounds_.x1, bounds_.y1, std::move(px), false);
    t->layer = true;
    t->stale = reused;
    ++layers_;
    return t;
  }
  void snapshot(Texture* layer) override {
    if (!layer || !frame_.bits) return;
    layer->stale = false;  // every pixel written
    const Surface from = frame_, into = surfaceOf(*layer);
    queue({0, 0, layer->w, layer->h}, [from, into](Band& band, const Box& b) {
      pixman_image_composite32(PIXMAN_OP_SRC, band.on(from), nullptr, band.on(into), b.x0, b.y0, 0, 0, b.x0, b.y0,
                               b.x1 - b.x0, b.y1 - b.y0);
    });
    if (rec_) {
      flush();
      rec_->upload(layer, layer->w, layer->h, layer->bits.data(), layer->w * 4);
    }
  }
  void beginLayer(Texture* layer) override {
    if (!layer || drawingInto_) return;
    target_ = surfaceOf(*layer);
    drawingInto_ = layer;
    if (layer->stale) {  // a new layer is transparent
      layer->stale = false;
      fillBox(PIXMAN_OP_SRC, pixman_color_t{0, 0, 0, 0}, {0, 0, layer->w, layer->h});
    }
  }
  void endLayer(const Rect& area) override {
    if (!drawingInto_) return;
    target_ = frame_;
    lay(*drawingInto_, area, false);
    // The record replays what went into the layer as drawn on the frame; its pixels, straight,
    // are what it draws the layer with from now on.
    if (rec_) {
      flush();
      std::vector<std::uint32_t> straight = drawingInto_->bits;
      straightenForUpload(straight.data(), drawingInto_->w, drawingInto_->h);
      rec_->upload(drawingInto_, drawingInto_->w, drawingInto_->h, straight.data(), drawingInto_->w * 4);
    }
    drawingInto_ = nullptr;
  }
  void drawLayer(Texture* layer, const Rect& area, bool snapshot) override {
    if (!layer || !target_.bits) return;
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
    if (rec_) rec_->upload(t, w, h, t->bits.data(), w * 4);
    (void)opaque;
    return t;
  }
  void update(Texture* t, std::uint32_t* px, bool) override {
    flush();  // what is queued draws the pixels it had
    std::memcpy(t->bits.data(), px, t->bits.size() * 4);
    dropMirrors(*t);
    if (rec_) rec_->upload(t, t->w, t->h, px, t->w * 4);
  }
  void destroy(Texture* t) override {
    if (!t) return;
    flush();
    if (rec_) rec_->destroyed(t);
    if (t->layer) {
      --layers_;
      // Kept for the next layer, as long as no more are held than layers were at once.
      if (t->w == bounds_.x1 && t->h == bounds_.y1 && layers_ + spares_.size() < kLayersKept) {
        spares_.push_back(std::move(t->bits));
        idleFlushes_ = 0;
      }
    }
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
    if (b.empty() || !target_.bits) return;
    fillBox(PIXMAN_OP_SRC, pixman_color_t{0, 0, 0, 0xFFFF}, b);
  }
  void fill(const Rect& local, const Transform& world, Color c, std::uint8_t a) override {
    if (rec_) recordFill(*rec_, local, world, c, a);
    if (!target_.bits || a == 0) return;
    const pixman_color_t colour = premultiplied(c, a);
    if (axisAligned(world)) {
      const Box b = rounded(world.mapRect(local)).cut(clip_);
      if (!b.empty()) fillBox(a == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, colour, b);
      return;
    }
    // A turned rectangle: two triangles, smoothed at their edges, inside the clip.
    const Box box = touched(world.mapRect(local)).cut(clip_);
    if (box.empty()) return;
    const Point p[4] = {world.apply({local.x, local.y}), world.apply({local.right(), local.y}),
                        world.apply({local.right(), local.bottom()}), world.apply({local.x, local.bottom()})};
    auto fx = [](double v) { return pixman_double_to_fixed(v); };
    const std::array<pixman_triangle_t, 2> tris{{
        {{fx(p[0].x), fx(p[0].y)}, {fx(p[1].x), fx(p[1].y)}, {fx(p[2].x), fx(p[2].y)}},
        {{fx(p[0].x), fx(p[0].y)}, {fx(p[2].x), fx(p[2].y)}, {fx(p[3].x), fx(p[3].y)}},
    }};
    const Surface into = target_;
    queue(box, [into, colour, tris](Band& band, const Box& b) {
      pixman_image_t* target = band.on(into);
      pixman_region32_t region;
      pixman_region32_init_rect(&region, b.x0, b.y0, unsigned(b.x1 - b.x0), unsigned(b.y1 - b.y0));
      pixman_image_set_clip_region32(target, &region);
      pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
      pixman_composite_triangles(PIXMAN_OP_OVER, solid, target, PIXMAN_a8, 0, 0, 0, 0, 2, tris.data());
      pixman_image_unref(solid);
      pixman_image_set_clip_region32(target, nullptr);
      pixman_region32_fini(&region);
    });
  }
  void copy(Texture* t, int w, int h, const Rect& local, const Transform& world, std::uint8_t a, Color tint,
            bool blend) override {
    if (rec_) recordCopy(*rec_, t, local, world, a, tint, blend);
    if (!target_.bits || !t || a == 0) return;
    const bool tinted = !(tint == Color{});
    const double sx = std::hypot(world.a, world.b);
    const Rect area = world.mapRect(local);
    const Surface into = target_;
    // The common case: drawn at its own size and not turned: a copy of whole pixels (of its mirror
    // image when mirrored).
    const bool plain = axisAligned(world) && std::abs(area.width - w) < 0.5 && std::abs(area.height - h) < 0.5;
    if (plain && (world.a < 0 || world.d < 0)) {
      t = mirrorOf(*t, world.a < 0, world.d < 0);
      if (!t) return;
    }
    const Texture* from = t;
    Box box;
    int dx = 0, dy = 0;  // where the texture's top-left lands (plain copies)
    bool transformed = false;
    pixman_transform_t fixed{};
    if (plain) {
      dx = int(std::lround(area.x));
      dy = int(std::lround(area.y));
      box = Box{dx, dy, dx + w, dy + h}.cut(clip_);
    } else {
      if (sx < 1e-12) return;
      box = touched(area).cut(clip_);
      if (box.empty()) return;
      // Texture pixels -> local units -> the output; pixman wants the way back.
      const Transform toOutput = world * Transform{local.width / w, 0, 0, local.height / h, local.x, local.y};
      const Transform back = toOutput.inverted();
      if (!tinted && !axisAligned(world)) {
        // Turned: drawn by our own loop, which pixman has no fast path for.
        const BackMap map{back.a, back.b, back.c, back.d, back.tx, back.ty};
        queue(box, [from, into, map, a](Band&, const Box& b) {
          const PixelsView to{into.bits, into.w, into.h, into.stride / 4};
          drawTurned({const_cast<std::uint32_t*>(from->bits.data()), from->w, from->h, from->w}, to, b.x0, b.y0, b.x1,
                     b.y1, map, a);
        });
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
      pixman_transform_from_pixman_f_transform(&fixed, &f);
      transformed = true;
      blend = true;  // the edges of a stretched or turned copy are part covered
    }
    if (box.empty()) return;
    const pixman_op_t op = blend ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
    // Where the box's pixel (x, y) is read from: plain copies by offset, others through the
    // transform, given in the target's own coordinates.
    queue(box, [=](Band& band, const Box& b) {
      pixman_image_t* src = Band::source(*from);
      if (!src) return;
      if (transformed) pixman_image_set_transform(src, &fixed);
      const int sx0 = transformed ? b.x0 : b.x0 - dx, sy0 = transformed ? b.y0 : b.y0 - dy;
      const int bw = b.x1 - b.x0, bh = b.y1 - b.y0;
      pixman_image_t* target = band.on(into);
      if (!tinted) {
        pixman_image_t* mask = nullptr;
        if (a != 255) {
          const pixman_color_t m{0, 0, 0, static_cast<std::uint16_t>(a * 257)};
          mask = pixman_image_create_solid_fill(&m);
        }
        pixman_image_composite32(op, src, mask, target, sx0, sy0, 0, 0, b.x0, b.y0, bw, bh);
        if (mask) pixman_image_unref(mask);
      } else if (pixman_image_t* s = band.scratch(bw, bh)) {
        // Tinted: each colour multiplied (and the alpha applied) into a scratch picture first,
        // then laid over the frame.
        const pixman_color_t m = premultiplied(tint, a);
        pixman_image_t* mask = pixman_image_create_solid_fill(&m);
        pixman_image_set_component_alpha(mask, 1);
        pixman_image_composite32(PIXMAN_OP_SRC, src, mask, s, sx0, sy0, 0, 0, 0, 0, bw, bh);
        pixman_image_unref(mask);
        pixman_image_composite32(op, s, nullptr, target, 0, 0, 0, 0, b.x0, b.y0, bw, bh);
      }
      pixman_image_unref(src);
    });
  }

  void flush() override {
    if (draws_.empty()) return;
    Box rows = draws_.front().box;
    double pixels = 0;
    for (const Draw& d : draws_) {
      rows.y0 = std::min(rows.y0, d.box.y0);
      rows.y1 = std::max(rows.y1, d.box.y1);
      pixels += d.box.area();
    }
    const int height = rows.y1 - rows.y0;
    const int split = pixels < kSplitPixels ? 1 : std::min(threads_, std::max(1, height / kMinBandRows));
    auto compose = [this](Band& band) {
      for (const Draw& d : draws_) {
        const Box b = d.box.cut(band.rows);
        if (!b.empty()) d.run(band, b);
      }
      band.release();
    };
    if (split <= 1) {
      alone_.rows = {bounds_.x0, rows.y0, bounds_.x1, rows.y1};
      compose(alone_);
    } else {
      if (!helpers_) helpers_ = std::make_unique<Helpers>(threads_ - 1);
      // Bands of about the same number of draw pixels each (a busy top and a still bottom get
      // bands of different heights); helpers past the split get none.
      std::vector<double> perRow(static_cast<std::size_t>(height) + 1, 0.0);
      for (const Draw& d : draws_) {
        perRow[static_cast<std::size_t>(d.box.y0 - rows.y0)] += d.box.x1 - d.box.x0;
        perRow[static_cast<std::size_t>(d.box.y1 - rows.y0)] -= d.box.x1 - d.box.x0;
      }
      int y = rows.y0;
      double sum = 0, width = 0;
      for (std::size_t i = 0; i < helpers_->size(); ++i) {
        int end = y;
        if (i + 1 >= static_cast<std::size_t>(split)) {
          end = i + 1 == static_cast<std::size_t>(split) ? rows.y1 : y;
        } else {
          const double share = pixels * double(i + 1) / split;
          while (end < rows.y1 && (sum < share || end - y < kMinBandRows)) {
            width += perRow[static_cast<std::size_t>(end - rows.y0)];
            sum += width;
            ++end;
          }
        }
        helpers_->band(i).rows = {bounds_.x0, y, bounds_.x1, end};
        y = end;
      }
      helpers_->run(compose);
    }
    draws_.clear();
    bands_ = split;
    // Pixels kept for layers go once no layer has wanted them for a while.
    if (!spares_.empty() && ++idleFlushes_ > kSpareFlushes) spares_.clear();
  }
  int bands() const override { return bands_; }

 private:
  static Surface surfaceOf(const Texture& t) {
    return Surface{const_cast<std::uint32_t*>(t.bits.data()), t.w, t.h, t.w * 4, PIXMAN_a8r8g8b8};
  }

  void queue(const Box& box, std::function<void(Band&, const Box&)> run) {
    if (box.empty()) return;
    draws_.push_back({box, std::move(run)});
  }
  // A layer over the area of the output it covers, inside the clip: copied, or laid over.
  void lay(const Texture& layer, const Rect& area, bool copied) {
    const Box box = rounded(area).cut(clip_);
    if (box.empty() || !target_.bits) return;
    // Pixel for pixel, as a snapshot is taken: through the band's own image of the layer.
    const Surface from = surfaceOf(layer), into = target_;
    queue(box, [from, into, copied](Band& band, const Box& b) {
      pixman_image_composite32(copied ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, band.on(from), nullptr, band.on(into), b.x0, b.y0,
                               0, 0, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    });
  }
  static void dropMirrors(Texture& t) {
    for (auto& m : t.mirrored) m.reset();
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
    m = std::move(twin);
    return m.get();
  }
  void fillBox(pixman_op_t op, const pixman_color_t& c, const Box& box) {
    const Surface into = target_;
    queue(box, [into, op, c](Band& band, const Box& b) {
      const pixman_rectangle16_t r{static_cast<std::int16_t>(b.x0), static_cast<std::int16_t>(b.y0),
                                   static_cast<std::uint16_t>(b.x1 - b.x0), static_cast<std::uint16_t>(b.y1 - b.y0)};
      pixman_image_fill_rectangles(op, band.on(into), &c, 1, &r);
    });
  }

  Surface frame_;   // the output
  Surface target_;  // what is drawn on: the output, or a layer being drawn
  Texture* drawingInto_ = nullptr;
  Box bounds_, clip_;
  std::vector<Draw> draws_;
  const int threads_;
  int bands_ = 1;
  // Layers' pixels let go, for the next layers.
  std::vector<std::vector<std::uint32_t>> spares_;
  std::size_t layers_ = 0;  // layers alive
  int idleFlushes_ = 0;     // flushes since a layer's pixels were last let go
  Band alone_;  // the loop thread's, composing a frame by itself
  std::unique_ptr<Helpers> helpers_;
};

}  // namespace

std::unique_ptr<PixmanCompositor> makePixmanCompositor(const PixelTarget& target) {
  return std::make_unique<Pixman>(target);
}

}  // namespace platform
