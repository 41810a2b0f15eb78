#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Shape.h"
#include "platform/render/SdlWindow.h"
#include "platform/system/Runtime.h"
#include "platform/system/WindowDriver.h"

using namespace platform;

namespace {

class NoBrowser final : public Browser {
 public:
  bool open(const std::string&) override { return false; }
};

// The real-time driver on SDL's offscreen video driver (what CTest sets). Every event is queued
// before the run and the last one is a quit, so the run takes one turn and never waits.
TEST(WindowDriver, EventsBecomeTapsKeysLifecycleAndResizesUntilQuit) {
  if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Runtime::Parts parts;
  parts.clock = std::make_unique<VirtualClock>();
  try {
    parts.renderer = makeWindowRenderer(WindowOptions{320, 568, false, "test", {}, 1, 1});
  } catch (const std::exception& e) {
    GTEST_SKIP() << e.what();
  }
  parts.browser = std::make_unique<NoBrowser>();
  Runtime rt(std::move(parts));
  SDL_Window* window = sdlWindowOf(rt.renderer());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(rt.stage().stageWidth(), rt.renderer().outputSize().width);

  int taps = 0;
  auto* button = rt.stage().addChild(std::make_unique<Shape>(100, 100));
  button->setPosition(100, 100);
  button->setTapListener([&] { ++taps; });
  std::vector<std::string> keys;
  auto keySub = rt.keyPressed.connect([&](const std::string& k) { keys.push_back(k); });
  int activated = 0, deactivated = 0;
  auto aSub = rt.activated.connect([&] { ++activated; });
  auto dSub = rt.deactivated.connect([&] { ++deactivated; });

  const Uint32 id = SDL_GetWindowID(window);
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
  auto mouseUp = [&](int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.windowID = id;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    push(e);
  };
  auto windowEvent = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = what;
    push(e);
  };
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // whatever opening the window queued

  mouseUp(150, 150);                   // on the button
  mouseUp(50, 50);                     // beside it
  mouseUp(150, 150, SDL_TOUCH_MOUSEID);  // a touch seen as a mouse: taken as the finger below
  SDL_Event finger{};
  finger.type = SDL_FINGERUP;
  finger.tfinger.x = float(180 / 300.0);  // fingers come in fractions of the window
  finger.tfinger.y = float(120 / 500.0);
  push(finger);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  push(key);
  key.key.repeat = 1;  // held down: not another press
  push(key);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);  // already inactive: no second signal
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);

  // Work posted from another thread runs on the loop's turn.
  bool posted = false;
  std::thread([&] { rt.loop().post([&] { posted = true; }); }).join();

  // After the first turn the player drags the window smaller, then closes it.
  int turns = 0;
  WindowedOptions options;
  options.afterTurn = [&] {
    if (++turns > 1) return;
    EXPECT_TRUE(posted) << "posted work ran on the turn";
    SDL_SetWindowSize(window, 300, 500);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
  };
  runWindowed(rt, options);
  EXPECT_EQ(turns, 1) << "the quit ends the run before another turn";
  EXPECT_TRUE(rt.loop().quitting());
  EXPECT_EQ(rt.stage().stageWidth(), 300);
  EXPECT_EQ(rt.stage().stageHeight(), 500);
  EXPECT_EQ(taps, 2) << "the click on the button and the finger";
  EXPECT_EQ(keys, std::vector<std::string>{"Escape"});
  EXPECT_EQ(deactivated, 1);
  EXPECT_EQ(activated, 1);
}

}  // namespace
