// The baselines the game is measured against: bare SDL windows that do nothing of their own.
//
//   bench_bare_sdl present WIDTH HEIGHT   clears and presents 60 times a second (bench/render_idle.sh)
//   bench_bare_sdl wait WIDTH HEIGHT      draws once, then sleeps in SDL_WaitEvent
//   bench_bare_sdl surface WIDTH HEIGHT   the game's way of drawing with software OpenGL (a software
//                                         renderer whose frames go into the window's own surface),
//                                         drawn once, then asleep: what that renderer costs bare
//   bench_bare_sdl replay DIR WIDTH HEIGHT OUT
//                                         draws, the game's way, exactly what a recorded run drew
//                                         (VI_PERF_RECORD=DIR, see src/platform/render/DrawRecord.h):
//                                         the same textures, copies, clips and shown rectangles, at
//                                         the times they were drawn; writes what each frame cost
//                                         this thread to OUT ("frame AT cpu CPU", microseconds)
//
// The first three run until their window is closed or they are killed.
#include <SDL.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

std::int64_t threadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::int64_t wallUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int fail(const char* what) {
  std::fprintf(stderr, "bench_bare_sdl: %s: %s\n", what, SDL_GetError());
  return 1;
}

// The game's window on software OpenGL: no OpenGL at all, a software renderer drawing into a
// target texture that keeps the frame, and the changed rectangles copied into the window's
// surface.
struct SurfaceWindow {
  SDL_Window* window = nullptr;
  SDL_Surface* scratch = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* target = nullptr;
  int w = 0, h = 0;

  bool open(int width, int height) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window = SDL_CreateWindow("bare SDL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return false;
    scratch = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = scratch ? SDL_CreateSoftwareRenderer(scratch) : nullptr;
    SDL_Surface* ws = SDL_GetWindowSurface(window);
    if (!renderer || !ws) return false;
    w = ws->w;
    h = ws->h;
    target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return false;
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
    return true;
  }
  // Copies the rectangles of the target into the window's surface and shows them.
  void show(const std::vector<SDL_Rect>& rects) {
    SDL_Surface* ws = SDL_GetWindowSurface(window);
    if (!ws || rects.empty()) return;
    if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
    const int bpp = ws->format->BytesPerPixel;
    for (const SDL_Rect& r : rects) {
      auto* at = static_cast<std::uint8_t*>(ws->pixels) + static_cast<std::ptrdiff_t>(r.y) * ws->pitch + r.x * bpp;
      SDL_RenderReadPixels(renderer, &r, ws->format->format, at, ws->pitch);
    }
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
  }
};

// One recorded call.
struct Op {
  char kind = 0;
  std::uint64_t id = 0;
  std::int64_t at = 0;  // F: when; U: pixel offset
  int ix[4] = {0, 0, 0, 0};
  std::uint8_t rgba[4] = {0, 0, 0, 0};
  bool blend = false;
  float f[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  double degrees = 0;
  int flip = 0;
};

bool readOps(const std::string& file, std::vector<Op>& ops) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream s(line);
    Op op;
    s >> op.kind;
    unsigned r = 0, g = 0, b = 0, a = 0;
    int blend = 0;
    switch (op.kind) {
      case 'U': s >> op.id >> op.ix[0] >> op.ix[1] >> op.at; break;
      case 'X': s >> op.id; break;
      case 'F': s >> op.at; break;
      case 'C': {
        std::string first;
        s >> first;
        if (first == "-") op.id = 1;
        else {
          op.ix[0] = std::atoi(first.c_str());
          s >> op.ix[1] >> op.ix[2] >> op.ix[3];
        }
        break;
      }
      case 'R': s >> r >> g >> b >> a >> blend >> op.f[0] >> op.f[1] >> op.f[2] >> op.f[3]; break;
      case 'D': s >> op.id >> r >> g >> b >> a >> blend >> op.f[0] >> op.f[1] >> op.f[2] >> op.f[3]; break;
      case 'E':
        s >> op.id >> r >> g >> b >> a >> blend >> op.f[0] >> op.f[1] >> op.f[2] >> op.f[3] >> op.degrees >> op.f[4] >>
            op.f[5] >> op.flip;
        break;
      case 'G':
        s >> r >> g >> b >> a;
        for (float& v : op.f) s >> v;
        break;
      case 'P': s >> op.ix[0] >> op.ix[1] >> op.ix[2] >> op.ix[3]; break;
      case 'S': break;
      default: continue;
    }
    op.rgba[0] = std::uint8_t(r);
    op.rgba[1] = std::uint8_t(g);
    op.rgba[2] = std::uint8_t(b);
    op.rgba[3] = std::uint8_t(a);
    op.blend = blend != 0;
    ops.push_back(op);
  }
  return true;
}

int replay(const std::string& dir, int width, int height, const std::string& out) {
  std::vector<Op> ops;
  if (!readOps(dir + "/draws.txt", ops)) {
    std::fprintf(stderr, "bench_bare_sdl: cannot read %s/draws.txt\n", dir.c_str());
    return 1;
  }
  std::FILE* pixels = std::fopen((dir + "/pixels.bin").c_str(), "rb");
  std::FILE* report = std::fopen(out.c_str(), "w");
  if (!pixels || !report) {
    std::fprintf(stderr, "bench_bare_sdl: cannot open %s/pixels.bin or %s\n", dir.c_str(), out.c_str());
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
  SurfaceWindow win;
  if (!win.open(width, height)) return fail("window");

  std::unordered_map<std::uint64_t, SDL_Texture*> textures;
  std::unordered_map<std::uint64_t, std::pair<int, int>> sizes;
  std::vector<std::uint32_t> buffer;
  std::vector<SDL_Rect> shown;
  const std::int64_t start = wallUs();
  std::size_t frames = 0;
  std::size_t i = 0;
  while (i < ops.size()) {
    // A frame: from its F (or the first call after the last S) to its S.
    std::size_t end = i;
    while (end < ops.size() && ops[end].kind != 'S') ++end;
    // Its uploads are read from the file before the clock starts: the game has them in memory.
    std::vector<std::vector<std::uint32_t>> uploads;
    for (std::size_t k = i; k < end; ++k) {
      if (ops[k].kind != 'U') continue;
      std::vector<std::uint32_t> px(static_cast<std::size_t>(ops[k].ix[0]) * static_cast<std::size_t>(ops[k].ix[1]));
      std::fseek(pixels, static_cast<long>(ops[k].at), SEEK_SET);
      if (std::fread(px.data(), 4, px.size(), pixels) != px.size()) std::fill(px.begin(), px.end(), 0xFF808080u);
      uploads.push_back(std::move(px));
    }
    // Drawn when the game drew it.
    if (ops[i].kind == 'F') {
      const std::int64_t due = start + ops[i].at;
      const std::int64_t now = wallUs();
      if (due > now) SDL_Delay(static_cast<Uint32>((due - now) / 1000));
    }
    const std::int64_t at = wallUs() - start;
    const std::int64_t cpu0 = threadCpuUs();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderTarget(win.renderer, win.target);
    std::size_t upload = 0;
    shown.clear();
    for (std::size_t k = i; k < end; ++k) {
      const Op& op = ops[k];
      switch (op.kind) {
        case 'U': {
          SDL_Texture*& tex = textures[op.id];
          auto& size = sizes[op.id];
          if (tex && (size.first != op.ix[0] || size.second != op.ix[1])) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
          }
          if (!tex) {
            tex = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, op.ix[0], op.ix[1]);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
            size = {op.ix[0], op.ix[1]};
          }
          SDL_UpdateTexture(tex, nullptr, uploads[upload++].data(), op.ix[0] * 4);
          break;
        }
        case 'X': {
          auto it = textures.find(op.id);
          if (it != textures.end()) {
            SDL_DestroyTexture(it->second);
            textures.erase(it);
          }
          break;
        }
        case 'C':
          if (op.id == 1) {
            SDL_RenderSetClipRect(win.renderer, nullptr);
          } else {
            const SDL_Rect r{op.ix[0], op.ix[1], op.ix[2], op.ix[3]};
            SDL_RenderSetClipRect(win.renderer, &r);
          }
          break;
        case 'R': {
          SDL_SetRenderDrawBlendMode(win.renderer, op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
          SDL_SetRenderDrawColor(win.renderer, op.rgba[0], op.rgba[1], op.rgba[2], op.rgba[3]);
          const SDL_FRect r{op.f[0], op.f[1], op.f[2], op.f[3]};
          SDL_RenderFillRectF(win.renderer, &r);
          break;
        }
        case 'D':
        case 'E': {
          auto it = textures.find(op.id);
          if (it == textures.end()) break;
          SDL_Texture* tex = it->second;
          SDL_SetTextureColorMod(tex, op.rgba[0], op.rgba[1], op.rgba[2]);
          SDL_SetTextureAlphaMod(tex, op.rgba[3]);
          SDL_SetTextureBlendMode(tex, op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
          const SDL_FRect dst{op.f[0], op.f[1], op.f[2], op.f[3]};
          if (op.kind == 'D') {
            SDL_RenderCopyF(win.renderer, tex, nullptr, &dst);
          } else {
            const SDL_FPoint centre{op.f[4], op.f[5]};
            SDL_RenderCopyExF(win.renderer, tex, nullptr, &dst, op.degrees, &centre, static_cast<SDL_RendererFlip>(op.flip));
          }
          break;
        }
        case 'G': {
          SDL_Vertex v[4];
          for (int q = 0; q < 4; ++q) {
            v[q].position = {op.f[2 * q], op.f[2 * q + 1]};
            v[q].color = {op.rgba[0], op.rgba[1], op.rgba[2], op.rgba[3]};
            v[q].tex_coord = {0, 0};
          }
          const int idx[6] = {0, 1, 2, 0, 2, 3};
          SDL_SetRenderDrawBlendMode(win.renderer, SDL_BLENDMODE_BLEND);
          SDL_RenderGeometry(win.renderer, nullptr, v, 4, idx, 6);
          break;
        }
        case 'P': shown.push_back({op.ix[0], op.ix[1], op.ix[2], op.ix[3]}); break;
        default: break;
      }
    }
    win.show(shown);
    SDL_SetRenderTarget(win.renderer, nullptr);
    const std::int64_t cpu = threadCpuUs() - cpu0;
    if (end < ops.size()) {
      std::fprintf(report, "frame %lld cpu %lld\n", static_cast<long long>(at), static_cast<long long>(cpu));
      ++frames;
    }
    i = end + 1;
  }
  std::fclose(report);
  std::fclose(pixels);
  std::printf("bench_bare_sdl: replayed %zu frames\n", frames);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "replay") {
    if (argc != 6) {
      std::fprintf(stderr, "usage: %s replay DIR WIDTH HEIGHT OUT\n", argv[0]);
      return 2;
    }
    return replay(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
  }
  if (argc != 4 || (mode != "present" && mode != "wait" && mode != "surface")) {
    std::fprintf(stderr, "usage: %s present|wait|surface WIDTH HEIGHT, or replay DIR WIDTH HEIGHT OUT\n", argv[0]);
    return 2;
  }
  const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
  if (mode == "surface") {
    SurfaceWindow win;
    if (!win.open(w, h)) return fail("window");
    SDL_SetRenderTarget(win.renderer, win.target);
    SDL_SetRenderDrawColor(win.renderer, 27, 42, 107, 255);
    SDL_RenderClear(win.renderer);
    win.show({SDL_Rect{0, 0, win.w, win.h}});
    SDL_SetRenderTarget(win.renderer, nullptr);
    SDL_Event e;
    while (SDL_WaitEvent(&e))
      if (e.type == SDL_QUIT) return 0;
    return 0;
  }
  const bool present = mode == "present";
  SDL_Window* window = SDL_CreateWindow("bare SDL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r) return fail("renderer");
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
