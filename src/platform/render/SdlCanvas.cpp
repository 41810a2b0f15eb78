#include "platform/render/SdlCanvas.h"

#include <SDL.h>
#include <cairo.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <optional>
#include <unordered_set>

#include "platform/display/Container.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/display/SvgDocument.h"
#include "platform/display/Symbol.h"
#include "platform/display/TextField.h"
#include "platform/display/TextLayout.h"
#include "platform/render/DrawRecord.h"
#include "platform/system/DebugLog.h"
#include "platform/system/PerfLog.h"

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Textures not drawn for this many frames are dropped (a few seconds at the display rate).
constexpr std::uint64_t kKeepFrames = 180;
constexpr std::uint64_t kSweepEvery = 30;
// The textures kept, in bytes: this many whole frames of the output (the screens on show and
// those prepared behind a loader fit), and never less than the floor.
constexpr double kFramesKept = 16;
constexpr std::size_t kMinBytes = 24u << 20;
// An object whose on-screen size keeps changing (a scale tween, a pulsing button) is drawn
// from the texture of the nearest size, stretched, and rasterised afresh only once its size
// has held for this many frames, or at once when the stretch would show (beyond these ratios).
constexpr int kSettleFrames = 4;
constexpr double kMaxStretchUp = 1.5, kMaxStretchDown = 0.5;
// Time per frame that re-rasterising for a new size may take (art with filters is slow);
// the rest waits for later frames. Art that has no texture at all is always rasterised.
constexpr double kRescaleBudgetMs = 6.0;
// Costly art (drawings with filters, the soft shadows, and anything of a third of a phone's
// screen or more) takes 5-40 ms to rasterise: it is not dropped for being out of sight a while,
// only when memory runs short, and then after the cheap art, since drawing it again would stall
// the frame it comes back in. Texts are cheap at any size (1-2 ms).
constexpr long kCostlyPixels = 250'000;
// A still run of the order of drawing is worth a layer (a picture of the whole output, and its
// copy each frame) when it holds this many objects, and then this many copies at least; and the
// canvas keeps at most so many layers.
constexpr std::uint32_t kLayerMinObjects = 8;
constexpr std::uint64_t kLayerMinCalls = 8;
constexpr std::size_t kMaxLayers = 2;
bool costlyArt(const SvgDocument& doc, int w, int h) { return doc.hasFilter() || long(w) * h >= kCostlyPixels; }

// A transform taken apart into a scale and a turn. A skew has no place here and is lost.
struct Decomposed {
  double sx, sy;  // sy is negative for a mirrored transform
  double degrees;
};

// The x axis gives the turn and its own scale, and the determinant divided by that scale gives the
// other one with its sign. For a=0, b=2, c=-3, d=0: sx is 2, the determinant 6, sy 3, and the turn
// 90 degrees.
Decomposed decompose(const Transform& t) {
  const double sx = std::hypot(t.a, t.b);
  // A collapsed x axis would mean dividing by zero. The zeros returned fail the size tests in the
  // drawing methods, so nothing is drawn.
  if (sx < 1e-12) return {0, 0, 0};
  const double det = t.a * t.d - t.b * t.c;
  return {sx, det / sx, std::atan2(t.b, t.a) * 180.0 / kPi};
}

// Whole pixels for a size on screen, at least 1 and at most what a texture can hold. With the
// nudge both 49.5 and 49.4999999 give 50.
int pixels(double v, int maxTexture) {
  // The nudge keeps sizes that fall on a half pixel (49.5) from flipping between two rasters
  // with the rounding noise of a turning transform.
  const long n = std::lround(v + 1e-6);
  return static_cast<int>(std::clamp<long>(n, 1, maxTexture));
}

std::uint8_t alpha8(double a) { return static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255.0)); }

// Cairo gives premultiplied pixels; SDL blends straight alpha. Un-premultiply, then give the
// fully transparent pixels next to the drawing the colour of their neighbours, so that
// filtering (scaled or rotated copies) does not pull dark edges in from transparent black.
// Returns whether every pixel is opaque (then the copy needs no blending).
}  // namespace

// Works in place and in two passes, the second of which is skipped for a fully opaque picture. The
// colour spreads by exactly one pixel, since the filled pixels keep alpha 0 and so give nothing to
// their own neighbours.
bool straightenForUpload(std::uint32_t* px, int w, int h) {
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  bool opaque = true;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t p = px[i];
    const std::uint32_t a = p >> 24;
    if (a == 255) continue;
    opaque = false;
    if (a == 0) {
      px[i] = 0;
      continue;
    }
    // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128. The
    // cap holds a channel that is larger than its alpha to 8 bits, or it would spill into the next
    // channel.
    const std::uint32_t r = std::min<std::uint32_t>(255, (((p >> 16) & 0xFF) * 255 + a / 2) / a);
    const std::uint32_t g = std::min<std::uint32_t>(255, (((p >> 8) & 0xFF) * 255 + a / 2) / a);
    const std::uint32_t b = std::min<std::uint32_t>(255, ((p & 0xFF) * 255 + a / 2) / a);
    px[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
  if (opaque) return true;
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = px + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) {
      if (row[x] >> 24) continue;
      std::uint32_t r = 0, g = 0, b = 0, count = 0;
      auto take = [&](std::uint32_t q) {
        if (!(q >> 24)) return;  // transparent ones (even those filled in this pass) give nothing
        r += (q >> 16) & 0xFF;
        g += (q >> 8) & 0xFF;
        b += q & 0xFF;
        ++count;
      };
      if (x > 0) take(row[x - 1]);
      if (x + 1 < w) take(row[x + 1]);
      if (y > 0) take(row[x - w]);
      if (y + 1 < h) take(row[x + w]);
      // The top byte stays 0: the pixel remains invisible and its colour counts only when
      // filtering mixes it with its neighbours.
      if (count) row[x] = ((r / count) << 16) | ((g / count) << 8) | (b / count);
    }
  }
  return false;
}

bool allOpaque(const std::uint32_t* px, int w, int h) {
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  for (std::size_t i = 0; i < n; ++i)
    if ((px[i] >> 24) != 255) return false;
  return true;
}

namespace {

// Compares which object the tokens belong to without locking them, so it also works after that
// object has gone. An empty token, as in a fresh cache entry, matches no live one.
bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer) : SdlCanvas(makeSdlCompositor(renderer)) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    if (info.max_texture_width > 0) maxTexture_ = std::min(maxTexture_, info.max_texture_width);
    if (info.max_texture_height > 0) maxTexture_ = std::min(maxTexture_, info.max_texture_height);
  }
}

SdlCanvas::SdlCanvas(std::unique_ptr<Compositor> compositor) : c_(std::move(compositor)) {
  masks_.reserve(16);
  clips_.reserve(16);
}

SdlCanvas::~SdlCanvas() { dropTextures(); }

void SdlCanvas::destroyTexture(Compositor::Texture*& tex, int w, int h) {
  if (!tex) return;
  c_->destroy(tex);
  tex = nullptr;
  --textures_;
  bytes_ -= static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

void SdlCanvas::dropTextures() {
  forgetRuns();
  for (auto& [id, list] : symbols_)
    for (auto& s : list) destroyTexture(s.tex, s.w, s.h);
  for (auto& [o, e] : objects_) destroyTexture(e.tex, e.w, e.h);
  symbols_.clear();
  objects_.clear();
}

RenderStats SdlCanvas::stats() const {
  RenderStats s;
  s.frames = frame_;
  s.rasterised = rasterised_;
  s.drawCalls = drawCalls_;
  s.cachedTextures = textures_;
  s.cachedBytes = bytes_;
  s.damageRects = damage_.rects().size();
  s.damagedPixels = damage_.area();
  s.fullFrame = damage_.full();
  s.fromLayers = runsUsed_;
  s.layersMade = layersMade_;
  s.layersKept = layersKept_;
  s.layersHeld = runs_.size();
  s.bands = c_->bands();
  s.fontsWarmed = fontsWarmed_;
  return s;
}

bool SdlCanvas::renderStage(Stage& stage, int outputWidth, int outputHeight) {
  output_ = {0, 0, double(outputWidth), double(outputHeight)};
  const bool resized = output_.width != lastOutput_.width || output_.height != lastOutput_.height;
  const bool full = std::exchange(redrawAll_, false) || resized;
  lastOutput_ = output_;
  masks_.clear();
  collectMasks(stage);
  tracker_.collect(stage, output_, full, masks_, damage_);
  ChangeSpans changes = tracker_.changes();
  // Art that was drawn stretched is drawn again, until its size has settled. While other things
  // change, a frame drawn anyway counts towards its settling without drawing it again where it
  // would look the same (a big drawing growing under a tween would otherwise draw the whole
  // screen at every refresh between the steps of its timeline).
  const bool drawnAnyway = !damage_.empty() || !extra_.empty();
  for (const Pending& p : std::exchange(settling_, {})) {
    if (p.life.expired() || DamageTracker::painted(*p.object).empty()) continue;
    Seen* seen = nullptr;
    if (auto it = seen_.find(p.object); it != seen_.end() && sameOwner(it->second.life, p.object->lifeToken()))
      seen = &it->second;
    if (drawnAnyway && seen && seen->stable + 1 < kSettleFrames && seen->frame != frame_ + 1) {
      heldIn(*seen, frame_ + 1);  // this frame, about to be drawn
      settling_.push_back(p);
      continue;
    }
    damage_.add(DamageTracker::painted(*p.object));
    changes.object(DamageTracker::paintOrder(*p.object));
  }
  for (const Rect& r : std::exchange(extra_, {})) {
    damage_.add(r.intersected(output_));
    changes.all();  // drawn over from outside: nothing says what is still as it was
  }
  if (damage_.empty()) return false;
  if (!resizing_.empty()) takeFinishedRasters(std::chrono::milliseconds(2));
  planRuns(changes);
  lastChanges_ = std::move(changes);

  ++frame_;
  drawCalls_ = 0;
  rescaleMs_ = 0;
  runsUsed_ = 0;
  if (rec_) rec_->frameBegins();
  for (const Rect& r : damage_.rects()) {
    clips_.assign(1, r);
    applyClip();
    // What was there goes (or the layer of the frame's bottom comes back); everything that
    // reaches into the rectangle is drawn again, in order, each still run from its layer.
    nextRun_ = 0;
    skipUntil_ = 0;
    if (!runs_.empty() && runs_[0].bottom && !runs_[0].making) {
      drawRun(runs_[0]);
      nextRun_ = 1;
    } else {
      c_->clear(r);
    }
    walk(stage, Transform{}, 1.0, Color{});
    passRuns(ChangeSpans::kEnd);
  }
  // Runs drawn for the first time are kept if they hold enough to be worth their layer.
  for (std::size_t i = 0; i < runs_.size();) {
    Run& run = runs_[i];
    if (run.making && run.calls < kLayerMinCalls) {
      cheap_.push_back(run);
      dropRun(run);
      runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (run.making) ++layersKept_;
    run.making = false;
    ++i;
  }
  nextRun_ = 0;
  skipUntil_ = 0;
  clips_.assign(1, output_);
  c_->setClip(nullptr);
  c_->flush();

  maxBytes_ = std::max(kMinBytes, static_cast<std::size_t>(kFramesKept * output_.width * output_.height * 4));
  if (frame_ % kSweepEvery == 0 || bytes_ > maxBytes_) {
    touchShown(stage);
    evict();
  }
  return true;
}

void SdlCanvas::planRuns(const ChangeSpans& changes) {
  const auto& order = tracker_.drawOrder();
  const auto n = static_cast<std::uint32_t>(order.size());
  auto placeOf = [&](const DisplayObject* o, const std::weak_ptr<void>& life) -> std::optional<std::uint32_t> {
    if (!o) return n;  // the end
    if (life.expired()) return std::nullopt;
    const std::uint32_t k = DamageTracker::paintOrder(*o);
    if (k >= n || order[k] != o) return std::nullopt;  // not drawn this frame
    return k;
  };
  // Where a stretch lies this frame, if its ends are still drawn in order and nothing between
  // them changed.
  auto stillAt = [&](const Bounds& s) -> std::optional<std::pair<std::uint32_t, std::uint32_t>> {
    const auto a = placeOf(s.first, s.firstLife), b = placeOf(s.next, s.nextLife);
    if (!a || !b || *a >= *b || !changes.stillBetween(*a, *b)) return std::nullopt;
    return std::pair{*a, *b};
  };
  // A stretch found too cheap is tried again once something in it changes.
  std::erase_if(cheap_, [&](const Bounds& c) { return !stillAt(c); });
  // The runs that still hold: the same first and next objects, nothing changed between them.
  std::uint32_t reached = 0;
  for (std::size_t i = 0; i < runs_.size();) {
    Run& run = runs_[i];
    const auto at = stillAt(run);
    if (!at || at->first < reached || (run.bottom && at->first != 0)) {
      dropRun(run);
      runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    run.a = at->first;
    run.b = at->second;
    reached = run.b;
    ++i;
  }
  // New runs are drawn only in whole frames (a layer must hold all of its part of the frame),
  // out of the stretches still in this frame and the one before, apart from the runs kept.
  if (!damage_.full() || n == 0) return;
  ChangeSpans both = changes;
  both.add(lastChanges_);
  const auto stretches = both.stillStretches(n);
  // A run that now lies in a longer still stretch (what moved beside it has stopped) is drawn
  // again as the whole stretch.
  for (std::size_t i = 0; i < runs_.size();) {
    Run& run = runs_[i];
    const bool grown = std::any_of(stretches.begin(), stretches.end(), [&](const auto& s) {
      return s.first <= run.a && run.b <= s.second && s.second - s.first > run.b - run.a;
    });
    if (!grown) {
      ++i;
      continue;
    }
    dropRun(run);
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (runs_.size() >= kMaxLayers) return;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pieces;
  for (auto [a, b] : stretches) {
    for (const Run& run : runs_) {
      if (run.b <= a || run.a >= b) continue;
      if (run.a > a) pieces.push_back({a, run.a});
      a = std::max(a, run.b);
    }
    if (a < b) pieces.push_back({a, b});
  }
  std::erase_if(pieces, [&](const auto& p) {
    if (p.second - p.first < kLayerMinObjects) return true;
    return std::any_of(cheap_.begin(), cheap_.end(), [&](const Bounds& c) {
      return order[p.first] == c.first && (p.second < n ? order[p.second] == c.next : c.next == nullptr);
    });
  });
  // The longest first, as many as there are layers left, then back in order.
  std::sort(pieces.begin(), pieces.end(), [](const auto& x, const auto& y) { return x.second - x.first > y.second - y.first; });
  if (pieces.size() > kMaxLayers - runs_.size()) pieces.resize(kMaxLayers - runs_.size());
  for (const auto& [a, b] : pieces) {
    Compositor::Texture* layer = c_->newLayer();
    if (!layer) return;
    ++layersMade_;
    Run run;
    run.first = order[a];
    run.firstLife = run.first->lifeToken();
    if (b < n) {
      run.next = order[b];
      run.nextLife = run.next->lifeToken();
    }
    run.layer = layer;
    run.bottom = a == 0;
    run.a = a;
    run.b = b;
    run.making = true;
    runs_.insert(std::upper_bound(runs_.begin(), runs_.end(), a, [](std::uint32_t v, const Run& r) { return v < r.a; }),
                 std::move(run));
  }
}

void SdlCanvas::passRuns(std::uint32_t place) {
  while (nextRun_ < runs_.size()) {
    Run& run = runs_[nextRun_];
    if (!run.making) {
      if (place < run.a) return;
      drawRun(run);
      ++nextRun_;
      continue;
    }
    // Drawn this frame: what lies in it is drawn into its layer (the bottom run is the frame
    // itself, kept as it stands when the walk leaves it).
    if (!run.begun) {
      if (place < run.a) return;
      if (!run.bottom) c_->beginLayer(run.layer);
      run.begun = true;
      run.callsBefore = drawCalls_;
    }
    if (place < run.b) return;
    run.calls = drawCalls_ - run.callsBefore;
    if (run.bottom) {
      c_->snapshot(run.layer);
    } else {
      c_->setClip(&clips_.front());
      c_->endLayer(clips_.front());
      applyClip();
    }
    ++nextRun_;
  }
}

void SdlCanvas::drawRun(Run& run) {
  // Laid over the whole rectangle being drawn, whatever clip the walk is inside.
  c_->setClip(&clips_.front());
  c_->drawLayer(run.layer, clips_.front(), run.bottom);
  applyClip();
  skipUntil_ = std::max(skipUntil_, run.b);
  ++runsUsed_;
}

void SdlCanvas::dropRun(Run& run) {
  if (run.layer) c_->destroy(run.layer);
  run.layer = nullptr;
}

void SdlCanvas::forgetRuns() {
  for (Run& run : runs_) dropRun(run);
  runs_.clear();
  cheap_.clear();
  nextRun_ = 0;
  skipUntil_ = 0;
}

// Puts the object on the list that the next renderStage adds to the damage. It is then drawn again
// and, if it is still stretched, comes back here, until a raster of the right size is made. The
// token is kept along with the pointer so that an object that has died is passed over.
void SdlCanvas::settleLater(const DisplayObject& o) {
  if (dry_) return;
  // An object drawn in several rectangles of one frame is listed once.
  for (const Pending& p : settling_)
    if (p.object == &o) return;
  settling_.push_back({o.lifeToken(), const_cast<DisplayObject*>(&o)});
}

void SdlCanvas::touchShown(Stage& stage) {
  std::unordered_set<Compositor::Texture*> used;
  DamageTracker::forEachShown(stage, [&](DisplayObject& o) {
    const auto life = o.lifeToken();
    if (auto it = seen_.find(&o); it != seen_.end() && sameOwner(it->second.life, life)) {
      it->second.frame = frame_;
      if (it->second.symbol) used.insert(it->second.symbol);
    }
    if (auto it = objects_.find(&o); it != objects_.end() && sameOwner(it->second.life, life))
      it->second.lastUsed = frame_;
  });
  for (auto& [id, list] : symbols_)
    for (auto& s : list)
      if (used.count(s.tex)) s.lastUsed = frame_;
}

// The subtree flattened, parents first: what `wanted` picks, to be queued.
template <typename Wanted>
std::vector<SdlCanvas::Pending> SdlCanvas::flatten(DisplayObject& root, Wanted&& wanted, bool soon, bool words) {
  std::vector<Pending> out;
  auto add = [&](auto& self, DisplayObject& o) -> void {
    if (wanted(o)) out.push_back({o.lifeToken(), &o, soon, words});
    if (Container* c = o.asContainer())
      for (const auto& ch : c->children()) self(self, *ch);
  };
  add(add, root);
  return out;
}

void SdlCanvas::prepareWords(DisplayObject& root) {
  // After the art queued (the queue is taken from its back), a field at a time.
  const auto fields = flatten(
      root,
      [](DisplayObject& o) {
        auto* text = dynamic_cast<TextField*>(&o);
        return text && text->markup().empty();
      },
      false, true);
  ahead_.insert(ahead_.begin(), fields.begin(), fields.end());
}

void SdlCanvas::prepareAhead(DisplayObject& root, bool soon) {
  // Rasterised in the order of drawing at their size when their turn comes (a screen about to
  // show before everything queued).
  const auto more = flatten(
      root, [](DisplayObject& o) { return !o.drawnArea().empty() || dynamic_cast<const Symbol*>(&o); }, soon,
      false);
  ahead_.insert(soon ? ahead_.end() : ahead_.begin(), more.rbegin(), more.rend());
}

void SdlCanvas::prepareSome(Duration budget) {
  // Once everything is queued, what the worker finishes is still to be taken, a budget at a
  // time; until it is, the screens are not ready and the driver keeps waking for them.
  if (!preparing()) return;
  const auto t0 = std::chrono::steady_clock::now();
  dry_ = true;
  if (clips_.empty()) clips_.push_back(output_);
  takeFinishedRasters(budget);
  // At least one object a call, however small the budget: one raster cannot be split. Drawings
  // go to the worker, which costs nothing here.
  const bool paced = budget != Duration::max();
  bool worked = false;
  while (!ahead_.empty()) {
    const Pending p = ahead_.back();
    const auto* field = p.words && !p.life.expired() ? static_cast<const TextField*>(p.object) : nullptr;
    // Fonts made ready cost a few milliseconds each: one a turn, alone. A field given words
    // meanwhile is drawn as any other.
    const bool warm = field && field->markup().empty();
    if (warm && paced && worked) break;
    ahead_.pop_back();
    if (p.life.expired()) continue;
    soonNow_ = p.soon;
    if (warm) {
      warmFonts(*field, p.object->worldTransform());
      if (paced) break;
      continue;
    }
    worked = true;
    if (auto* sym = dynamic_cast<const Symbol*>(p.object); sym && rasteriseElsewhere(*sym)) continue;
    p.object->draw(*this, p.object->worldTransform(), 1.0, Color{});
    if (budget != Duration::max() && std::chrono::steady_clock::now() - t0 >= budget) break;
  }
  dry_ = false;
  soonNow_ = false;
  // A batch is done: the worker's pictures have gone into textures, and their pages can go back.
  if (!preparing()) malloc_trim(0);
}

void SdlCanvas::finishPreparing() {
  while (!ahead_.empty()) prepareSome(Duration::max());
  worker_.waitIdle();
  takeFinishedRasters();
  malloc_trim(0);
}

bool SdlCanvas::resizeElsewhere(const SvgDocument& doc, int pw, int ph) {
  if (std::find(resizing_.begin(), resizing_.end(), doc.id()) != resizing_.end()) return true;  // one at a time
  if (worker_.pending(doc.id(), pw, ph)) return false;  // queued for a screen to come: drawn here
  submitRaster(doc, pw, ph);
  resizing_.push_back(doc.id());
  return true;
}

void SdlCanvas::submitRaster(const SvgDocument& doc, int pw, int ph) {
  const Size ds = doc.size();
  worker_.submit({doc.id(), doc.file(), ds.width, ds.height, pw, ph, c_->wantsStraight(), costlyArt(doc, pw, ph)});
}

bool SdlCanvas::rasteriseElsewhere(const Symbol& symbol) {
  const SvgDocument* doc = symbol.document();
  // Art that sets text goes too: the worker's text has a font map of its own (Pango's default
  // map is one per thread) over the same fonts.
  if (!doc || !doc->ok()) return false;
  const Decomposed d = decompose(symbol.worldTransform());
  const Size ds = doc->size();
  if (ds.width * d.sx < 0.25 || ds.height * std::abs(d.sy) < 0.25) return true;
  const int pw = pixels(ds.width * d.sx, maxTexture_), ph = pixels(ds.height * std::abs(d.sy), maxTexture_);
  if (auto it = symbols_.find(doc->id()); it != symbols_.end())
    for (auto& s : it->second)
      if (s.w == pw && s.h == ph) {
        if (soonNow_ && s.lastUsed != frame_) {  // kept now over what is prepared for later
          s.prepared = true;
          s.preparedAt = 0;
        }
        return true;
      }
  if (soonNow_) soonJobs_.push_back({doc->id(), pw, ph});
  if (!worker_.pending(doc->id(), pw, ph)) submitRaster(*doc, pw, ph);
  return true;
}

void SdlCanvas::takeFinishedRasters(Duration budget) {
  PerfLog::Section timed("raster");
  for (auto& r : worker_.takeFinished()) uploads_.push_back(std::move(r));
  const auto t0 = std::chrono::steady_clock::now();
  while (!uploads_.empty() && (budget == Duration::max() || std::chrono::steady_clock::now() - t0 < budget)) {
    RasterWorker::Result r = std::move(uploads_.front());
    uploads_.erase(uploads_.begin());
    const auto asked = std::find_if(soonJobs_.begin(), soonJobs_.end(), [&](const Job& j) {
      return j.doc == r.job.doc && j.w == r.job.w && j.h == r.job.h;
    });
    const bool soon = asked != soonJobs_.end();
    if (soon) soonJobs_.erase(asked);
    const auto resized = std::find(resizing_.begin(), resizing_.end(), r.job.doc);
    const bool forNow = resized != resizing_.end();  // a new size of art on screen
    if (forNow) resizing_.erase(resized);
    if (!r.ok) continue;
    auto& list = symbols_[r.job.doc];
    bool have = false;
    for (const auto& s : list) have = have || (s.w == r.job.w && s.h == r.job.h);
    if (have) continue;  // drawn here meanwhile
    Compositor::Texture* tex = c_->adopt(r.job.w, r.job.h, std::move(r.pixels), r.opaque);
    if (!tex) continue;
    ++textures_;
    bytes_ += static_cast<std::size_t>(r.job.w) * static_cast<std::size_t>(r.job.h) * 4;
    ++rasterised_;
    SymbolRaster raster{r.job.w, r.job.h, tex, frame_, r.opaque};
    raster.prepared = !forNow;
    raster.preparedAt = soon ? 0 : ++preparedSeq_;
    raster.costly = r.job.costly;
    list.push_back(raster);
  }
}

void SdlCanvas::prepare(DisplayObject& root) {
  dry_ = true;
  if (clips_.empty()) clips_.push_back(output_);
  // Starts from the parent's place on the stage, so that the rasters get the size they will have
  // when shown.
  const Transform parent = root.parent() ? root.parent()->worldTransform() : Transform{};
  prepareWalk(root, parent);
  dry_ = false;
}

// Unlike walk, this asks nothing about visibility, alpha, masks or clips, so a hidden subtree is
// rasterised as well.
void SdlCanvas::prepareWalk(DisplayObject& o, const Transform& parentWorld) {
  const Transform world = parentWorld * o.localTransform();
  o.draw(*this, world, 1.0, Color{});
  if (Container* c = o.asContainer())
    for (const auto& ch : c->children()) prepareWalk(*ch, world);
}

void SdlCanvas::collectMasks(const DisplayObject& o) {
  if (const DisplayObject* m = o.mask()) {
    // One mask may serve several objects and is listed once.
    if (std::find(masks_.begin(), masks_.end(), m) == masks_.end()) masks_.push_back(m);
  }
  if (const Container* c = o.asContainer())
    for (const auto& ch : c->children()) collectMasks(*ch);
}

bool SdlCanvas::isMask(const DisplayObject* o) const {
  return std::find(masks_.begin(), masks_.end(), o) != masks_.end();
}

void SdlCanvas::walk(DisplayObject& o, const Transform& parentWorld, double alpha, Color tint) {
  if (!o.visible() || !o.onTimeline()) return;
  // A mask shapes what it masks and is not drawn itself.
  if (!masks_.empty() && isMask(&o)) return;
  const double a = alpha * std::clamp(o.alpha(), 0.0, 1.0);
  if (a < 0.5 / 255.0) return;
  const Transform world = parentWorld * o.localTransform();
  const Color t = tint.multiplied(o.tint());
  // Nothing of it reaches into the rectangle being drawn (the tracker has just recorded where
  // everything is).
  if (!dry_ && DamageTracker::painted(o).intersected(clips_.back()).empty()) return;
  const std::uint32_t order = DamageTracker::paintOrder(o);
  if (!dry_) passRuns(order);
  const DisplayObject* mask = o.mask();
  if (mask) pushClip(mask->worldBounds());
  if (!clips_.back().empty()) {
    // What lies in a run drawn from its layer is only walked, for the places of what follows.
    if (dry_ || order >= skipUntil_) o.draw(*this, world, a, t);
    if (Container* c = o.asContainer())
      for (const auto& ch : c->children()) walk(*ch, world, a, t);
  }
  if (mask) popClip();
}

// Narrows the clip: the new one lies inside the one below it. With a clip from 0 to 100, a mask
// from 50 to 200 leaves 50 to 100.
void SdlCanvas::pushClip(const Rect& stageRect) {
  Rect c = clips_.back().intersected(stageRect);
  if (c.empty()) c.width = c.height = 0;
  clips_.push_back(c);
  applyClip();
}

void SdlCanvas::popClip() {
  // The bottom entry stays, because other methods read the top of the stack without testing for an
  // empty one.
  if (clips_.size() > 1) clips_.pop_back();
  applyClip();
}

void SdlCanvas::applyClip() {
  const Rect& c = clips_.back();
  if (c.empty()) return;  // nothing is drawn under an empty clip (see culled())
  c_->setClip(&c);
}

bool SdlCanvas::culled(const Rect& local, const Transform& world) const {
  if (dry_) return false;  // what is off screen now may slide in
  const Rect& clip = clips_.back();
  // Needed because applyClip leaves SDL's earlier clip in force when the new one is empty; without
  // this test art would be drawn under that older clip.
  if (clip.empty()) return true;
  return world.mapRect(local).intersected(clip).empty();
}

void SdlCanvas::drawTexture(Compositor::Texture* tex, int w, int h, bool opaque, const Rect& local,
                            const Transform& world, double alpha, Color tint) {
  const Decomposed d = decompose(world);
  if (dry_ || d.sx == 0 || d.sy == 0) return;
  const std::uint8_t a = alpha8(alpha);
  // Opaque art drawn opaque is a plain copy; turned, its corners must still blend.
  const bool copy = opaque && a == 255 && std::abs(d.degrees) < 1e-3;
  ++drawCalls_;
  c_->copy(tex, w, h, local, world, a, tint, !copy);
}

// Gives a cairo context that draws into scratch_. All rasters share that buffer, so one must be
// closed with endRaster before the next is begun.
cairo_t* SdlCanvas::beginRaster(int w, int h) {
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (scratch_.size() < n) scratch_.resize(n);  // grows to the largest raster, then stays
  // The buffer still holds the previous raster, and cairo draws over what is there.
  std::memset(scratch_.data(), 0, n * 4);
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(scratch_.data()),
                                                           CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_t* cr = cairo_create(s);
  // The context keeps its own reference, so the surface lives until endRaster destroys the
  // context.
  cairo_surface_destroy(s);
  return cr;
}

Compositor::Texture* SdlCanvas::endRaster(cairo_t* cr, int w, int h, Compositor::Texture* reuse, bool* opaque) {
  cairo_surface_flush(cairo_get_target(cr));
  cairo_destroy(cr);
  *opaque = c_->wantsStraight() ? straightenForUpload(scratch_.data(), w, h) : allOpaque(scratch_.data(), w, h);
  if (reuse) {
    c_->update(reuse, scratch_.data(), *opaque);
    ++rasterised_;
    return reuse;
  }
  return makeTexture(w, h, scratch_.data(), *opaque);
}

Compositor::Texture* SdlCanvas::makeTexture(int w, int h, std::uint32_t* px, bool opaque) {
  Compositor::Texture* tex = c_->create(w, h, px, opaque);
  if (!tex) return nullptr;
  ++textures_;
  bytes_ += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  ++rasterised_;
  return tex;
}

int SdlCanvas::settled(const DisplayObject& o, int pw, int ph, bool* wasSettling) {
  Seen& s = seen_[&o];
  const auto life = o.lifeToken();
  if (!sameOwner(s.life, life)) {
    s = Seen{};
    s.life = life;
  }
  if (wasSettling) *wasSettling = s.pw > 0 && s.stable < kSettleFrames;
  if (s.pw == pw && s.ph == ph) {
    heldIn(s, frame_);
  } else {
    s.pw = pw;
    s.ph = ph;
    s.stable = 0;
    s.frame = frame_;
  }
  return s.stable;
}

void SdlCanvas::heldIn(Seen& s, std::uint64_t frame) {
  if (s.frame != frame) ++s.stable;
  s.frame = frame;
}

// Decides whether a stretched texture is replaced in this frame. One axis is enough to make the
// stretch show: from 100 by 100 to 120 by 160 the larger ratio is 1.6, above 1.5, so it need not
// settle first.
bool SdlCanvas::rescaleNow(int haveW, int haveH, int pw, int ph, int stable) const {
  const double up = std::max(double(pw) / haveW, double(ph) / haveH);
  const double down = std::min(double(pw) / haveW, double(ph) / haveH);
  const bool shows = up > kMaxStretchUp || down < kMaxStretchDown;
  if (!shows && stable < kSettleFrames) return false;
  // The budget holds even for a stretch that shows. Past it the old texture serves for this frame,
  // and the caller has the object drawn again later.
  return rescaleMs_ < kRescaleBudgetMs;
}

void SdlCanvas::drawSymbol(const Symbol& symbol, const Transform& world, double alpha, Color tint) {
  const SvgDocument* doc = symbol.document();
  if (!doc || !doc->ok()) return;
  const Size ds = doc->size();
  const Rect local{0, 0, ds.width, ds.height};
  if (culled(local, world)) return;
  const Decomposed d = decompose(world);
  if (ds.width * d.sx < 0.25 || ds.height * std::abs(d.sy) < 0.25) return;
  const int pw = pixels(ds.width * d.sx, maxTexture_), ph = pixels(ds.height * std::abs(d.sy), maxTexture_);

  // Whether its size was still changing before this frame (growing under a tween), not jumping
  // after holding still.
  bool wasChanging = false;
  const int stable = settled(symbol, pw, ph, &wasChanging);
  const bool waiting = std::any_of(uploads_.begin(), uploads_.end(), [&](const RasterWorker::Result& r) {
    return r.job.doc == doc->id() && r.job.w == pw && r.job.h == ph;
  });
  const bool resizing = !dry_ && std::find(resizing_.begin(), resizing_.end(), doc->id()) != resizing_.end();
  if (waiting) {
    takeFinishedRasters();
  } else if (!resizing && worker_.pending(doc->id(), pw, ph) && (dry_ || !worker_.withdraw(doc->id(), pw, ph))) {
    // Under way on the worker, and wanted now: wait for it rather than draw it twice. One
    // still queued is drawn here instead, beside whatever the worker is drawing.
    worker_.waitFor(doc->id(), pw, ph);
    takeFinishedRasters();
  }
  auto& list = symbols_[doc->id()];
  SymbolRaster* use = nullptr;
  for (auto& s : list)
    if (s.w == pw && s.h == ph) use = &s;
  bool rescale = false;
  if (!use && !list.empty()) {
    SymbolRaster* nearest = nullptr;
    double best = 0;
    for (auto& s : list) {
      const double dist = std::abs(std::log(double(s.w) * s.h / (double(pw) * ph)));
      if (!nearest || dist < best) nearest = &s, best = dist;
    }
    rescale = dry_ || rescaleNow(nearest->w, nearest->h, pw, ph, stable);
    // Growing or shrinking fast (an effect's burst, a glow opening): the new size is drawn on the
    // worker, while the nearest is drawn stretched for the frame or two that takes. A jump after
    // holding still, and a size that has settled, are drawn here at once.
    const bool growing = wasChanging && stable < kSettleFrames;
    if (rescale && !dry_ && growing && resizeElsewhere(*doc, pw, ph)) rescale = false;
    if (!rescale) {
      use = nearest;
      settleLater(symbol);
    }
  }
  if (!use) {
    PerfLog::Section timed("raster");
    const auto t0 = std::chrono::steady_clock::now();
    cairo_t* cr = beginRaster(pw, ph);
    cairo_scale(cr, pw / ds.width, ph / ds.height);
    doc->render(cr);
    bool opaque = false;
    Compositor::Texture* tex = endRaster(cr, pw, ph, nullptr, &opaque);
    if (!tex) return;
    list.push_back({pw, ph, tex, frame_, opaque, dry_, dry_ ? preparedRank() : 0, costlyArt(*doc, pw, ph)});
    // A job for it taken back from the worker will not come back to be ranked.
    std::erase_if(soonJobs_, [&](const Job& j) { return j.doc == doc->id() && j.w == pw && j.h == ph; });
    use = &list.back();
    if (rescale) rescaleMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  use->lastUsed = frame_;
  if (!dry_) use->prepared = false;
  seen_[&symbol].symbol = use->tex;
  drawTexture(use->tex, use->w, use->h, use->opaque, local, world, alpha, tint);
}

// Finds or makes the cache entry of one object. Entries are keyed by address, so an entry left by
// a dead object is emptied and its texture destroyed before the new object uses it.
SdlCanvas::ObjectRaster& SdlCanvas::objectEntry(const DisplayObject& o) {
  ObjectRaster& e = objects_[&o];
  const auto life = o.lifeToken();
  if (!sameOwner(e.life, life)) {  // a new object at an old address
    destroyTexture(e.tex, e.w, e.h);
    e = ObjectRaster{};
    e.life = life;
  }
  return e;
}

// A field that has no words yet (a board waiting for its first question) gets its fonts ready on
// this thread, once for each style, box and scale, so that its first words are set and drawn at
// the cost of later ones: the first words of a font on this thread otherwise pay for loading it
// and its glyphs at each size tried (the first frame of a game took 15-17 ms at 1080x1920
// instead of 10).
void SdlCanvas::warmFonts(const TextField& text, const Transform& world) {
  const Decomposed d = decompose(world);
  const double kx = d.sx, ky = std::abs(d.sy);
  if (kx <= 0 || ky <= 0) return;
  const TextStyle& s = text.style();
  const Size box = text.boxSize();
  char key[96];
  std::snprintf(key, sizeof key, "|%g|%g|%d%d|%gx%g@%.3f,%.3f", s.size, s.minSize, s.shrink ? 1 : 0, s.wrap ? 1 : 0,
                box.width, box.height, kx, ky);
  if (!warmed_.insert(s.font + key).second) return;
  PerfLog::Section timed("raster");
  text::warm(s, box, kx, ky);
  ++fontsWarmed_;
}

void SdlCanvas::drawText(const TextField& text, const Transform& world, double alpha, Color tint) {
  const Size box = text.boxSize();
  if (box.width <= 0 || box.height <= 0) return;
  const TextFit& fit = text.fit();
  const Rect area = text::inkArea(fit, box);
  if (culled(area, world)) return;
  const Decomposed d = decompose(world);
  if (box.width * d.sx < 0.25 || box.height * std::abs(d.sy) < 0.25) return;
  const int pw = pixels(box.width * d.sx, maxTexture_), ph = pixels(box.height * std::abs(d.sy), maxTexture_);

  const int stable = settled(text, pw, ph);
  ObjectRaster& e = objectEntry(text);
  const bool current = e.revision == text.revision() && e.pw > 0;
  const bool sized = e.pw == pw && e.ph == ph;
  // New words are always drawn at once; a new size only as for symbols.
  const bool rescale = current && !sized && e.tex;
  const bool now = !current || (!sized && (!e.tex || dry_ || rescaleNow(e.pw, e.ph, pw, ph, stable)));
  if (!now && !sized) settleLater(text);
  if (now) {
    PerfLog::Section timed("raster");
    const auto t0 = std::chrono::steady_clock::now();
    // Only what the glyphs cover is rasterised (and blended, every frame), in whole pixels
    // of the box's own pixel grid.
    const double kx = pw / box.width, ky = ph / box.height;
    const Rect ink = fit.inkRect.united(fit.textRect).intersected(area);
    const int x0 = std::max(int(std::floor(ink.x * kx)) - 1, int(std::floor(area.x * kx)));
    const int x1 = std::min(int(std::ceil(ink.right() * kx)) + 1, int(std::ceil(area.right() * kx)));
    const int y0 = std::max(int(std::floor(ink.y * ky)) - 1, int(std::floor(area.y * ky)));
    const int y1 = std::min(int(std::ceil(ink.bottom() * ky)) + 1, int(std::ceil(area.bottom() * ky)));
    const int tw = std::min(x1 - x0, maxTexture_), th = std::min(y1 - y0, maxTexture_);
    if (e.tex && (e.w != tw || e.h != th)) destroyTexture(e.tex, e.w, e.h);
    if (ink.empty() || tw <= 0 || th <= 0) {
      e.w = e.h = 0;  // nothing to show (an empty or all-blank text)
    } else {
      cairo_t* cr = beginRaster(tw, th);
      cairo_translate(cr, -x0, -y0);
      cairo_scale(cr, kx, ky);
      text::draw(cr, text.markup(), text.text(), text.style(), box, fit);
      e.tex = endRaster(cr, tw, th, e.tex, &e.opaque);
      e.prepared = dry_;
      if (dry_) e.preparedAt = preparedRank();
      e.w = tw;
      e.h = th;
      e.local = {x0 / kx, y0 / ky, tw / kx, th / ky};
    }
    e.pw = pw;
    e.ph = ph;
    e.revision = text.revision();
    if (rescale) rescaleMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  e.lastUsed = frame_;
  if (!dry_) e.prepared = false;
  if (e.tex) drawTexture(e.tex, e.w, e.h, e.opaque, e.local, world, alpha, tint);
}

void SdlCanvas::drawGraphics(const Graphics& graphics, const Transform& world, double alpha, Color tint) {
  const Rect local = graphics.localBounds();
  if (local.empty() || culled(local, world)) return;
  const Decomposed d = decompose(world);
  if (local.width * d.sx < 0.25 || local.height * std::abs(d.sy) < 0.25) return;
  const int pw = pixels(local.width * d.sx, maxTexture_), ph = pixels(local.height * std::abs(d.sy), maxTexture_);

  const int stable = settled(graphics, pw, ph);
  ObjectRaster& e = objectEntry(graphics);
  const bool current = e.tex && e.revision == graphics.revision();
  const bool sized = e.pw == pw && e.ph == ph;
  const bool now = !current || (!sized && (dry_ || rescaleNow(e.pw, e.ph, pw, ph, stable)));
  if (!now && !sized) settleLater(graphics);
  if (now) {
    PerfLog::Section timed("raster");
    cairo_t* cr = beginRaster(pw, ph);
    cairo_scale(cr, pw / local.width, ph / local.height);
    cairo_translate(cr, -local.x, -local.y);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const auto& segs = graphics.segments();
    // Joined runs of the same style are stroked as one path, so their joins are clean.
    for (std::size_t i = 0; i < segs.size();) {
      const auto& s = segs[i];
      cairo_new_path(cr);
      cairo_move_to(cr, s.from.x, s.from.y);
      std::size_t j = i;
      while (j < segs.size()) {
        const auto& q = segs[j];
        if (j > i) {
          const auto& p = segs[j - 1];
          const bool joined = q.from.x == p.to.x && q.from.y == p.to.y;
          if (!joined || q.thickness != s.thickness || !(q.color == s.color) || q.alpha != s.alpha) break;
        }
        cairo_line_to(cr, q.to.x, q.to.y);
        ++j;
      }
      cairo_set_line_width(cr, s.thickness);
      cairo_set_source_rgba(cr, s.color.r / 255.0, s.color.g / 255.0, s.color.b / 255.0, s.alpha);
      cairo_stroke(cr);
      i = j;
    }
    if (e.tex && !sized) destroyTexture(e.tex, e.w, e.h);
    e.tex = endRaster(cr, pw, ph, e.tex, &e.opaque);
    e.prepared = dry_;
    if (dry_) e.preparedAt = preparedRank();
    e.w = e.pw = pw;
    e.h = e.ph = ph;
    e.revision = graphics.revision();
  }
  e.local = local;
  e.lastUsed = frame_;
  if (!dry_) e.prepared = false;
  if (e.tex) drawTexture(e.tex, e.w, e.h, e.opaque, e.local, world, alpha, tint);
}

void SdlCanvas::drawRect(const Rect& local, Color color, const Transform& world, double alpha) {
  if (dry_ || local.empty() || culled(local, world)) return;
  const std::uint8_t a = alpha8(alpha);
  if (a == 0) return;
  ++drawCalls_;
  c_->fill(local, world, color, a);
}

void SdlCanvas::evict() {
  const std::size_t before = bytes_;
  evictStale();
  // What went leaves free pages in the heaps of both threads: give them back.
  if (bytes_ < before) malloc_trim(0);
}

void SdlCanvas::evictStale() {
  const auto stale = [&](std::uint64_t lastUsed) { return frame_ - lastUsed > kKeepFrames; };
  for (auto it = symbols_.begin(); it != symbols_.end();) {
    auto& list = it->second;
    for (auto& s : list)
      if (stale(s.lastUsed) && !s.prepared && !s.costly) destroyTexture(s.tex, s.w, s.h);
    list.erase(std::remove_if(list.begin(), list.end(), [](const SymbolRaster& s) { return !s.tex; }), list.end());
    it = list.empty() ? symbols_.erase(it) : std::next(it);
  }
  for (auto it = seen_.begin(); it != seen_.end();)
    it = (it->second.life.expired() || stale(it->second.frame)) ? seen_.erase(it) : std::next(it);
  for (auto it = objects_.begin(); it != objects_.end();) {
    auto& e = it->second;
    if (e.life.expired() || (stale(e.lastUsed) && !e.prepared)) {
      destroyTexture(e.tex, e.w, e.h);
      it = objects_.erase(it);
    } else {
      ++it;
    }
  }
  if (bytes_ <= maxBytes_) return;
  // Still too much: down to three quarters of the bound, drop what was shown and has gone
  // first, the cheap art before the costly,
  // each the least recently drawn first; then what was prepared for screens to come, the last
  // queued first (screens are queued in the order they come, so the one about to show keeps its
  // art); never what is on screen now.
  struct Victim {
    bool prepared;
    bool costly;
    std::uint64_t lastUsed;
    std::uint64_t preparedAt;
    Compositor::Texture** tex;
    int w, h;
  };
  std::vector<Victim> order;
  for (auto& [id, list] : symbols_)
    for (auto& s : list)
      if (s.lastUsed != frame_)
        order.push_back({s.prepared, s.costly, s.lastUsed, s.preparedAt, &s.tex, s.w, s.h});
  for (auto& [o, e] : objects_)  // texts and line drawings: cheap
    if (e.lastUsed != frame_) order.push_back({e.prepared, false, e.lastUsed, e.preparedAt, &e.tex, e.w, e.h});
  std::sort(order.begin(), order.end(), [](const Victim& a, const Victim& b) {
    if (a.prepared != b.prepared) return !a.prepared;
    if (a.prepared) return a.preparedAt > b.preparedAt;
    if (a.costly != b.costly) return !a.costly;
    return a.lastUsed < b.lastUsed;
  });
  for (Victim& v : order) {
    if (bytes_ <= maxBytes_ * 3 / 4) break;
    destroyTexture(*v.tex, v.w, v.h);
  }
  for (auto it = symbols_.begin(); it != symbols_.end();) {
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [](const SymbolRaster& s) { return !s.tex; }), list.end());
    it = list.empty() ? symbols_.erase(it) : std::next(it);
  }
  for (auto it = objects_.begin(); it != objects_.end();) it = it->second.tex ? std::next(it) : objects_.erase(it);
  // (an entry without a texture is made again when its object is next drawn)
}

// Takes pixels with straight alpha and multiplies them again, which is the form cairo keeps and
// writes from.
bool writePng(const std::uint32_t* pixels, int width, int height, int pitchBytes, const std::filesystem::path& file) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    trace("render: cannot make a PNG surface");
    cairo_surface_destroy(s);
    return false;
  }
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Goes row by row because the two pictures may have different row lengths in bytes.
  for (int y = 0; y < height; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * pitchBytes);
    auto* dst = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = src[x];
      const std::uint32_t a = p >> 24;
      if (a == 255) {
        dst[x] = p;
        continue;
      }
      // Adding 127 rounds to nearest: 201 at alpha 128 is 100.9 and gives 101, where plain
      // division would give 100.
      const std::uint32_t r = (((p >> 16) & 0xFF) * a + 127) / 255;
      const std::uint32_t g = (((p >> 8) & 0xFF) * a + 127) / 255;
      const std::uint32_t b = ((p & 0xFF) * a + 127) / 255;
      dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  // The pixels were written behind cairo's back, so it has to be told before it reads them.
  cairo_surface_mark_dirty(s);
  std::error_code ec;
  // An error here is not looked at; if the folder is missing, the write below fails and is traced.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const cairo_status_t st = cairo_surface_write_to_png(s, file.c_str());
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) {
    trace("render: cannot write " + file.string() + ": " + cairo_status_to_string(st));
    return false;
  }
  return true;
}

}  // namespace platform
