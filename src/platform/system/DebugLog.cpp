/*
 * Passes each trace line to a spdlog logger and to an optional listener, both kept in one state
 * behind a mutex. Before open() and after close() there is no logger, but the listener still gets
 * the lines.
 */
#include "platform/system/DebugLog.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace platform {
namespace {
struct LogState {
  std::mutex m;
  std::shared_ptr<spdlog::logger> logger;
  std::function<void(const std::string&)> listener;
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void DebugLog::open(const std::filesystem::path& file, bool echoToStderr) {
  auto& s = state();
  std::lock_guard lock(s.m);
  std::vector<spdlog::sink_ptr> sinks;
  try {
    std::filesystem::create_directories(file.parent_path());
    // The `false` means append: lines from earlier runs stay in the file.
    sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), false));
  } catch (const std::exception&) {
    // No log file is no reason to stop the game.
  }
  if (echoToStderr) sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
  s.logger = std::make_shared<spdlog::logger>("vezur", sinks.begin(), sinks.end());
  s.logger->set_pattern("%H:%M:%S.%e %v");
  // write() logs at info level, so each line is flushed at once and survives a crash of the
  // program.
  s.logger->flush_on(spdlog::level::info);
}

void DebugLog::close() {
  auto& s = state();
  std::lock_guard lock(s.m);
  if (s.logger) s.logger->flush();
  s.logger.reset();
}

void DebugLog::write(const std::string& line) {
  auto& s = state();
  std::function<void(const std::string&)> listener;
  {
    std::lock_guard lock(s.m);
    if (s.logger) s.logger->info(line);
    // The listener is copied under the lock and called after its release, so it may call
    // setListener() or close() without deadlocking on the mutex.
    listener = s.listener;
  }
  if (listener) listener(line);
}

void DebugLog::setListener(std::function<void(const std::string&)> fn) {
  auto& s = state();
  std::lock_guard lock(s.m);
  s.listener = std::move(fn);
}

}  // namespace platform
