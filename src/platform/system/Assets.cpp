/*
 * Finds the folder of read-only game files and the writable per-user folder. Each path sits in a
 * function-local static that a setter may fill; a getter that finds it empty works out the default
 * and keeps it. Setting an empty path therefore brings the default back on the next read.
 */
#include "platform/system/Assets.h"

#include <SDL.h>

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

std::optional<std::filesystem::path> Assets::executableDir() {
  char* base = SDL_GetBasePath();
  // SDL may be unable to tell, and defaultAppDir() then falls back to the source tree.
  if (!base) return std::nullopt;
  std::filesystem::path dir = base;
  SDL_free(base);
  return dir;
}

std::filesystem::path Assets::appDirBeside(const std::filesystem::path& exeDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Installed: <prefix>/bin/vezur-izavur reads <prefix>/share/vezur-izavur, wherever the prefix is.
  const fs::path installed = (exeDir / ".." / "share" / "vezur-izavur").lexically_normal();
  // With `ec` given, a path that cannot be examined counts as absent instead of throwing.
  if (fs::exists(installed / "data" / "config.txt", ec)) return installed;
  // A program inside the build folder it was built in reads the source tree.
  const fs::path binaryRoot = fs::weakly_canonical(build::kBinaryRoot, ec);
  const fs::path here = fs::weakly_canonical(exeDir, ec);
  // With a binary root of /w/build, /w/build/bin gives "bin" and is inside, while /opt/bin gives
  // "../../opt/bin" and is not. Both sides are made canonical first so that symbolic links do not
  // spoil the comparison.
  const auto rel = here.lexically_relative(binaryRoot);
  if (!binaryRoot.empty() && !rel.empty() && *rel.begin() != "..") return build::kSourceRoot;
  // Anywhere else: where an installed copy would be (the loader then says what is missing).
  return installed;
}

std::filesystem::path Assets::defaultAppDir() {
  if (auto exe = executableDir()) return appDirBeside(*exe);
  return build::kSourceRoot;
}

void Assets::setStorageDir(std::filesystem::path dir) { storageDirRef() = std::move(dir); }
const std::filesystem::path& Assets::storageDir() {
  if (storageDirRef().empty()) storageDirRef() = defaultStorageDir();
  return storageDirRef();
}

std::filesystem::path Assets::defaultStorageDir() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "vezur-izavur";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "vezur-izavur";
  return std::filesystem::temp_directory_path() / "vezur-izavur";
}

}  // namespace platform
