#pragma once
#include <filesystem>
#include <string>

namespace platform {

// Where the read-only files of the game live: <appDir>/data, <appDir>/assets/{art,clips,sounds}.
class Assets {
 public:
  static void setAppDir(std::filesystem::path dir);
  static const std::filesystem::path& appDir();
  static std::filesystem::path dataDir() { return appDir() / "data"; }
  static std::filesystem::path artDir() { return appDir() / "assets" / "art"; }
  static std::filesystem::path clipsDir() { return appDir() / "assets" / "clips"; }
  static std::filesystem::path soundsDir() { return appDir() / "assets" / "sounds"; }
  // The installed copy, or the source tree when running from a build.
  static std::filesystem::path defaultAppDir();

  // The writable per-user folder (profile database, debug log).
  static void setStorageDir(std::filesystem::path dir);
  static const std::filesystem::path& storageDir();
  static std::filesystem::path defaultStorageDir();  // $XDG_DATA_HOME/vezur-izavur
};

}  // namespace platform
