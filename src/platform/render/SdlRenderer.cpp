// The two backends of Renderer: an SDL window, and a software renderer on a surface in memory.
#include <SDL.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <stdexcept>
#include <vector>

#include "platform/display/Stage.h"
#include "platform/render/Compositor.h"
#include "platform/render/DrawRecord.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlCanvas.h"
#include "platform/render/SdlWindow.h"
#include "platform/system/DebugLog.h"

namespace platform {
namespace {

class HeadlessRenderer final : public Renderer {
 public:
  HeadlessRenderer(int width, int height, Compositing how) {
    width = std::max(1, width);
    height = std::max(1, height);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw std::runtime_error(std::string("cannot make a frame surface: ") + SDL_GetError());
    if (how == Compositing::Pixman) {
      canvas_ = std::make_unique<SdlCanvas>(makePixmanCompositor(
          {static_cast<std::uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch, true}));
      return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
      SDL_FreeSurface(surface_);
      throw std::runtime_error(std::string("cannot make a software renderer: ") + SDL_GetError());
    }
    canvas_ = std::make_unique<SdlCanvas>(renderer_);
  }
  ~HeadlessRenderer() override {
    canvas_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  // The surface is the persistent target: each frame draws only what changed onto it.
  bool render(Stage& stage) override {
    return canvas_->renderStage(stage, surface_->w, surface_->h);
  }
  void redrawAll() override { canvas_->redrawAll(); }
  bool wantsFrame() const override { return canvas_->wantsFrame(); }
  Size outputSize() const override { return {double(surface_->w), double(surface_->h)}; }

  bool savePng(const std::filesystem::path& file) override {
    return writePng(static_cast<const std::uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch,
                    file);
  }
  std::uint32_t pixelAt(int x, int y) override {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x];
  }
  RenderStats stats() const override { return canvas_->stats(); }
  void prepare(DisplayObject& root) override { canvas_->prepare(root); }
  void prepareAhead(DisplayObject& root) override { canvas_->prepareAhead(root); }
  void prepareSoon(DisplayObject& root) override { canvas_->prepareAhead(root, true); }
  void prepareWords(DisplayObject& root) override { canvas_->prepareWords(root); }
  bool preparing() const override { return canvas_->preparing(); }
  void prepareSome(Duration budget) override { canvas_->prepareSome(budget); }
  void finishPreparing() override { canvas_->finishPreparing(); }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlCanvas> canvas_;
};

// Whether an OpenGL renderer runs on the processor (Mesa's llvmpipe and the like, what a machine
// without a graphics chip gets). Its frames cost a whole-window copy and upload each; the
// window's own surface, updated only where a frame changed, costs next to nothing.
bool softwareOpenGl(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0) return false;
  const std::string name = info.name ? info.name : "";
  if (name == "software") return true;
  if (name.rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* gl = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
  const std::string what = gl ? reinterpret_cast<const char*>(gl) : "";
  trace("render: OpenGL on " + (what.empty() ? std::string("an unknown device") : what));
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (what.find(soft) != std::string::npos) return true;
  return false;
}

// Pictures (rasters, textures, the worker's results) are big blocks made and dropped all the
// time, on two threads. glibc's allocator raises its threshold for giving a block its own
// mapping to the largest block freed, after which pictures land in the heaps of both threads
// and what they free stays resident. A fixed threshold keeps every picture in a mapping of its
// own, handed back when it goes.
void keepPicturesApart() {
  static const bool once = [] {
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    return true;
  }();
  (void)once;
}

// Whether the machine has a graphics device a driver could draw with (a DRM node).
bool graphicsDevice() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
}

// Whether a window at `at` of size w x h shows enough of itself on some display to be taken
// by its title bar and moved (a display that was there last time may be gone).
bool reachable(Point at, int w, int h) {
  const int displays = SDL_GetNumVideoDisplays();
  for (int d = 0; d < displays; ++d) {
    SDL_Rect b{};
    if (SDL_GetDisplayUsableBounds(d, &b) != 0 && SDL_GetDisplayBounds(d, &b) != 0) continue;
    const double left = std::max<double>(b.x, at.x), right = std::min<double>(b.x + b.w, at.x + w);
    const double top = std::max<double>(b.y, at.y), bottom = std::min<double>(b.y + b.h, at.y + h);
    // The top edge (where the title bar is) on the display, and a good part of the width.
    if (at.y >= b.y - 8 && at.y < b.y + b.h - 40 && right - left >= std::min(120, w) && bottom - top >= 40) return true;
  }
  return false;
}

SDL_Window* openWindow(const WindowOptions& o) {
  const int minW = std::max(1, o.minWidth), minH = std::max(1, o.minHeight);
  int w = std::max(minW, o.width), h = std::max(minH, o.height);
  // A phone-shaped window taller than the screen is shrunk to fit, keeping its shape.
  SDL_Rect usable{};
  if (!o.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    const double room = std::min(double(usable.w) / w, double(usable.h - 32) / h);
    if (room < 1.0 && room > 0.1) {
      w = std::max(minW, int(w * room));
      h = std::max(minH, int(h * room));
    }
  }
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (o.position && !o.fullscreen) {
    if (reachable(*o.position, w, h)) {
      x = int(o.position->x);
      y = int(o.position->y);
    } else {
      trace("window: the remembered place is on no display; centred instead");
    }
  }
  // Hidden until the way of drawing is chosen (that may take a second window).
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(o.title.c_str(), x, y, w, h, flags);
  // Below this the game's layout would not fit: the player cannot drag the window smaller.
  if (window) SDL_SetWindowMinimumSize(window, minW, minH);
  return window;
}

// A window, drawn one of two ways; both keep the frame, so that a frame draws only what changed:
// - on a graphics chip, an accelerated renderer composes into a target texture, and the whole
//   target is copied to the window and presented (a renderer without targets draws everything
//   each frame it draws at all);
// - on the processor, pixman composes straight into the window's own surface, and only the
//   changed rectangles are sent to the screen.
// VI_RENDERER=gpu or VI_RENDERER=software picks one; by default software OpenGL takes the
// second.
class WindowRenderer final : public Renderer {
 public:
  explicit WindowRenderer(const WindowOptions& o) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    const char* pick = std::getenv("VI_RENDERER");
    const std::string choice = pick ? pick : "";
    window_ = openWindow(o);
    if (!window_) fail("cannot open a window: ");
    // Without a graphics device there is nothing to ask: OpenGL would be Mesa's software one,
    // and only loading it to find that out costs some 70 MB.
    bool probed = false;
    if (choice.empty() && !graphicsDevice()) {
      trace("render: no graphics device (/dev/dri), composing on the processor");
    } else if (choice != "software") {
      probed = true;
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (!renderer_) trace(std::string("render: no accelerated renderer (") + SDL_GetError() + ")");
      if (renderer_ && choice != "gpu" && softwareOpenGl(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
      }
    }
    if (!renderer_) {
      // The window's surface, on a window that never had OpenGL.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      if (probed) {
        SDL_DestroyWindow(window_);
        window_ = openWindow(o);
        if (!window_) fail("cannot open a window: ");
      }
      SDL_Surface* ws = SDL_GetWindowSurface(window_);
      if (!ws) fail("cannot draw on the window: ");
      onSurface_ = true;
      canvas_ = std::make_unique<SdlCanvas>(makePixmanCompositor(frameOn(ws)));
      rememberSurface(ws);
      trace("render: composing with pixman, onto the window's surface");
    } else {
      SDL_RendererInfo info{};
      if (SDL_GetRendererInfo(renderer_, &info) == 0) trace(std::string("render: using ") + info.name);
      canvas_ = std::make_unique<SdlCanvas>(renderer_);
      targetsWork_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
    }
    SDL_ShowWindow(window_);
    record_ = DrawRecord::fromEnvironment();
    canvas_->setRecord(record_.get());
    SDL_AddEventWatch(&WindowRenderer::watch, this);
  }
  ~WindowRenderer() override {
    SDL_DelEventWatch(&WindowRenderer::watch, this);
    dropTarget();
    canvas_.reset();
    record_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (frame_) SDL_FreeSurface(frame_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool render(Stage& stage) override {
    if (lost_.exchange(false)) {
      canvas_->dropTextures();
      dropTarget();
    }
    return onSurface_ ? renderOnSurface(stage) : renderAccelerated(stage);
  }
  void redrawAll() override {
    canvas_->redrawAll();
    exposed_ = true;
  }
  bool wantsFrame() const override { return canvas_->wantsFrame() || exposed_; }
  void setShowDamage(bool show) override { showDamage_ = show; }
  Size outputSize() const override {
    int w = 0, h = 0;
    outputPixels(&w, &h);
    return {double(w), double(h)};
  }
  bool savePng(const std::filesystem::path& file) override {
    if (!capture()) return false;
    return writePng(capture_.data(), captureW_, captureH_, captureW_ * 4, file);
  }
  std::uint32_t pixelAt(int x, int y) override {
    if (!capture() || x < 0 || y < 0 || x >= captureW_ || y >= captureH_) return 0;
    return capture_[static_cast<std::size_t>(y) * static_cast<std::size_t>(captureW_) + static_cast<std::size_t>(x)];
  }
  RenderStats stats() const override { return canvas_->stats(); }
  void prepare(DisplayObject& root) override { canvas_->prepare(root); }
  void prepareAhead(DisplayObject& root) override { canvas_->prepareAhead(root); }
  void prepareSoon(DisplayObject& root) override { canvas_->prepareAhead(root, true); }
  void prepareWords(DisplayObject& root) override { canvas_->prepareWords(root); }
  bool preparing() const override { return canvas_->preparing(); }
  void prepareSome(Duration budget) override { canvas_->prepareSome(budget); }
  void finishPreparing() override { canvas_->finishPreparing(); }
  SDL_Window* window() const { return window_; }
  bool onSurface() const { return onSurface_; }

  bool setFullscreen(bool on) override {
    if (on == fullscreen()) return true;
    if (on) windowed_ = currentPlacement();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      trace(std::string("window: cannot change full screen: ") + SDL_GetError());
      return false;
    }
    redrawAll();
    return true;
  }
  bool fullscreen() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }
  std::optional<Rect> windowPlacement() const override {
    if (fullscreen()) return windowed_;
    return currentPlacement();
  }

 private:
  std::optional<Rect> currentPlacement() const {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return std::nullopt;
    return Rect{double(x), double(y), double(w), double(h)};
  }

  [[noreturn]] void fail(const char* what) {
    const std::string err = SDL_GetError();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (frame_) SDL_FreeSurface(frame_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    frame_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(what + err);
  }
  static int SDLCALL watch(void* self, SDL_Event* e) {
    if (e->type == SDL_RENDER_DEVICE_RESET || e->type == SDL_RENDER_TARGETS_RESET)
      static_cast<WindowRenderer*>(self)->lost_ = true;
    return 0;
  }
  void outputPixels(int* w, int* h) const {
    if (!onSurface_) {
      SDL_GetRendererOutputSize(renderer_, w, h);
      return;
    }
    SDL_GetWindowSizeInPixels(window_, w, h);
  }

  bool renderAccelerated(Stage& stage) {
    int w = 0, h = 0;
    outputPixels(&w, &h);
    const bool haveTarget = ensureTarget(w, h);
    if (!haveTarget) {
      if (!stage.needsRedraw() && !canvas_->wantsFrame() && !exposed_) return false;
      canvas_->redrawAll();
    }
    last_ = &stage;
    if (haveTarget) SDL_SetRenderTarget(renderer_, target_);
    const bool drew = canvas_->renderStage(stage, w, h);
    if (haveTarget) SDL_SetRenderTarget(renderer_, nullptr);
    if (drew) captured_ = false;
    if (!drew && !std::exchange(exposed_, false)) return false;
    exposed_ = false;
    if (haveTarget) {
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    }
    if (showDamage_ && drew) outlineDamage();
    SDL_RenderPresent(renderer_);
    if (record_) {
      record_->shown(0, 0, w, h);
      record_->frameShown();
    }
    return true;
  }

  // Where pixman draws: the window's surface itself when its pixels are 32-bit RGB, else a
  // frame of our own whose changed rectangles are converted into it.
  PixelTarget frameOn(SDL_Surface* ws) {
    const Uint32 f = ws->format->format;
    if (f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888) {
      if (frame_) SDL_FreeSurface(frame_);
      frame_ = nullptr;
      return {static_cast<std::uint32_t*>(ws->pixels), ws->w, ws->h, ws->pitch, f == SDL_PIXELFORMAT_ARGB8888};
    }
    if (!frame_ || frame_->w != ws->w || frame_->h != ws->h) {
      if (frame_) SDL_FreeSurface(frame_);
      frame_ = SDL_CreateRGBSurfaceWithFormat(0, ws->w, ws->h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!frame_) fail("cannot make a frame: ");
      SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
    }
    return {static_cast<std::uint32_t*>(frame_->pixels), frame_->w, frame_->h, frame_->pitch, true};
  }
  // The pixels pixman last drew on.
  const SDL_Surface* drawnOn() const { return frame_ ? frame_ : surface_; }

  bool renderOnSurface(Stage& stage) {
    SDL_Surface* ws = SDL_GetWindowSurface(window_);  // made again after a resize
    if (!ws) {
      trace(std::string("render: no window surface: ") + SDL_GetError());
      return false;
    }
    // SDL frees the old surface when it makes the new one, so the new one may well stand at the
    // old one's address: its pixels, size and pitch tell whether it is really the same.
    const bool fresh = surfaceChanged(ws);
    if (fresh) {
      static_cast<PixmanCompositor&>(canvas_->compositor()).retarget(frameOn(ws));
      rememberSurface(ws);
      canvas_->redrawAll();
    }
    last_ = &stage;
    // Last frame's outlines are drawn over with what lies under them.
    for (const SDL_Rect& o : outlines_) canvas_->damageNext({double(o.x), double(o.y), double(o.w), double(o.h)});
    const bool drew = canvas_->renderStage(stage, ws->w, ws->h);
    if (drew) captured_ = false;
    std::vector<SDL_Rect> rects;
    if (std::exchange(exposed_, false) || fresh) {
      rects.push_back({0, 0, ws->w, ws->h});
    } else if (drew) {
      for (const Rect& r : canvas_->damage().rects()) rects.push_back({int(r.x), int(r.y), int(r.width), int(r.height)});
    }
    outlines_.clear();
    if (rects.empty()) return false;
    if (frame_) {
      for (SDL_Rect r : rects) {
        SDL_Rect to = r;
        SDL_BlitSurface(frame_, &r, ws, &to);
      }
    }
    if (record_)
      for (const SDL_Rect& r : rects) record_->shown(r.x, r.y, r.w, r.h);
    if (showDamage_ && drew) {
      const Uint32 colour = SDL_MapRGB(ws->format, 255, 0, 255);
      for (const Rect& d : canvas_->damage().rects()) {
        const int x = int(d.x), y = int(d.y), w = int(d.width), h = int(d.height);
        for (const SDL_Rect& edge : {SDL_Rect{x, y, w, 2}, SDL_Rect{x, y + h - 2, w, 2}, SDL_Rect{x, y, 2, h},
                                     SDL_Rect{x + w - 2, y, 2, h}}) {
          SDL_Rect e = edge;
          SDL_FillRect(ws, &e, colour);
          outlines_.push_back(edge);
        }
      }
      rects.insert(rects.end(), outlines_.begin(), outlines_.end());
    }
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    if (record_) record_->frameShown();
    return true;
  }

  bool ensureTarget(int w, int h) {
    if (!targetsWork_) return false;
    if (target_ && targetW_ == w && targetH_ == h) return true;
    dropTarget();
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target_) {
      trace(std::string("render: no target texture (") + SDL_GetError() + "), drawing whole frames");
      targetsWork_ = false;
      return false;
    }
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    targetW_ = w;
    targetH_ = h;
    canvas_->redrawAll();
    exposed_ = true;
    return true;
  }
  void dropTarget() {
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    captured_ = false;
  }
  // Debug: each damaged rectangle outlined, in a colour that changes from frame to frame.
  void outlineDamage() {
    static constexpr SDL_Color kColours[] = {{255, 0, 255, 255}, {0, 255, 255, 255}, {255, 255, 0, 255}};
    const SDL_Color c = kColours[canvas_->stats().frames % 3];
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    for (const Rect& r : canvas_->damage().rects()) {
      const SDL_Rect outer{int(r.x), int(r.y), int(r.width), int(r.height)};
      const SDL_Rect inner{outer.x + 1, outer.y + 1, outer.w - 2, outer.h - 2};
      SDL_RenderDrawRect(renderer_, &outer);
      if (inner.w > 0 && inner.h > 0) SDL_RenderDrawRect(renderer_, &inner);
    }
  }
  // The frame as last drawn: read back from the target (the back buffer is gone after a
  // present); without a target, drawn again whole and read from the back buffer.
  bool capture() {
    if (captured_) return true;
    if (!last_) {
      trace("render: nothing rendered yet to capture");
      return false;
    }
    if (onSurface_) {
      // After a resize the surface last drawn on is gone: draw on the new one first.
      SDL_Surface* ws = SDL_GetWindowSurface(window_);
      if (!ws) return false;
      if (surfaceChanged(ws) && !renderOnSurface(*last_)) return false;
      const SDL_Surface* from = drawnOn();
      if (!from) return false;
      captureW_ = from->w;
      captureH_ = from->h;
      capture_.resize(static_cast<std::size_t>(captureW_) * static_cast<std::size_t>(captureH_));
      for (int y = 0; y < captureH_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(from->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * from->pitch);
        for (int x = 0; x < captureW_; ++x)
          capture_[static_cast<std::size_t>(y) * static_cast<std::size_t>(captureW_) + static_cast<std::size_t>(x)] =
              row[x] | 0xFF000000u;
      }
      captured_ = true;
      return true;
    }
    if (target_) {
      SDL_SetRenderTarget(renderer_, target_);
    } else {
      int w = 0, h = 0;
      outputPixels(&w, &h);
      canvas_->redrawAll();
      canvas_->renderStage(*last_, w, h);
    }
    outputPixels(&captureW_, &captureH_);
    capture_.resize(static_cast<std::size_t>(captureW_) * static_cast<std::size_t>(captureH_));
    const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, capture_.data(), captureW_ * 4);
    if (target_) SDL_SetRenderTarget(renderer_, nullptr);
    if (rc != 0) {
      trace(std::string("render: cannot read the frame back: ") + SDL_GetError());
      return false;
    }
    captured_ = true;
    return true;
  }

  SDL_Window* window_ = nullptr;
  std::optional<Rect> windowed_;     // the window's place before it went full screen
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* frame_ = nullptr;     // pixman's frame when the window's surface has other pixels
  SDL_Surface* surface_ = nullptr;   // the window surface last drawn on
  void* surfacePixels_ = nullptr;    // ... and what it was when drawn on
  int surfaceW_ = 0, surfaceH_ = 0, surfacePitch_ = 0;
  bool surfaceChanged(const SDL_Surface* ws) const {
    return ws != surface_ || ws->pixels != surfacePixels_ || ws->w != surfaceW_ || ws->h != surfaceH_ ||
           ws->pitch != surfacePitch_;
  }
  void rememberSurface(SDL_Surface* ws) {
    surface_ = ws;
    surfacePixels_ = ws->pixels;
    surfaceW_ = ws->w;
    surfaceH_ = ws->h;
    surfacePitch_ = ws->pitch;
  }
  bool onSurface_ = false;
  std::vector<SDL_Rect> outlines_;   // debug outlines on the window surface
  std::unique_ptr<SdlCanvas> canvas_;
  std::unique_ptr<DrawRecord> record_;
  std::atomic<bool> lost_{false};
  SDL_Texture* target_ = nullptr;
  int targetW_ = 0, targetH_ = 0;
  bool targetsWork_ = true;
  bool exposed_ = false;
  bool showDamage_ = false;
  Stage* last_ = nullptr;
  bool captured_ = false;
  std::vector<std::uint32_t> capture_;
  int captureW_ = 0, captureH_ = 0;
};

}  // namespace

std::unique_ptr<Renderer> makeWindowRenderer(const WindowOptions& options) {
  keepPicturesApart();
  return std::make_unique<WindowRenderer>(options);
}

std::unique_ptr<Renderer> makeHeadlessRenderer(int width, int height, Compositing how) {
  keepPicturesApart();
  return std::make_unique<HeadlessRenderer>(width, height, how);
}

std::unique_ptr<Renderer> makeHeadlessRenderer(int width, int height) {
  const char* pick = std::getenv("VI_RENDERER");
  const bool pixman = pick && std::string(pick) == "pixman";
  return makeHeadlessRenderer(width, height, pixman ? Compositing::Pixman : Compositing::Sdl);
}

SDL_Window* sdlWindowOf(Renderer& renderer) {
  if (auto* w = dynamic_cast<WindowRenderer*>(&renderer)) return w->window();
  return nullptr;
}

}  // namespace platform
