#include "platform/render/RasterWorker.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace platform {

RasterWorker::~RasterWorker() {
  {
    std::lock_guard lock(m_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void RasterWorker::submit(Job job) {
  {
    std::lock_guard lock(m_);
    queue_.push_back(std::move(job));
    // The thread starts with the first job. The lock is held, so two callers cannot both start
    // one.
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

bool RasterWorker::busy() const {
  std::lock_guard lock(m_);
  return working_ || !queue_.empty() || !finished_.empty();
}

bool RasterWorker::pending(std::uint64_t doc, int w, int h) const {
  std::lock_guard lock(m_);
  if (working_ && matches(current_, doc, w, h)) return true;
  for (const Job& j : queue_)
    if (matches(j, doc, w, h)) return true;
  return false;
}

bool RasterWorker::withdraw(std::uint64_t doc, int w, int h) {
  std::lock_guard lock(m_);
  for (auto it = queue_.begin(); it != queue_.end(); ++it)
    if (matches(*it, doc, w, h)) {
      queue_.erase(it);
      return true;
    }
  return false;
}

void RasterWorker::waitFor(std::uint64_t doc, int w, int h) {
  std::unique_lock lock(m_);
  // Wanted now: it goes to the front of the queue.
  for (auto it = queue_.begin(); it != queue_.end(); ++it)
    if (matches(*it, doc, w, h)) {
      Job j = std::move(*it);
      queue_.erase(it);
      queue_.push_front(std::move(j));
      break;
    }
  done_.wait(lock, [&] {
    if (working_ && matches(current_, doc, w, h)) return false;
    for (const Job& j : queue_)
      if (matches(j, doc, w, h)) return false;
    return true;
  });
}

void RasterWorker::waitIdle() {
  std::unique_lock lock(m_);
  done_.wait(lock, [&] { return !working_ && queue_.empty(); });
}

std::vector<RasterWorker::Result> RasterWorker::takeFinished() {
  std::lock_guard lock(m_);
  return std::exchange(finished_, {});
}

void RasterWorker::run() {
  // The worker's own parsed copies; they live and die on this thread.
  std::map<std::string, RsvgHandle*> handles;
  while (true) {
    Job job;
    {
      std::unique_lock lock(m_);
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) break;
      job = std::move(queue_.front());
      queue_.pop_front();
      current_ = job;
      working_ = true;
    }
    Result r;
    r.job = job;
    RsvgHandle*& h = handles[job.file.string()];
    if (!h) {
      h = rsvg_handle_new_from_file(job.file.c_str(), nullptr);
      if (h) rsvg_handle_set_dpi(h, 96.0);
    }
    if (h && job.w > 0 && job.h > 0) {
      r.pixels.assign(static_cast<std::size_t>(job.w) * static_cast<std::size_t>(job.h), 0);
      cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(r.pixels.data()),
                                                               CAIRO_FORMAT_ARGB32, job.w, job.h, job.w * 4);
      cairo_t* cr = cairo_create(s);
      cairo_scale(cr, job.w / job.docWidth, job.h / job.docHeight);
      const RsvgRectangle viewport{0, 0, job.docWidth, job.docHeight};
      r.ok = rsvg_handle_render_document(h, cr, &viewport, nullptr);
      cairo_destroy(cr);
      cairo_surface_flush(s);
      cairo_surface_destroy(s);
      if (r.ok)
        r.opaque = job.straight ? straightenForUpload(r.pixels.data(), job.w, job.h) : allOpaque(r.pixels.data(), job.w, job.h);
    }
    bool idle = false, fileWanted = false;
    {
      std::lock_guard lock(m_);
      working_ = false;
      finished_.push_back(std::move(r));
      idle = queue_.empty();
      for (const Job& j : queue_) fileWanted = fileWanted || j.file == job.file;
    }
    // A file no queued job draws again goes now: a batch of screens otherwise holds the parsed
    // copy of every file in it at once, beside the loop thread's own.
    if (!idle && !fileWanted) {
      if (auto it = handles.find(job.file.string()); it != handles.end()) {
        if (it->second) g_object_unref(it->second);
        handles.erase(it);
      }
    }
    done_.notify_all();
    // A batch of screens is done: the parsed copies (with their decoded pictures) go until the
    // next batch, rather than stay beside the loop thread's own for the rest of the game.
    if (idle) {
      for (auto& [file, h] : handles)
        if (h) g_object_unref(h);
      handles.clear();
    }
  }
  for (auto& [file, h] : handles)
    if (h) g_object_unref(h);
}

}  // namespace platform
