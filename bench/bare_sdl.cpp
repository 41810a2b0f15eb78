// The baseline the game's idle cost is measured against (see bench/render_idle.sh): a bare SDL
// window of the same size that does nothing of its own.
//
//   bench_bare_sdl present WIDTH HEIGHT   clears and presents 60 times a second
//   bench_bare_sdl wait WIDTH HEIGHT      draws once, then sleeps in SDL_WaitEvent
//
// It runs until its window is closed or it is killed.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "present") != 0 && std::strcmp(argv[1], "wait") != 0)) {
    std::fprintf(stderr, "usage: %s present|wait WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  const bool present = std::strcmp(argv[1], "present") == 0;
  const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare SDL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  auto frame = [&] {
    SDL_SetRenderDrawColor(r, 27, 42, 107, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
  };
  frame();
  Uint64 next = SDL_GetTicks64();
  for (;;) {
    SDL_Event e;
    if (present) {
      while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) return 0;
      frame();
      // Without a display that waits for its refresh (Xvfb has none), keep to 60 a second.
      next += 1000 / 60;
      const Uint64 now = SDL_GetTicks64();
      if (next > now) SDL_Delay(static_cast<Uint32>(next - now));
      else next = now;
    } else {
      if (!SDL_WaitEvent(&e)) continue;
      if (e.type == SDL_QUIT) return 0;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) frame();
    }
  }
}
