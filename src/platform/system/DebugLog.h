#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// Trace lines for developers. They go to debug.log in the storage folder (and to stderr with
// --debug); players never see them. Tests can listen in.
class DebugLog {
 public:
  static void open(const std::filesystem::path& file, bool echoToStderr);
  static void close();
  static void write(const std::string& line);
  // Receives every line (tests); pass nullptr to stop.
  static void setListener(std::function<void(const std::string&)> fn);
};

inline void trace(const std::string& line) { DebugLog::write(line); }

}  // namespace platform
