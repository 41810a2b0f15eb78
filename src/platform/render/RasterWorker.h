#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// Un-premultiplies cairo's pixels for SDL and gives fully transparent pixels the colour of their
// neighbours (see SdlCanvas). Returns whether every pixel is opaque.
bool straightenForUpload(std::uint32_t* px, int w, int h);
// Whether every pixel is opaque.
bool allOpaque(const std::uint32_t* px, int w, int h);

// Rasterises SVG files on a thread of its own, for screens prepared ahead: a big drawing can
// take longer than a frame, and the loader must keep moving meanwhile. The worker loads its
// own copy of each file and draws it at a pixel size into memory, exactly as the loop thread
// would; it touches nothing of the loop thread's (no SDL, no display object). The loop thread
// takes the finished pictures and uploads them.
class RasterWorker {
 public:
  struct Job {
    std::uint64_t doc = 0;  // the document's id
    std::filesystem::path file;
    double docWidth = 0, docHeight = 0;
    int w = 0, h = 0;
    bool straight = true;  // un-premultiplied for SDL (else left as cairo draws it)
    bool costly = false;   // the caller's note, handed back with the picture
  };
  struct Result {
    Job job;
    std::vector<std::uint32_t> pixels;  // w*h, straight alpha or premultiplied (job.straight)
    bool opaque = false;
    bool ok = false;
  };

  RasterWorker() = default;
  ~RasterWorker();  // waits for the job under way, drops the rest
  RasterWorker(const RasterWorker&) = delete;
  RasterWorker& operator=(const RasterWorker&) = delete;

  void submit(Job job);
  // Queued, under way, or finished and not yet taken.
  bool busy() const;
  bool pending(std::uint64_t doc, int w, int h) const;
  // Takes that job back if the worker has not begun it (the caller draws it instead).
  bool withdraw(std::uint64_t doc, int w, int h);
  // Blocks until that job, if there is one, has finished.
  void waitFor(std::uint64_t doc, int w, int h);
  std::vector<Result> takeFinished();
  // Blocks until every job queued so far has finished.
  void waitIdle();

 private:
  void run();
  bool matches(const Job& j, std::uint64_t doc, int w, int h) const { return j.doc == doc && j.w == w && j.h == h; }

  mutable std::mutex m_;
  std::condition_variable wake_, done_;
  std::deque<Job> queue_;
  bool working_ = false;
  Job current_;
  std::vector<Result> finished_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace platform
