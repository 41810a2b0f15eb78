#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/display/Canvas.h"
#include "platform/render/Compositor.h"
#include "platform/loop/Time.h"
#include "platform/render/DamageTracker.h"
#include "platform/render/RasterWorker.h"
#include "platform/render/Renderer.h"

struct SDL_Renderer;
typedef struct _cairo cairo_t;

namespace platform {

class DisplayObject;
class DrawRecord;
class Stage;
class SvgDocument;

// Draws the display tree through a Compositor (SDL's renderer, or pixman on the processor);
// every backend shares it.
//
// SVG symbols, texts and line drawings are rasterised with cairo at the size they take on
// screen and kept as textures: symbols by (document, pixel size), shared between every symbol
// showing the same file; texts and drawings per object, by (revision, pixel size). Rotation,
// flips, tint (colour mod) and alpha (alpha mod) are applied when the texture is drawn, so
// none of them re-rasterises. Textures of what has not been on screen for a while are dropped.
//
// Only what changed is drawn: the output is a persistent target (the caller's), and each frame
// redraws the damaged rectangles that DamageTracker finds, clipped to them, over what is there.
class SdlCanvas final : public Canvas {
 public:
  explicit SdlCanvas(SDL_Renderer* renderer);
  explicit SdlCanvas(std::unique_ptr<Compositor> compositor);
  Compositor& compositor() { return *c_; }
  ~SdlCanvas() override;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  // Draws what changed on the stage since the last frame into the current target, which must
  // hold that frame (stage units are output pixels). False, with nothing drawn, when nothing
  // changed.
  bool renderStage(Stage& stage, int outputWidth, int outputHeight);
  // The next frame draws everything (the target was lost or is new).
  void redrawAll() { redrawAll_ = true; }
  // The next frame draws this area again too (something else drew over it).
  void damageNext(const Rect& r) { extra_.push_back(r); }
  // What the last drawn frame drew again.
  const DamageRegion& damage() const { return damage_; }
  // Art drawn stretched while its size settles is drawn again once it has settled: until then
  // another frame is wanted even if nothing changes.
  bool wantsFrame() const { return !settling_.empty(); }
  // Rasterises what the subtree shows without drawing it (see Renderer::prepare).
  void prepare(DisplayObject& root);
  // The same, a few objects at a time (see Renderer::prepareAhead and prepareSoon).
  void prepareAhead(DisplayObject& root, bool soon = false);
  // Fonts made ready for the words to come (see Renderer::prepareWords).
  void prepareWords(DisplayObject& root);
  bool preparing() const { return !ahead_.empty() || !uploads_.empty() || worker_.busy(); }
  void prepareSome(Duration budget);
  void finishPreparing();
  // Forgets every texture (the device was reset, or the renderer is going away).
  void dropTextures();
  // Benchmarks: every SDL call written down from here on (null: none).
  void setRecord(DrawRecord* record) {
    rec_ = record;
    c_->setRecord(record);
  }
  RenderStats stats() const;
  // The most the texture cache keeps, in bytes (for this output size).
  std::size_t cacheLimit() const { return maxBytes_; }

  void drawSymbol(const Symbol& symbol, const Transform& world, double alpha, Color tint) override;
  void drawText(const TextField& text, const Transform& world, double alpha, Color tint) override;
  void drawRect(const Rect& local, Color color, const Transform& world, double alpha) override;
  void drawGraphics(const Graphics& graphics, const Transform& world, double alpha, Color tint) override;
  void pushClip(const Rect& stageRect) override;
  void popClip() override;

 private:
  struct SymbolRaster {
    int w = 0, h = 0;
    Compositor::Texture* tex = nullptr;
    std::uint64_t lastUsed = 0;
    bool opaque = false;
    bool prepared = false;  // made ahead and not drawn yet: kept until drawn (or memory runs short)
    std::uint64_t preparedAt = 0;  // when, in the order screens were queued (see evictStale)
    bool costly = false;           // slow to rasterise again (see evictStale)
  };
  struct ObjectRaster {
    std::weak_ptr<void> life;  // the object the entry belongs to (addresses get reused)
    std::uint64_t revision = 0;
    int pw = 0, ph = 0;  // the object's whole size in pixels when it was rasterised
    int w = 0, h = 0;    // the texture's size
    Rect local;          // what the texture covers, in the object's units
    Compositor::Texture* tex = nullptr;
    std::uint64_t lastUsed = 0;
    bool opaque = false;
    bool prepared = false;
    std::uint64_t preparedAt = 0;
  };

  struct Seen {
    std::weak_ptr<void> life;
    int pw = 0, ph = 0;
    int stable = 0;
    std::uint64_t frame = 0;
    Compositor::Texture* symbol = nullptr;  // the symbol texture last drawn for it
  };
  struct Pending {
    std::weak_ptr<void> life;
    DisplayObject* object = nullptr;
    bool soon = false;   // of a screen about to show (Renderer::prepareSoon)
    bool words = false;  // a field whose fonts are made ready (Renderer::prepareWords)
  };
  template <typename Wanted>
  std::vector<Pending> flatten(DisplayObject& root, Wanted&& wanted, bool soon, bool words);
  // The rank of art prepared now among what is prepared: the higher, the sooner it is let go.
  std::uint64_t preparedRank() { return soonNow_ ? 0 : ++preparedSeq_; }
  bool soonNow_ = false;  // preparing a screen about to show
  struct Job {
    std::uint64_t doc;
    int w, h;
  };
  std::vector<Job> soonJobs_;  // on the worker for a screen about to show
  // Drawings being rasterised at a new size on the worker while the nearest size is drawn
  // stretched (at most one size of each at a time).
  std::vector<std::uint64_t> resizing_;
  bool resizeElsewhere(const SvgDocument& doc, int pw, int ph);
  void submitRaster(const SvgDocument& doc, int pw, int ph);

  void walk(DisplayObject& o, const Transform& parentWorld, double alpha, Color tint);
  void settleLater(const DisplayObject& o);
  // A symbol prepared ahead goes to the worker; false if it must be drawn here.
  bool rasteriseElsewhere(const Symbol& symbol);
  // Uploads what the worker finished, for at most `budget` (one at least).
  void takeFinishedRasters(Duration budget = Duration::max());
  // Textures of what is still on screen count as used, drawn this frame or not.
  void touchShown(Stage& stage);
  void prepareWalk(DisplayObject& o, const Transform& parentWorld);
  void collectMasks(const DisplayObject& o);
  bool isMask(const DisplayObject* o) const;
  bool culled(const Rect& local, const Transform& world) const;
  void applyClip();
  void warmFonts(const TextField& text, const Transform& world);
  void drawTexture(Compositor::Texture* tex, int w, int h, bool opaque, const Rect& local, const Transform& world,
                   double alpha, Color tint);

  // Rasterising: a cairo context on the scratch buffer, then upload into a texture.
  cairo_t* beginRaster(int w, int h);
  Compositor::Texture* endRaster(cairo_t* cr, int w, int h, Compositor::Texture* reuse, bool* opaque);
  // Makes a texture of finished pixels (in the compositor's form) and counts it.
  Compositor::Texture* makeTexture(int w, int h, std::uint32_t* px, bool opaque);
  ObjectRaster& objectEntry(const DisplayObject& o);
  // Frames the object has been asking for this pixel size; `wasSettling`: whether its size had
  // not yet settled before this frame.
  int settled(const DisplayObject& o, int pw, int ph, bool* wasSettling = nullptr);
  // It held its size in this frame too (counted once a frame).
  static void heldIn(Seen& s, std::uint64_t frame);
  bool rescaleNow(int haveW, int haveH, int pw, int ph, int stable) const;
  void evict();
  void evictStale();
  void destroyTexture(Compositor::Texture*& tex, int w, int h);

  // Layers (Compositor::newLayer). While whole frames follow one another with part of the
  // order of drawing holding still (a veil fading over a still screen, an effect playing over
  // the board, an animation under a still board), each still run of it is drawn once into a
  // layer of its own, and the frames after draw the run with one copy of its layer for as long
  // as nothing in it changes. The bottom run is the frame itself as it stood when the walk left
  // the run (laid back with a plain copy); the others are laid over what is under them.
  // A stretch of the order of drawing, by the objects at its ends.
  struct Bounds {
    DisplayObject* first = nullptr;  // its first object
    std::weak_ptr<void> firstLife;
    DisplayObject* next = nullptr;  // the first object after it (null: it runs to the end)
    std::weak_ptr<void> nextLife;
  };
  struct Run : Bounds {
    Compositor::Texture* layer = nullptr;
    bool bottom = false;
    std::uint32_t a = 0, b = 0;  // its objects this frame: a..b-1 in the order of drawing
    bool making = false;         // drawn into its layer this frame
    bool begun = false;
    std::uint64_t callsBefore = 0;  // the frame's copies when it began
    std::uint64_t calls = 0;        // copies in it
  };
  void planRuns(const ChangeSpans& changes);
  // The walk has come to this place in the order of drawing: the runs before it are drawn.
  void passRuns(std::uint32_t place);
  void drawRun(Run& run);
  void dropRun(Run& run);
  void forgetRuns();
  std::vector<Run> runs_;       // in the order of drawing, apart
  // Stretches once drawn into a layer and found to hold too few copies to be worth one: not tried
  // again while they stand unchanged between the same objects (else a layer of the output's size
  // would be made and thrown away at every frame).
  std::vector<Bounds> cheap_;
  std::size_t nextRun_ = 0;     // drawing a rectangle: the next run to come to
  std::uint32_t skipUntil_ = 0; // ... and what lies before this place is in a layer drawn
  ChangeSpans lastChanges_;     // the last frame's changes, to judge what holds still
  std::size_t runsUsed_ = 0;
  std::uint64_t layersMade_ = 0, layersKept_ = 0;

  std::unique_ptr<Compositor> c_;
  DrawRecord* rec_ = nullptr;
  int maxTexture_ = 4096;
  std::uint64_t frame_ = 0;
  std::uint64_t rasterised_ = 0;
  std::unordered_set<std::string> warmed_;  // text styles, boxes and scales whose fonts are ready
  std::uint64_t fontsWarmed_ = 0;
  std::uint64_t preparedSeq_ = 0;  // counts what was made ahead, in order
  std::uint64_t drawCalls_ = 0;
  std::size_t textures_ = 0, bytes_ = 0;
  std::size_t maxBytes_ = 64u << 20;  // set from the output's size each frame
  double rescaleMs_ = 0;  // spent this frame rasterising for new sizes
  bool dry_ = false;      // preparing: rasterise, draw nothing
  bool redrawAll_ = true;
  Rect lastOutput_;
  DamageTracker tracker_;
  DamageRegion damage_;
  std::vector<Pending> settling_;
  std::vector<Rect> extra_;
  std::vector<Pending> ahead_;  // objects still to rasterise ahead, next first at the back
  std::vector<RasterWorker::Result> uploads_;  // finished, not uploaded yet
  RasterWorker worker_;         // last: it stops before the caches go

  std::unordered_map<std::uint64_t, std::vector<SymbolRaster>> symbols_;
  std::unordered_map<const DisplayObject*, ObjectRaster> objects_;
  std::unordered_map<const DisplayObject*, Seen> seen_;
  std::vector<std::uint32_t> scratch_;
  std::vector<const DisplayObject*> masks_;
  std::vector<Rect> clips_;
  Rect output_;
};

// Writes 32-bit ARGB pixels (straight alpha) as a PNG. False, with a trace line, on failure.
bool writePng(const std::uint32_t* pixels, int width, int height, int pitchBytes, const std::filesystem::path& file);

}  // namespace platform
