#include "platform/system/WindowDriver.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "platform/render/SdlWindow.h"
#include "platform/system/DebugLog.h"
#include "platform/system/Runtime.h"

namespace platform {
namespace {

class Driver {
 public:
  Driver(Runtime& rt, const WindowedOptions& o) : rt_(rt), options_(o) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) SDL_InitSubSystem(SDL_INIT_EVENTS);
    wakeEvent_ = SDL_RegisterEvents(1);
    const Uint32 type = wakeEvent_;
    rt_.loop().setWakeHandler([type] {
      if (type == static_cast<Uint32>(-1)) return;
      SDL_Event e{};
      e.type = type;
      SDL_PushEvent(&e);  // SDL's event queue takes pushes from any thread
    });
    refresh_ = refreshInterval();
  }
  ~Driver() { rt_.loop().setWakeHandler(nullptr); }

  void run() {
    Loop& loop = rt_.loop();
    rt_.syncStageSize();
    auto nextDraw = std::chrono::steady_clock::now();
    while (!loop.quitting()) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) handle(e);
      if (loop.quitting()) break;
      loop.runDue();
      if (options_.afterTurn) options_.afterTurn();
      if (loop.quitting()) break;

      auto now = std::chrono::steady_clock::now();
      if (now >= nextDraw) {
        if (visible_) rt_.renderFrame();  // with vsync this waits for the refresh
        now = std::chrono::steady_clock::now();
        nextDraw = std::max(nextDraw + refresh_, now + refresh_ / 2);
      }
      // Sleep until the next frame to draw, the loop's next deadline, or an event.
      const auto untilDraw = std::chrono::duration_cast<std::chrono::milliseconds>(nextDraw - now);
      const auto untilDue = loop.nextDeadline() - loop.now();
      auto wait = std::min<std::chrono::milliseconds>(visible_ ? untilDraw : std::chrono::milliseconds(250), untilDue);
      wait = std::clamp(wait, std::chrono::milliseconds(0), std::chrono::milliseconds(250));
      if (wait.count() > 0 && !loop.hasPosted()) {
        if (SDL_WaitEventTimeout(&e, static_cast<int>(wait.count()))) handle(e);
      }
    }
  }

 private:
  static std::chrono::steady_clock::duration refreshInterval() {
    SDL_DisplayMode mode{};
    int hz = 60;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
    hz = std::clamp(hz, 24, 240);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / hz));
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
            visible_ = false;
            setActive(false);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
            visible_ = true;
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
        if (!e.key.repeat) rt_.keyPressed.emit(std::string(SDL_GetKeyName(e.key.keysym.sym)));
        break;
      case SDL_RENDER_DEVICE_RESET: trace("render: device reset, textures will be made again"); break;
      default: break;  // our wake-up event only needs to end the wait
    }
  }

  Runtime& rt_;
  const WindowedOptions& options_;
  Uint32 wakeEvent_ = 0;
  std::chrono::steady_clock::duration refresh_;
  bool active_ = true;
  bool visible_ = true;
};

}  // namespace

void runWindowed(Runtime& runtime, const WindowedOptions& options) {
  Driver d(runtime, options);
  d.run();
}

}  // namespace platform
