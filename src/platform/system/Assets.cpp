#include "platform/system/Assets.h"

#include <cstdlib>

#include "BuildInfo.h"

namespace platform {
namespace {
std::filesystem::path& appDirRef() {
  static std::filesystem::path p;
  return p;
}
std::filesystem::path& storageDirRef() {
  static std::filesystem::path p;
  return p;
}
}  // namespace

void Assets::setAppDir(std::filesystem::path dir) { appDirRef() = std::move(dir); }
const std::filesystem::path& Assets::appDir() {
  if (appDirRef().empty()) appDirRef() = defaultAppDir();
  return appDirRef();
}

std::filesystem::path Assets::defaultAppDir() {
  std::error_code ec;
  std::filesystem::path installed = build::kInstallDataDir;
  if (std::filesystem::exists(installed / "data" / "config.txt", ec)) return installed;
  return build::kSourceRoot;
}

void Assets::setStorageDir(std::filesystem::path dir) { storageDirRef() = std::move(dir); }
const std::filesystem::path& Assets::storageDir() {
  if (storageDirRef().empty()) storageDirRef() = defaultStorageDir();
  return storageDirRef();
}

std::filesystem::path Assets::defaultStorageDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "vezur-izavur";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "vezur-izavur";
  return std::filesystem::temp_directory_path() / "vezur-izavur";
}

}  // namespace platform
