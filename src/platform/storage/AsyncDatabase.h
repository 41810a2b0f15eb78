#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/Database.h"

namespace platform {

class Loop;

// What an operation hands back to the loop.
struct DbResult {
  bool ok = true;
  // Set when !ok.
  std::string message;
  std::string details;
  int code = 0;
  std::vector<DbRow> rows;
  std::int64_t changes = 0;
  // Open only: the unusable file was renamed to this path before a fresh one was made.
  std::optional<std::filesystem::path> movedAside;
  std::string movedAsideReason;
  // Open only: the file may not be written (see OpenOptions::writable). The database is a copy
  // in memory; nothing reaches the file. The reason says what refuses the writes.
  bool inMemory = false;
  std::string inMemoryReason;
  // Open only, in memory: the file could be read but opening it for writing failed (a full disk,
  // an input/output error), rather than being refused by its mode or its mount.
  bool inMemoryAfterError = false;
  std::string inMemoryError;  // the engine's words for that failure ("disk I/O error")
  // Open only, in memory: the file could not be read either, so the copy started empty.
  std::string unreadable;

  static DbResult failure(std::string message, std::string details, int code = 0);
};

// One database file behind a first-in, first-out queue of operations. Every operation runs to
// its end before the next starts; nothing is refused or dropped. Each result comes back on the
// loop's thread through Loop::post, in the order the operations were queued.
//
// Worker mode: one thread owns the connection and runs the operations; the loop's thread never
// waits on the database. In-loop mode (deterministic tests): the loop runs each operation itself
// on a later turn, and its result on the turn after.
//
// Operations are queued from the loop's thread only.
class AsyncDatabase {
 public:
  enum class Mode { Worker, InLoop };

  struct OpenOptions {
    std::string journalMode = "WAL";
    std::string synchronous = "NORMAL";
    std::chrono::milliseconds busyTimeout{2000};
    // A file that cannot be opened, is not a database or fails its quick check is renamed with
    // a time stamp (never deleted), and a fresh file is made in its place.
    bool moveAsideUnusable = true;
    // Runs on the database's thread right after opening (create tables); its failure fails the
    // open and, when it shows the file is unusable, moves the file aside too.
    std::function<void(Database&)> prepare;
    // Says whether the file (and the folder its journal goes in) can be written; when it says
    // no, with a reason, the file is read as it is into a database in memory and never written
    // (it is not moved aside either). The same happens when opening it for writing fails for
    // want of room or with an input/output error. Empty: whyUnwritable.
    std::function<std::optional<std::string>(const std::filesystem::path&)> unwritable;
  };

  // Why the file, or the folder it is in, cannot be written ("the folder is read-only"), or
  // nothing when it can (or when there is no folder yet, whose making then fails on its own).
  static std::optional<std::string> whyUnwritable(const std::filesystem::path& file);

  using Work = std::function<DbResult(Database&)>;
  using Reply = std::function<void(DbResult)>;

  AsyncDatabase(Loop& loop, Mode mode);
  // Runs what is still queued (so no write is lost), then stops. Results not yet delivered
  // are dropped.
  ~AsyncDatabase();
  AsyncDatabase(const AsyncDatabase&) = delete;
  AsyncDatabase& operator=(const AsyncDatabase&) = delete;

  // Queues the opening of the file. Operations queued after it run once it has finished; if it
  // failed they fail with "the database is not open".
  void open(std::filesystem::path file, OpenOptions options, Reply reply);
  // Queues an operation. Its result (ok, or the error it threw) reaches `reply` on the loop.
  void run(Work work, Reply reply);

  // Waits until every queued operation has run, at most `timeout` of real time. True when the
  // queue is empty. In-loop mode runs them at once on the calling thread. Replies still go
  // through the loop.
  bool waitIdle(std::chrono::milliseconds timeout);
  // Nothing queued and nothing running.
  bool idle() const;
  std::size_t queued() const;
  Mode mode() const { return mode_; }

 private:
  struct Task {
    std::function<DbResult()> body;
    Reply reply;
  };
  struct Life {
    std::atomic<bool> alive{true};
  };

  void enqueue(Task task);
  DbResult execute(Task& task);
  void deliver(Reply reply, DbResult result);
  void workerMain();
  void schedulePump();
  void pump();
  // Runs the oldest queued operation and delivers its result; false when none waits.
  bool runOneInLoop();
  DbResult openNow(const std::filesystem::path& file, const OpenOptions& options);
  DbResult openInMemory(const std::filesystem::path& file, const OpenOptions& options, const std::string& why);

  Loop& loop_;
  const Mode mode_;
  std::shared_ptr<Life> life_ = std::make_shared<Life>();

  mutable std::mutex m_;
  std::condition_variable workCv_;
  std::condition_variable idleCv_;
  std::deque<Task> queue_;
  // Operations taken off the queue and not yet finished. Changed under m_ except while the
  // worker runs its batch, when only the worker lowers it (so a reader under m_ may see it high,
  // never low: idle() is never claimed early).
  std::atomic<std::size_t> running_{0};
  bool stopping_ = false;
  bool pumpPosted_ = false;  // in-loop mode

  // Touched only by the thread that runs the operations.
  std::unique_ptr<Database> db_;

  std::thread worker_;
};

}  // namespace platform
