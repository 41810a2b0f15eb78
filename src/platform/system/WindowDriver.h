#pragma once
#include <functional>

namespace platform {

class Runtime;

struct WindowedOptions {
  // Runs after every turn of the loop, before the frame is drawn (debug overlays, scripted input).
  std::function<void()> afterTurn;
};

// Runs the runtime in real time on its window: pumps SDL events (quit, resize, taps, keys,
// focus), runs what the loop has due, draws what changed (see FramePacer for how often) and
// sleeps until the next deadline or event; with nothing due it sleeps until an event. A hidden
// or minimised window holds the timelines and draws nothing. Returns when the loop is told to quit (the window was closed, or the game
// called loop.quit()); the caller then drains what is left and exits.
void runWindowed(Runtime& runtime, const WindowedOptions& options = {});

}  // namespace platform
