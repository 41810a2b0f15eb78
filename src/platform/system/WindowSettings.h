#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/display/Geometry.h"

namespace platform {

// The window's place and size between runs: a few lines of text in the storage folder,
//
//   # Vezur Izavur: the window's place and size, written when the game closes
//   x=120
//   y=40
//   width=640
//   height=1136
//
// written whole or not at all (a new file renamed over the old one). A file that is broken,
// too big, not a plain file, or holds sizes outside the limits is ignored as if it were not there.
struct WindowSettings {
  static constexpr const char* kFileName = "window.txt";
  // The largest side and the farthest place a sane desktop has.
  static constexpr int kMaxSide = 8192;
  static constexpr int kMaxOffset = 65536;

  // The remembered place (x, y) and size (width, height), or nothing. Sizes below the minimum
  // or above kMaxSide make the file count as broken.
  static std::optional<Rect> load(const std::filesystem::path& file, int minWidth, int minHeight);
  // Parses the text of a file (the same rules as load).
  static std::optional<Rect> parse(const std::string& text, int minWidth, int minHeight);
  // False (and a trace line) when the file could not be written; the old one then stays.
  static bool save(const std::filesystem::path& file, const Rect& placement);
};

}  // namespace platform
