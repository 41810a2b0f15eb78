#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/display/Geometry.h"

namespace platform {

class Stage;
class DisplayObject;

// What the renderer has been doing (benchmarks, tests, the debug overlay).
struct RenderStats {
  std::uint64_t frames = 0;
  std::uint64_t rasterised = 0;    // SVG, text and line drawings turned into textures, in all
  std::uint64_t drawCalls = 0;     // in the last frame
  std::size_t cachedTextures = 0;
  std::size_t cachedBytes = 0;
};

// Draws the stage. Two kinds: a window on screen, and a headless one that renders the same
// frame into memory for screenshots and tests.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void render(Stage& stage) = 0;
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
};

struct WindowOptions {
  int width = 640;
  int height = 1136;
  bool fullscreen = false;
  std::string title = "Vezur Izavur";
};

// A resizable, high-DPI aware SDL window. Throws std::runtime_error when no window can be made.
std::unique_ptr<Renderer> makeWindowRenderer(const WindowOptions& options);
// No window: an SDL software renderer on a surface of the given size.
std::unique_ptr<Renderer> makeHeadlessRenderer(int width, int height);

}  // namespace platform
