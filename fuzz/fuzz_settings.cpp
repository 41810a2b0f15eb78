// The settings file: any bytes as data/config.txt, read by the game's own loader. A file it
// takes must then answer every question the game asks of it with the ranges it promised.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/Utility.h"
#include "content/Config.h"
#include "platform/system/Assets.h"

namespace {

std::filesystem::path appDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("vz-fuzz-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "data");
    platform::Assets::setAppDir(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto dir = appDir();
  {
    std::ofstream out(dir / "data" / "config.txt", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  static vz::Config& config = vz::Config::getInstance();
  bool called = false;
  try {
    config.openFile([&] { called = true; });
  } catch (const vz::ContentError&) {
    return 0;  // refused with a message: what the loader shows
  }
  if (!called) std::abort();
  for (const char* level : {"easy", "med", "hard"}) {
    const int question = config.getLevelTime(level);
    const int help = config.getBibleHelpTime(level);
    if (question < 1 || question > 300 || help < 1 || help > question) std::abort();
    if (config.getBibleTime(level) < 1 || config.getBibleTime(level) > 300) std::abort();
    if (config.getLevelPoint(level) < 1 || config.getLevelPoint(level) > 1000) std::abort();
    for (const char* ll : {"shock", "freeze", "call"})
      if (config.getLLUsagePrice(ll, level) < 0) std::abort();
  }
  for (const char* ll : {"bible", "shock", "freeze", "call"}) {
    (void)config.getLLMBSize(ll);
    if (std::string(ll) != "bible" && config.getLLUnlockPointLimit(ll) < 1) std::abort();
  }
  for (const char* key : {"A", "B", "C", "D", "E", "AD"}) (void)config.getDataURL(key);
  (void)config.getQuitBtnTxt();
  (void)config.getBibleErrTxt();
  (void)config.getAnalyticsCollector();
  (void)config.getRateStorePage();
  return 0;
}
