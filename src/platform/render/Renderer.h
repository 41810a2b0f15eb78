#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Geometry.h"
#include "platform/loop/Time.h"

namespace platform {

class Stage;
class DisplayObject;

// What the renderer has been doing (benchmarks, tests, the debug overlay).
struct RenderStats {
  std::uint64_t frames = 0;        // drawn (and presented); a turn with nothing changed draws none
  std::uint64_t rasterised = 0;    // SVG, text and line drawings turned into textures, in all
  std::uint64_t drawCalls = 0;     // in the last frame
  std::size_t cachedTextures = 0;
  std::size_t cachedBytes = 0;
  std::size_t damageRects = 0;     // rectangles drawn again in the last frame
  double damagedPixels = 0;        // pixels they cover
  bool fullFrame = false;          // the last frame drew everything
  std::size_t fromLayers = 0;      // still runs of the last frame drawn from their layers
  std::uint64_t layersMade = 0;    // layers drawn, in all (kept or found not worth it)
  std::uint64_t layersKept = 0;    // layers drawn and kept, in all
  std::size_t layersHeld = 0;      // layers held now
  int bands = 1;                   // threads that composed the last frame, each a band of it
  std::uint64_t fontsWarmed = 0;   // text styles made ready for words to come, in all (prepareWords)
};

// Draws the stage. Two kinds: a window on screen, and a headless one that renders the same
// frame into memory for screenshots and tests.
class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws what changed on the stage since the last frame and shows it. False when nothing
  // changed: then nothing is drawn and nothing presented.
  virtual bool render(Stage& stage) = 0;
  // The next frame draws everything (the window was exposed, or its pixels were lost).
  virtual void redrawAll() = 0;
  // Another frame is wanted though nothing changed: art drawn stretched while its size settles.
  virtual bool wantsFrame() const { return false; }
  // Debug: outlines on screen the rectangles each frame drew again.
  virtual void setShowDamage(bool show) { (void)show; }
  // The size of the output in pixels (the stage is sized to match).
  virtual Size outputSize() const = 0;
  // Writes the last rendered frame as a PNG. False (and a trace line) on failure.
  virtual bool savePng(const std::filesystem::path& file) = 0;
  // Colour of one pixel of the last rendered frame, as 0xAARRGGBB (for tests).
  virtual std::uint32_t pixelAt(int x, int y) = 0;
  virtual RenderStats stats() const { return {}; }
  // Rasterises what `root` and its children show, at their present size on screen, without
  // drawing anything, hidden or not: a screen about to appear can be made ready behind a
  // loader instead of costing its first frame (art with filters takes tens of milliseconds).
  virtual void prepare(DisplayObject& root) { (void)root; }
  // The same, spread over turns: the subtree is queued, and each prepareSome() rasterises the
  // next objects for about `budget` (always one at least; one raster cannot be split), so that
  // a loader keeps moving while the screens behind it are made ready.
  virtual void prepareAhead(DisplayObject& root) { prepare(root); }
  // The same for a screen about to show: queued before the rest, and its art kept over all else
  // prepared when memory runs short (what is prepared ahead is otherwise let go the last queued
  // first, since screens are queued at loading in the order they come).
  virtual void prepareSoon(DisplayObject& root) { prepareAhead(root); }
  // The subtree's fields that have no words yet get their fonts ready on the loop's thread for
  // the words to come, after what is queued: each is laid out and drawn off screen with a sample
  // of letters, once a style, box and scale (a few milliseconds each, one a turn).
  virtual void prepareWords(DisplayObject& root) { (void)root; }
  virtual bool preparing() const { return false; }
  virtual void prepareSome(Duration budget) { (void)budget; }
  // Everything queued, now (time that is not real has no frames to keep moving).
  virtual void finishPreparing() {}

  // The window fills its display (the desktop's mode) or goes back to its own size. False when
  // that cannot be done. A headless renderer has no window: it keeps the wish and the same size.
  virtual bool setFullscreen(bool on) {
    fullscreen_ = on;
    return true;
  }
  virtual bool fullscreen() const { return fullscreen_; }
  // Where the window sits on the desktop and its size, in window points (not full screen);
  // nothing without a window.
  virtual std::optional<Rect> windowPlacement() const { return std::nullopt; }

 private:
  bool fullscreen_ = false;
};

struct WindowOptions {
  int width = 640;
  int height = 1136;
  bool fullscreen = false;
  std::string title = "Vezur Izavur";
  // Where the window's top-left corner goes on the desktop; none: centred. A place on no
  // display (a screen that was unplugged) is centred instead.
  std::optional<Point> position;
  // The window cannot be made smaller than this, by the player or by the size asked for.
  int minWidth = 1, minHeight = 1;
};

// A resizable, high-DPI aware SDL window. Throws std::runtime_error when no window can be made.
std::unique_ptr<Renderer> makeWindowRenderer(const WindowOptions& options);
// No window: a surface of the given size holds the frame, drawn by SDL's software renderer or
// composed with pixman (what a window without a graphics chip uses). The first form takes
// VI_RENDERER=pixman for the second, else SDL.
enum class Compositing { Sdl, Pixman };
std::unique_ptr<Renderer> makeHeadlessRenderer(int width, int height);
std::unique_ptr<Renderer> makeHeadlessRenderer(int width, int height, Compositing how);

}  // namespace platform
