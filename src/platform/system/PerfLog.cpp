/*
 * Collects performance readings as text lines in a memory buffer and writes them to the file named
 * by VI_PERF_LOG. Until openFromEnvironment() succeeds, marks, frames and section totals are
 * dropped at once. One mutex guards the buffer and the totals per section, which each mark prints
 * as they stand and close() prints a last time. Sections nest through a chain kept per thread, so
 * each is charged only for its own CPU time.
 */
#include "platform/system/PerfLog.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

namespace platform {
namespace {

struct State {
  std::mutex m;
  std::FILE* file = nullptr;
  std::string buffer;
  std::chrono::steady_clock::time_point start;
  std::map<std::string, std::pair<std::int64_t, std::int64_t>, std::less<>> sections;  // cpu, calls
};
State& state() {
  static State s;
  return s;
}

// Whole microseconds: 2 s and 500000 ns give 2000000 + 500 = 2000500.
std::int64_t cpuOf(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// The colon in the search text keeps a key from matching a longer one that starts the same. atoll
// skips the blanks before the number and stops at the unit after it; a missing key gives 0.
std::int64_t statusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string want = std::string(key) + ":";
  while (std::getline(in, line))
    if (line.compare(0, want.size(), want) == 0) return std::atoll(line.c_str() + want.size());
  return 0;
}

// Flushed when a mark is written and when it grows past this, so that frames rarely pay for it.
constexpr std::size_t kFlushAt = 1 << 20;

// The caller must hold s.m; locking it here again would deadlock. Without a file the text is
// simply discarded.
void flushLocked(State& s) {
  if (s.file && !s.buffer.empty()) {
    std::fwrite(s.buffer.data(), 1, s.buffer.size(), s.file);
    std::fflush(s.file);
  }
  s.buffer.clear();
}

}  // namespace

void PerfLog::openFromEnvironment() {
  const char* path = std::getenv("VI_PERF_LOG");
  if (!path || !*path || on_) return;
  auto& s = state();
  std::lock_guard lock(s.m);
  s.file = std::fopen(path, "w");
  if (!s.file) return;
  s.start = std::chrono::steady_clock::now();
  // Room for the threshold plus one more line, so that adding a frame does not reallocate.
  s.buffer.reserve(kFlushAt + 4096);
  // Set last, once the file and the start time are in place.
  on_ = true;
}

void PerfLog::close() {
  if (!on_) return;
  auto& s = state();
  std::lock_guard lock(s.m);
  char line[256];
  for (const auto& [name, v] : s.sections) {
    std::snprintf(line, sizeof line, "section %s cpu %lld calls %lld\n", name.c_str(), static_cast<long long>(v.first),
                  static_cast<long long>(v.second));
    s.buffer += line;
  }
  flushLocked(s);
  std::fclose(s.file);
  s.file = nullptr;
  on_ = false;
}

std::int64_t PerfLog::threadCpuUs() { return cpuOf(CLOCK_THREAD_CPUTIME_ID); }
std::int64_t PerfLog::processCpuUs() { return cpuOf(CLOCK_PROCESS_CPUTIME_ID); }

// Counts from the moment the log was opened, on a clock that never runs backwards.
std::int64_t PerfLog::nowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - state().start).count();
}

std::int64_t PerfLog::rssKb() {
  std::ifstream in("/proc/self/statm");
  long long size = 0, resident = 0;
  in >> size >> resident;
  // statm counts in pages: with 4096-byte pages, 500 resident pages are 500 * 4 = 2000 KB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::int64_t PerfLog::peakRssKb() { return statusKb("VmHWM"); }

void PerfLog::write(const std::string& line) {
  auto& s = state();
  std::lock_guard lock(s.m);
  s.buffer += line;
  if (s.buffer.size() >= kFlushAt) flushLocked(s);
}

void PerfLog::mark(std::string_view name) {
  if (!on_) return;
  // Read before the lock is taken, so that waiting for another thread does not count in the mark.
  const std::int64_t t = nowUs(), thread = threadCpuUs(), process = processCpuUs();
  const std::int64_t rss = rssKb(), peak = peakRssKb();
  char line[256];
  std::snprintf(line, sizeof line, "mark %.*s %lld thread %lld process %lld rss %lld peak %lld\n",
                static_cast<int>(name.size()), name.data(), static_cast<long long>(t), static_cast<long long>(thread),
                static_cast<long long>(process), static_cast<long long>(rss), static_cast<long long>(peak));
  auto& s = state();
  std::lock_guard lock(s.m);
  s.buffer += line;
  s.buffer += "sections";
  // Totals run from the start and are not cleared, so the work between two marks is the difference
  // of their figures.
  for (const auto& [section, v] : s.sections) {
    std::snprintf(line, sizeof line, " %s=%lld,%lld", section.c_str(), static_cast<long long>(v.first),
                  static_cast<long long>(v.second));
    s.buffer += line;
  }
  s.buffer += "\n";
  flushLocked(s);
}

void PerfLog::frame(const Frame& f) {
  if (!on_) return;
  // Formatted on the stack, so the lock is held only while write() appends the line.
  char line[320];
  std::snprintf(line, sizeof line,
                "frame %lld cpu %lld wall %lld draw %lld rects %zu pixels %.0f calls %llu full %d moving %d textures "
                "%zu bytes %zu late %lld work %lld help %lld\n",
                static_cast<long long>(f.at), static_cast<long long>(f.cpu), static_cast<long long>(f.wall),
                static_cast<long long>(f.draw), f.rects, f.pixels, static_cast<unsigned long long>(f.calls),
                f.full ? 1 : 0, f.moving ? 1 : 0, f.textures, f.bytes, static_cast<long long>(f.late),
                static_cast<long long>(f.work), static_cast<long long>(f.help));
  write(line);
}

namespace {
// Helper time waiting to be collected. Taking it swaps in 0 in one step, so an amount added
// meanwhile lands in this take or the next and is never lost.
std::atomic<std::int64_t> g_helperCpu{0};
}

void PerfLog::addHelperCpu(std::int64_t cpuUs) { g_helperCpu.fetch_add(cpuUs, std::memory_order_relaxed); }
std::int64_t PerfLog::takeHelperCpu() { return g_helperCpu.exchange(0, std::memory_order_relaxed); }

namespace {
// The innermost section open on this thread.
thread_local PerfLog::Section* g_open = nullptr;
}

void PerfLog::Section::begin() {
  start_ = threadCpuUs();
  outer_ = g_open;
  g_open = this;
}

// Sections must end on their own thread, in the reverse order of their beginning. An outer section
// of 100 us around an inner one of 30 records 70 and the inner 30; the outer is handed the full
// time of the inner, deeper sections included, so nothing is counted twice.
void PerfLog::Section::end() {
  const std::int64_t spent = threadCpuUs() - start_;
  addToSection(name_, spent - inner_);
  if (outer_) outer_->inner_ += spent;
  g_open = outer_;
}

void PerfLog::addToSection(const char* name, std::int64_t cpuUs) {
  if (!on_) return;
  auto& s = state();
  std::lock_guard lock(s.m);
  // A name seen for the first time starts at 0 CPU and 0 calls.
  auto& v = s.sections[name];
  v.first += cpuUs;
  v.second += 1;
}

}  // namespace platform
