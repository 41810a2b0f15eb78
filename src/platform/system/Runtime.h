#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/display/Stage.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Loop.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"

namespace platform {

// Opens pages in the system browser. Errors are swallowed by callers.
class Browser {
 public:
  virtual ~Browser() = default;
  // True if the request was handed to the system.
  virtual bool open(const std::string& url) = 0;
};
std::unique_ptr<Browser> makeSystemBrowser();

// Everything the game runs on, made once by main() or by the test harness.
class Runtime {
 public:
  struct Parts {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Renderer> renderer;
    std::function<std::unique_ptr<Audio>(Loop&)> makeAudio;
    std::unique_ptr<Browser> browser;
    std::string cpuArchitecture;  // e.g. "x86_64", "ARM"
  };
  explicit Runtime(Parts parts);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The one live runtime (set while a Runtime exists).
  static Runtime& current();
  static bool exists();

  Clock& clock() { return *clock_; }
  Loop& loop() { return *loop_; }
  Stage& stage() { return *stage_; }
  Tweens& tweens() { return *tweens_; }
  Renderer& renderer() { return *renderer_; }
  Audio& audio() { return *audio_; }
  Browser& browser() { return *browser_; }
  const std::string& cpuArchitecture() const { return cpuArch_; }

  // App activation (the platform's activate/deactivate events).
  Signal<> activated;
  Signal<> deactivated;
  // A key press reached the app (SDL key name, e.g. "Escape", "Return").
  Signal<const std::string&> keyPressed;

  // What rasterising ahead may take of each turn of the loop.
  static constexpr Duration kPrepareBudget{4};

  // Matches the stage to the renderer's output size (after a window resize).
  void syncStageSize();
  // Draws what changed since the last frame; false when nothing did (nothing was drawn).
  bool renderFrame();

 private:
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Loop> loop_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Stage> stage_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Browser> browser_;
  std::string cpuArch_;
  Loop::TickSignal::Subscription prepareSub_;
};

// The CPU architecture this build targets, as the device would report it ("ARM" for arm/aarch64).
std::string buildCpuArchitecture();

}  // namespace platform
