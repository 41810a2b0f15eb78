#include "platform/system/WindowDriver.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/render/SdlWindow.h"
#include "platform/system/DebugLog.h"
#include "platform/system/FramePacer.h"
#include "platform/system/PerfLog.h"
#include "platform/system/Runtime.h"

namespace platform {
namespace {

// Debug switches, from VI_RENDER_DEBUG (a comma-separated list), for whoever builds the next
// animation or measures the drawing:
//   damage  outlines on screen each rectangle a frame draws again (F8 toggles it)
//   timing  writes to the debug log, each second, the frames drawn, the longest gap between two
//           frames while something moved, and the longest turn of the loop
//   keys    F8 and F9 only: F9 holds every timeline (a still picture) and lets it go
// With the variable unset, F8 and F9 are ordinary keys for the game.
struct DebugSwitches {
  bool keys = false, damage = false, timing = false;
  static DebugSwitches fromEnvironment() {
    DebugSwitches d;
    const char* v = std::getenv("VI_RENDER_DEBUG");
    if (!v) return d;
    const std::string s = std::string(",") + v + ",";
    d.keys = true;
    d.damage = s.find(",damage,") != std::string::npos;
    d.timing = s.find(",timing,") != std::string::npos;
    return d;
  }
};

using Clock = std::chrono::steady_clock;
double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Frame timing for the debug log. A gap between two frames counts while a tween moves (a
// loader's bar, a fade, a panel sliding: what must keep moving), so a still screen that draws
// nothing for a minute is no gap; a long turn is a frozen picture whatever moves.
class FrameTiming {
 public:
  void turn(Clock::time_point begin, Clock::time_point end) { longestTurn_ = std::max(longestTurn_, msBetween(begin, end)); }
  void presented(Clock::time_point at, bool stillMoving, double lateMs) {
    longestLate_ = std::max(longestLate_, lateMs);
    if (moving_ && havePresent_) longestGap_ = std::max(longestGap_, msBetween(lastPresent_, at));
    havePresent_ = true;
    lastPresent_ = at;
    moving_ = stillMoving;
    ++frames_;
  }
  void idle() { moving_ = false; }
  void report(Clock::time_point now) {
    if (start_ == Clock::time_point{}) start_ = now;
    const auto second = static_cast<long>(msBetween(start_, now) / 1000);
    if (second <= second_) return;
    if (second_ >= 0)
      trace("render timing: second " + std::to_string(second_ + 1) + ": " + std::to_string(frames_) +
            " frames, longest gap " + std::to_string(long(longestGap_ + 0.5)) + " ms, longest turn " +
            std::to_string(long(longestTurn_ + 0.5)) + " ms, latest frame " + std::to_string(long(longestLate_ + 0.5)) +
            " ms");
    second_ = second;
    frames_ = 0;
    longestGap_ = longestTurn_ = longestLate_ = 0;
  }

 private:
  Clock::time_point start_{}, lastPresent_{};
  bool havePresent_ = false, moving_ = false;
  long second_ = -1;
  int frames_ = 0;
  double longestGap_ = 0, longestTurn_ = 0, longestLate_ = 0;
};

// Gives the window its icon; a file that cannot be read leaves SDL's own, after a trace line.
void setIcon(Renderer& renderer, const std::filesystem::path& png) {
  SDL_Window* window = sdlWindowOf(renderer);
  if (!window || png.empty()) return;
  std::string why;
  auto pixels = loadIconPixels(png, &why);
  if (!pixels) {
    trace("window icon: " + why);
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels->argb.data(), pixels->width, pixels->height, 32,
                                                            pixels->width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    trace(std::string("window icon: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, surface);  // SDL keeps a copy
  SDL_FreeSurface(surface);
  trace("window icon: " + png.string() + " (" + std::to_string(pixels->width) + "x" + std::to_string(pixels->height) + ")");
}

class Driver {
 public:
  Driver(Runtime& rt, const WindowedOptions& o)
      : rt_(rt), options_(o), debug_(DebugSwitches::fromEnvironment()), pacer_(rt.loop().framesPerSecond(), displayRate()) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) SDL_InitSubSystem(SDL_INIT_EVENTS);
    wakeEvent_ = SDL_RegisterEvents(1);
    const Uint32 type = wakeEvent_;
    rt_.loop().setWakeHandler([type] {
      if (type == static_cast<Uint32>(-1)) return;
      SDL_Event e{};
      e.type = type;
      SDL_PushEvent(&e);  // SDL's event queue takes pushes from any thread
    });
    rt_.renderer().setShowDamage(debug_.damage);
    setIcon(rt_.renderer(), options_.icon);
  }
  ~Driver() {
    rt_.loop().setWakeHandler(nullptr);
    rt_.loop().holdFrames(false);
  }

  void run() {
    Loop& loop = rt_.loop();
    rt_.syncStageSize();
    if (PerfLog::enabled()) cpuAtFrame_ = PerfLog::threadCpuUs();
    while (!loop.quitting()) {
      const auto begin = Clock::now();
      const std::int64_t cpuAtBegin = PerfLog::enabled() ? PerfLog::threadCpuUs() : 0;
      SDL_Event e;
      {
        PerfLog::Section timed("events");
        while (SDL_PollEvent(&e)) handle(e);
      }
      if (loop.quitting()) break;
      const auto events = Clock::now();
      loop.runDue();
      if (options_.afterTurn) options_.afterTurn();
      if (loop.quitting()) break;
      const auto ran = Clock::now();

      FramePacer::State s = state();
      if (s.needsDraw && s.visible && !wanted_) {
        wanted_ = begin;
        cpuAtWanted_ = cpuAtBegin;
      }
      if (pacer_.drawNow(s)) {
        const bool drew = rt_.renderFrame();  // with vsync this waits for the refresh
        pacer_.drew(loop.now());
        const auto shown = Clock::now();
        const double late = drew && wanted_ ? msBetween(*wanted_, shown) : 0;
        const std::int64_t workFrom = wanted_ ? cpuAtWanted_ : cpuAtBegin;
        wanted_.reset();  // drawn, or nothing to show after all
        if (debug_.timing) {
          s = state();
          if (drew) timing_.presented(shown, s.tweening, late);
        }
        if (drew && PerfLog::enabled()) logFrame(begin, ran, late, workFrom);
      } else if (debug_.timing && !s.tweening) {
        timing_.idle();
      }
      if (debug_.timing) {
        const auto end = Clock::now();
        timing_.turn(begin, end);
        if (msBetween(begin, end) > 40)
          trace("render timing: a long turn: " + std::to_string(long(msBetween(begin, events))) + " ms of events, " +
                std::to_string(long(msBetween(events, ran))) + " ms of the loop's work, " +
                std::to_string(long(msBetween(ran, end))) + " ms of drawing");
        timing_.report(end);
      }

      if (loop.hasPosted()) continue;
      const TimePoint wake = pacer_.wakeAt(state());
      if (wake == TimePoint::max()) {
        if (SDL_WaitEvent(&e)) handle(e);
        continue;
      }
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - loop.now());
      if (wait.count() > 0) {
        const int ms = static_cast<int>(std::min<std::chrono::milliseconds::rep>(wait.count(), 1 << 30));
        if (SDL_WaitEventTimeout(&e, ms)) handle(e);
      }
    }
  }

 private:
  // For the benchmarks (VI_PERF_LOG): what this frame cost the loop's thread, from the turn that
  // found its change (`work`), and everything it did since the last frame was presented (`cpu`).
  void logFrame(Clock::time_point begin, Clock::time_point ran, double lateMs, std::int64_t workFrom) {
    const auto end = Clock::now();
    const std::int64_t cpu = PerfLog::threadCpuUs();
    const RenderStats st = rt_.renderer().stats();
    PerfLog::Frame f;
    f.at = PerfLog::nowUs();
    f.cpu = cpuAtFrame_ > 0 ? cpu - cpuAtFrame_ : 0;
    f.wall = std::chrono::duration_cast<std::chrono::microseconds>(end - begin).count();
    f.draw = std::chrono::duration_cast<std::chrono::microseconds>(end - ran).count();
    f.rects = st.damageRects;
    f.pixels = st.damagedPixels;
    f.calls = st.drawCalls;
    f.full = st.fullFrame;
    const FramePacer::State s = state();
    f.moving = s.tweening || rt_.loop().framesWanted();
    f.textures = st.cachedTextures;
    f.bytes = st.cachedBytes;
    f.late = static_cast<std::int64_t>(lateMs * 1000);
    f.work = cpu - workFrom;
    f.help = PerfLog::takeHelperCpu();
    PerfLog::frame(f);
    cpuAtFrame_ = cpu;
  }

  static int displayRate() {
    SDL_DisplayMode mode{};
    int hz = 60;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
    return std::clamp(hz, 24, 240);
  }

  FramePacer::State state() const {
    FramePacer::State s;
    Loop& loop = rt_.loop();
    s.now = loop.now();
    s.visible = visible_;
    s.needsDraw = rt_.stage().needsRedraw() || rt_.renderer().wantsFrame();
    s.tweening = rt_.tweens().moving(s.now);
    s.preparing = rt_.renderer().preparing();
    s.loopDeadline = loop.nextDeadline();
    s.tweenDeadline = rt_.tweens().nextDeadline(s.now);
    return s;
  }

  void setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    // Nobody sees the timelines: they hold their frames, and ask for no wake-ups.
    rt_.loop().holdFrames(!visible_ || still_);
    if (v) rt_.renderer().redrawAll();
  }

  // Window points to stage units: the stage matches the drawable, which is larger than the
  // window on a high-DPI screen.
  Point toStage(Uint32 windowId, int x, int y) const {
    double rx = 1, ry = 1;
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) w = sdlWindowOf(rt_.renderer());
    if (w) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(w, &ww, &wh);
      const Size out = rt_.renderer().outputSize();
      if (ww > 0 && wh > 0) {
        rx = out.width / ww;
        ry = out.height / wh;
      }
    }
    return {(x + 0.5) * rx, (y + 0.5) * ry};
  }

  void setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active) rt_.activated.emit();
    else rt_.deactivated.emit();
  }

  bool debugKey(SDL_Keycode key) {
    if (!debug_.keys) return false;
    if (key == SDLK_F8) {
      debug_.damage = !debug_.damage;
      rt_.renderer().setShowDamage(debug_.damage);
      rt_.renderer().redrawAll();
      return true;
    }
    if (key == SDLK_F9) {
      still_ = !still_;
      rt_.loop().holdFrames(!visible_ || still_);
      trace(std::string("render: timelines ") + (still_ ? "held" : "let go"));
      return true;
    }
    return false;
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: rt_.loop().quit(); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED: rt_.syncStageSize(); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: setActive(false); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: setActive(true); break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            setVisible(false);
            setActive(false);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN: setVisible(true); break;
          case SDL_WINDOWEVENT_EXPOSED:
            setVisible(true);
            rt_.renderer().redrawAll();
            break;
          default: break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND: setActive(false); break;
      case SDL_APP_DIDENTERFOREGROUND: setActive(true); break;
      case SDL_MOUSEBUTTONUP:
        // Touches also arrive as mouse events; they are taken as fingers below.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          rt_.stage().tapAt(toStage(e.button.windowID, e.button.x, e.button.y));
        break;
      case SDL_FINGERUP: {
        const Size out = rt_.renderer().outputSize();
        rt_.stage().tapAt({e.tfinger.x * out.width, e.tfinger.y * out.height});
        break;
      }
      case SDL_KEYDOWN:
        if (!e.key.repeat && !debugKey(e.key.keysym.sym)) rt_.keyPressed.emit(std::string(SDL_GetKeyName(e.key.keysym.sym)));
        break;
      case SDL_RENDER_DEVICE_RESET: trace("render: device reset, textures will be made again"); break;
      default: break;  // our wake-up event only needs to end the wait
    }
  }

  Runtime& rt_;
  const WindowedOptions& options_;
  DebugSwitches debug_;
  FramePacer pacer_;
  FrameTiming timing_;
  Uint32 wakeEvent_ = 0;
  bool active_ = true;
  bool visible_ = true;
  bool still_ = false;
  std::int64_t cpuAtFrame_ = 0;
  std::int64_t cpuAtWanted_ = 0;  // the loop thread's CPU at the start of that turn
  std::optional<Clock::time_point> wanted_;  // the start of the turn that first found a change to show
};

}  // namespace

std::optional<IconPixels> loadIconPixels(const std::filesystem::path& png, std::string* why) {
  auto failed = [&](const std::string& reason) -> std::optional<IconPixels> {
    if (why) *why = "cannot read " + png.string() + ": " + reason;
    return std::nullopt;
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(png, ec)) return failed("no such file");
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  const cairo_status_t status = cairo_surface_status(image);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return failed(cairo_status_to_string(status));
  }
  cairo_surface_flush(image);
  IconPixels out;
  out.width = cairo_image_surface_get_width(image);
  out.height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const cairo_format_t format = cairo_image_surface_get_format(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  if (!data || out.width <= 0 || out.height <= 0 || out.width > 1024 || out.height > 1024 ||
      (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
    cairo_surface_destroy(image);
    return failed("not an icon of up to 1024 x 1024 pixels in colour");
  }
  out.argb.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < out.width; ++x) {
      const std::uint32_t p = row[x];
      // cairo keeps colours multiplied by their alpha; the window wants them as drawn.
      const std::uint32_t a = format == CAIRO_FORMAT_RGB24 ? 255 : p >> 24;
      auto channel = [&](int shift) -> std::uint32_t {
        const std::uint32_t c = (p >> shift) & 0xFF;
        return a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
      };
      out.argb.push_back(a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0));
    }
  }
  cairo_surface_destroy(image);
  return out;
}

void runWindowed(Runtime& runtime, const WindowedOptions& options) {
  Driver d(runtime, options);
  d.run();
}

}  // namespace platform
