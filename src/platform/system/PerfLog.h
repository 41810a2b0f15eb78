#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The measuring switch of the benchmarks under bench/. With VI_PERF_LOG=FILE in the environment
// the game writes, into FILE, a line for each frame it draws (what the loop's thread spent on
// it), a line at each named mark (a script's `mark` step, the start-up milestones) and, at the
// end, what each named section of work took in all. bench/perf_report reads it. Unset, every
// call below costs a test of one flag.
//
// Lines, all times in microseconds since the log was opened:
//   frame T cpu CPU wall WALL draw DRAW rects N pixels P calls C full 0|1 moving 0|1 textures K bytes B
//         late LATE work WORK help HELP
//              (CPU: since the frame before, everything included, the idle turns between frames
//               too; LATE: from the start of the turn that first found a change to show, to this
//               frame: how long the picture lagged behind the game; WORK: the loop thread's CPU
//               over that same time: what making this frame cost; HELP: the CPU of the threads
//               that helped compose the frames since the frame before, which WORK and CPU leave out)
//   mark NAME T thread THREAD_CPU process PROCESS_CPU rss RSS_KB peak PEAK_KB
//   sections NAME=CPU,CALLS ...          (after each mark: the totals so far)
//   section NAME cpu CPU calls N         (at the end, one line each)
class PerfLog {
 public:
  static bool enabled() { return on_; }
  // Reads VI_PERF_LOG (main() calls this first thing; the rest does nothing until then).
  static void openFromEnvironment();
  // Writes what is buffered and the section totals; closes the file.
  static void close();

  // CPU time of the calling thread and of the whole process, in microseconds.
  static std::int64_t threadCpuUs();
  static std::int64_t processCpuUs();
  // Wall time since the log was opened.
  static std::int64_t nowUs();
  // Resident and peak resident memory of the process, in kB.
  static std::int64_t rssKb();
  static std::int64_t peakRssKb();

  static void mark(std::string_view name);

  struct Frame {
    std::int64_t at = 0;     // when it was presented
    std::int64_t cpu = 0;    // the loop thread's CPU since the last frame was presented
    std::int64_t wall = 0;   // the turn's wall time, its events included
    std::int64_t draw = 0;   // of which drawing and presenting
    std::size_t rects = 0;
    double pixels = 0;
    std::uint64_t calls = 0;
    bool full = false;
    bool moving = false;     // a tween moved or a timeline played: the next frame was due soon
    std::size_t textures = 0;
    std::size_t bytes = 0;
    std::int64_t late = 0;   // since the change it shows was first found
    std::int64_t work = 0;   // the loop thread's CPU since then
    std::int64_t help = 0;   // other threads' CPU composing since the frame before
  };
  static void frame(const Frame& f);

  // Adds the thread CPU of its life to the named total (a literal: the name is kept), less what
  // sections opened inside it took: each microsecond counts in one section only.
  class Section {
   public:
    explicit Section(const char* name) : name_(name) {
      if (on_) begin();
    }
    ~Section() {
      if (start_ > 0) end();
    }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

   private:
    void begin();
    void end();
    const char* name_;
    std::int64_t start_ = 0;
    std::int64_t inner_ = 0;
    Section* outer_ = nullptr;
  };
  static void addToSection(const char* name, std::int64_t cpuUs);
  // CPU that threads other than the loop's spent composing frames (any thread may add); taking
  // it reads the total since it was last taken.
  static void addHelperCpu(std::int64_t cpuUs);
  static std::int64_t takeHelperCpu();

 private:
  static void write(const std::string& line);
  static inline bool on_ = false;
};

}  // namespace platform
