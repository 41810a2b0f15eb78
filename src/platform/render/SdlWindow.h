#pragma once

struct SDL_Window;

namespace platform {

class Renderer;

// The SDL window behind a window renderer; nullptr for a headless one.
SDL_Window* sdlWindowOf(Renderer& renderer);

}  // namespace platform
