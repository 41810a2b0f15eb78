#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Runtime;

struct WindowedOptions {
  // Runs after every turn of the loop, before the frame is drawn (debug overlays, scripted input).
  std::function<void()> afterTurn;
  // A PNG for the window's icon (what the task bar and the window switcher show); none: SDL's own.
  std::filesystem::path icon;
};

// A window icon's pixels: straight (not premultiplied) alpha, 0xAARRGGBB, row by row.
struct IconPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};
// Reads a PNG for a window icon; nothing, and why in `why`, when it cannot be read.
std::optional<IconPixels> loadIconPixels(const std::filesystem::path& png, std::string* why = nullptr);

// Runs the runtime in real time on its window: pumps SDL events (quit, resize, taps, keys,
// focus), runs what the loop has due, draws what changed (see FramePacer for how often) and
// sleeps until the next deadline or event; with nothing due it sleeps until an event. A hidden
// or minimised window holds the timelines and draws nothing. Returns when the loop is told to quit (the window was closed, or the game
// called loop.quit()); the caller then drains what is left and exits.
void runWindowed(Runtime& runtime, const WindowedOptions& options = {});

}  // namespace platform
