// Vezur Izavur: the desktop entry point. Parses the command line, makes the runtime with a
// window, places the app object on the stage and runs the loop until the window closes.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>

#include "BuildInfo.h"
#include "app/App.h"
#include "app/Random.h"
#include "platform/display/SvgDocument.h"
#include "platform/system/Assets.h"
#include "platform/system/DebugLog.h"
#include "platform/system/PerfLog.h"
#include "platform/system/Runtime.h"
#include "platform/script/ScriptRunner.h"
#include "platform/system/WindowDriver.h"
#include "platform/system/WindowSettings.h"
#include "platform/storage/InstanceLock.h"

namespace {

// A scripted run without a window opens no pages; it notes what it would have opened.
constexpr int kMaxWindowSide = 8192;

// Exit code of a second game started on a storage folder that a running one holds.
constexpr int kExitFolderInUse = 3;

class TracingBrowser final : public platform::Browser {
 public:
  bool open(const std::string& url) override {
    platform::trace("browser (headless run): not opening " + url);
    return true;
  }
};

// The window's icon, the desktop entry's own (Icon=example.velmora.VezurIzavur): in the icon
// theme beside an installed game (share/icons/hicolor next to share/vezur-izavur), else in the
// source tree's packaging/icons. None found: the window keeps SDL's icon.
std::filesystem::path windowIcon() {
  namespace fs = std::filesystem;
  const fs::path file = fs::path("128x128") / "apps" / "example.velmora.VezurIzavur.png";
  const fs::path app = platform::Assets::appDir();
  std::error_code ec;
  for (const fs::path& p : {(app / ".." / "icons" / "hicolor" / file).lexically_normal(), app / "packaging" / "icons" / file})
    if (fs::is_regular_file(p, ec)) return p;
  platform::trace("window icon: none beside " + app.string());
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  platform::SvgDocument::limitFilterThreads();
  // The benchmarks' measuring log (VI_PERF_LOG), from the first instruction on.
  platform::PerfLog::openFromEnvironment();
  platform::PerfLog::mark("main");
  CLI::App cli{"Vezur Izavur, a Bible trivia quiz game"};
  std::string dataDir, storageDir, window = "640x1136";
  std::string scriptFile, shotsDir;
  bool fullscreen = false, debug = false, version = false, headless = false;
  cli.add_option("--data-dir", dataDir, "Folder holding the game's data/ and assets/ (default: the installed copy or the source tree)");
  cli.add_option("--storage-dir", storageDir, "Folder for the player's profile and the debug log (default: $XDG_DATA_HOME/vezur-izavur)");
  cli.add_option("--window", window, "Window size as WIDTHxHEIGHT")->check([](const std::string& s) {
    std::smatch m;
    if (!std::regex_match(s, m, std::regex(R"((\d{1,6})x(\d{1,6}))"))) return std::string("expected WIDTHxHEIGHT, e.g. 640x1136");
    const int w = std::stoi(m[1].str()), h = std::stoi(m[2].str());
    // Smaller, and the cards' words and buttons get too small to read and hit; larger, and no
    // screen shows it while the renderer still pays for every pixel.
    if (w < vz::App::kMinWindowWidth || h < vz::App::kMinWindowHeight || w > kMaxWindowSide || h > kMaxWindowSide)
      return "the window must be at least " + std::to_string(vz::App::kMinWindowWidth) + "x" +
             std::to_string(vz::App::kMinWindowHeight) + " and at most " + std::to_string(kMaxWindowSide) + " a side, not " +
             std::to_string(w) + "x" + std::to_string(h);
    return std::string();
  });
  cli.add_flag("--fullscreen", fullscreen, "Start full screen");
  cli.add_flag("--debug", debug, "Echo the debug log to stderr");
  cli.add_flag("--version", version, "Print the version and exit");
  cli.add_flag("--headless", headless, "No window: run the script on a virtual clock, as fast as it goes (needs --script)");
  cli.add_option("--script", scriptFile, "Play the steps of a script file (taps, keys, waits, screenshots); the exit code says whether every step passed")
      ->check(CLI::ExistingFile);
  cli.add_option("--screenshots", shotsDir, "Folder for the script's screenshots");
  std::optional<std::uint64_t> seed;
  cli.add_option("--seed", seed, "Seed for the question shuffle and every other draw (a repeatable run)");
  CLI11_PARSE(cli, argc, argv);

  if (version) {
    std::cout << "vezur-izavur " << platform::build::kVersion << "\n";
    return 0;
  }
  if (headless && scriptFile.empty()) {
    std::fprintf(stderr, "vezur-izavur: --headless needs --script FILE (a headless game has no player)\n");
    return 2;
  }
  std::optional<platform::Script> script;
  if (!scriptFile.empty()) {
    try {
      script = platform::Script::load(scriptFile);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vezur-izavur: %s\n", e.what());
      return 2;
    }
  }
  {
    // Without its art the game could not even show the loader's message, so a folder that is
    // not a copy of the game is refused here, in words: one given with --data-dir, or the one
    // found beside the program (a program copied away from its files finds none).
    namespace fs = std::filesystem;
    const fs::path app = dataDir.empty() ? platform::Assets::appDir() : fs::path(dataDir);
    std::error_code missing;
    for (const char* part : {"data", "assets"}) {
      if (fs::is_directory(app / part, missing)) continue;
      if (dataDir.empty())
        std::fprintf(stderr,
                     "vezur-izavur: the game's files are not where this program looks for them (%s holds no %s/ "
                     "folder); install the game with cmake --install, or give the folder that holds its data/ and "
                     "assets/ with --data-dir\n",
                     app.c_str(), part);
      else
        std::fprintf(stderr, "vezur-izavur: --data-dir %s holds no %s/ folder; give the folder that holds the game's data/ and assets/\n",
                     dataDir.c_str(), part);
      return 2;
    }
    if (!dataDir.empty()) platform::Assets::setAppDir(dataDir);
  }
  if (!storageDir.empty()) platform::Assets::setStorageDir(storageDir);
  std::error_code ec;
  std::filesystem::create_directories(platform::Assets::storageDir(), ec);
  // Two games on one folder would write one profile from two sides: the second one stops here,
  // before it opens the debug log or the profile.
  platform::InstanceLock lock(platform::Assets::storageDir());
  if (lock.state() == platform::InstanceLock::State::Taken) {
    std::fprintf(stderr,
                 "vezur-izavur: another Vezur Izavur is already running on the storage folder %s; close it first, "
                 "or give this one a folder of its own with --storage-dir\n",
                 platform::Assets::storageDir().c_str());
    return kExitFolderInUse;
  }
  platform::DebugLog::open(platform::Assets::storageDir() / "debug.log", debug);
  platform::trace(std::string("vezur-izavur ") + platform::build::kVersion + " starting; data from " +
                  platform::Assets::appDir().string());
  if (lock.state() == platform::InstanceLock::State::Unlockable)
    platform::trace("no lock on the storage folder (" + lock.file().string() + ": " + lock.problem() + ")");
  if (seed) vz::Random::seed(*seed);
  else vz::Random::seedFromSystem();

  platform::WindowOptions options;
  options.width = std::stoi(window.substr(0, window.find('x')));
  options.height = std::stoi(window.substr(window.find('x') + 1));
  options.fullscreen = fullscreen;
  options.minWidth = vz::App::kMinWindowWidth;
  options.minHeight = vz::App::kMinWindowHeight;
  // The window comes back where the player left it, unless the command line says otherwise.
  const auto windowFile = platform::Assets::storageDir() / platform::WindowSettings::kFileName;
  if (!headless && cli.count("--window") == 0) {
    if (auto placed = platform::WindowSettings::load(windowFile, options.minWidth, options.minHeight)) {
      options.width = static_cast<int>(placed->width);
      options.height = static_cast<int>(placed->height);
      options.position = platform::Point{placed->x, placed->y};
    }
  }

  int exitCode = 0;
  try {
    platform::Runtime::Parts parts;
    if (headless) {
      parts.clock = std::make_unique<platform::VirtualClock>();
      parts.renderer = platform::makeHeadlessRenderer(options.width, options.height);
      parts.makeAudio = [](platform::Loop& loop) { return platform::makeSilentAudio(loop); };
      parts.browser = std::make_unique<TracingBrowser>();
    } else {
      parts.clock = std::make_unique<platform::RealClock>();
      parts.renderer = platform::makeWindowRenderer(options);
      parts.makeAudio = [](platform::Loop& loop) { return platform::makeMixerAudio(loop); };
    }
    platform::Runtime rt(std::move(parts));
    platform::PerfLog::mark("runtime");
    // Our sound mixes with other apps' and follows the device's silent switch.
    rt.audio().setAmbientMode(true);

    auto* app = rt.stage().addChild(std::make_unique<vz::App>());
    app->addedToStageHandler();
    platform::PerfLog::mark("app");
    if (script) {
      platform::ScriptRunner::Options so;
      so.screenshots = shotsDir;
      so.designToStage = [app](platform::Point p) {
        return platform::Point{app->centerX() + p.x * app->appScale(), app->centerY() + p.y * app->appScale()};
      };
      so.report = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
      platform::ScriptRunner runner(rt, std::move(*script), so);
      if (headless) {
        runner.runVirtual();
      } else {
        platform::WindowedOptions wo;
        wo.afterTurn = [&runner] { runner.afterTurn(); };
        wo.icon = windowIcon();
        platform::runWindowed(rt, wo);
      }
      // A window closed before the script ended did not play it through.
      exitCode = runner.finished() ? runner.exitCode() : platform::ScriptRunner::kStepFailed;
    } else {
      platform::WindowedOptions wo;
      wo.icon = windowIcon();
      platform::runWindowed(rt, wo);
    }
    platform::PerfLog::mark("end");
    if (auto placed = headless ? std::nullopt : rt.renderer().windowPlacement()) {
      // Without a window manager nothing holds the window to its minimum; the next run does.
      placed->width = std::max<double>(placed->width, options.minWidth);
      placed->height = std::max<double>(placed->height, options.minHeight);
      platform::WindowSettings::save(windowFile, *placed);
    }
    app->shutDown();
    vz::App::resetInstances();
  } catch (const std::exception& e) {
    platform::trace(std::string("fatal: ") + e.what());
    std::fprintf(stderr, "vezur-izavur: %s\n", e.what());
    platform::DebugLog::close();
    return 1;
  }
  platform::DebugLog::close();
  platform::PerfLog::close();
  return exitCode;
}
