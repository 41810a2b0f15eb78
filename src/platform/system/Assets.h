#pragma once
#include <filesystem>
#include <optional>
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
  // The installed copy beside the program (<prefix>/share/vezur-izavur for <prefix>/bin), or the
  // source tree for a program that runs from inside its build folder.
  static std::filesystem::path defaultAppDir();
  static std::filesystem::path appDirBeside(const std::filesystem::path& exeDir);
  static std::optional<std::filesystem::path> executableDir();

  // The writable per-user folder (profile database, debug log).
  static void setStorageDir(std::filesystem::path dir);
  static const std::filesystem::path& storageDir();
  static std::filesystem::path defaultStorageDir();  // $XDG_DATA_HOME/vezur-izavur
};

}  // namespace platform
