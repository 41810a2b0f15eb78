/*
 * Runs database work from one queue, either on a worker thread or on the loop, one operation a
 * turn, and posts each result back to the loop. The mutex guards the queue and the flags, while
 * the connection has no lock: only the thread that runs the tasks uses it, and the destructor
 * touches it once the worker is joined. Tasks run in the order queued, so work may be queued right
 * behind an open. Opening tries the file first, then falls back to a copy in memory or moves an
 * unusable file aside and starts again.
 */
#include "platform/storage/AsyncDatabase.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/loop/Loop.h"

namespace platform {
namespace {

// Errors that say the file itself is unusable, rather than busy or out of reach for now.
bool unusableFile(const DbError& e) {
  // SQLITE_CANTOPEN can also mean that there is no file, so openNow() checks for its presence
  // before moving anything.
  const int c = e.primaryCode();
  return c == SQLITE_NOTADB || c == SQLITE_CORRUPT || c == SQLITE_CANTOPEN;
}

std::string timeStamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames the file (and the journal files that belong to it) out of the way. Returns the new
// path of the file, or nothing when it could not be renamed.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  const std::string stamp = timeStamp();
  fs::path target;
  std::error_code ec;
  // The first name has no number; a second move within the same second gets "-2", so an earlier
  // file set aside is not overwritten.
  for (int n = 1;; ++n) {
    target = file;
    target += ".unusable-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string());
    if (!fs::exists(target, ec)) break;
  }
  fs::rename(file, target, ec);
  if (ec) return std::nullopt;
  // SQLite finds these files by the database's name plus the suffix. They follow the file to its
  // new name, and a stale journal is not left for the new database to pick up. A failure here is
  // ignored, as the main file has already moved.
  for (const char* side : {"-wal", "-shm", "-journal"}) {
    fs::path from = file;
    from += side;
    if (!fs::exists(from, ec)) continue;
    fs::path to = target;
    to += side;
    fs::rename(from, to, ec);
  }
  return target;
}

}  // namespace

// Nothing returned means no objection was found, not that a write will succeed. A missing folder
// also gives nothing and is left for the open itself to report.
std::optional<std::string> AsyncDatabase::whyUnwritable(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  // access() asks the kernel as the process: a read-only mount says no even to root.
  if (::access(folder.c_str(), W_OK) != 0)
    return "the folder " + folder.string() + " cannot be written (" + std::strerror(errno) + ")";
  if (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0)
    return "the file " + file.string() + " cannot be written (" + std::strerror(errno) + ")";
  return std::nullopt;
}

DbResult DbResult::failure(std::string message, std::string details, int code) {
  DbResult r;
  r.ok = false;
  r.message = std::move(message);
  r.details = std::move(details);
  r.code = code;
  return r;
}

AsyncDatabase::AsyncDatabase(Loop& loop, Mode mode) : loop_(loop), mode_(mode) {
  // Started in the body, when the members the worker uses have been constructed.
  if (mode_ == Mode::Worker) worker_ = std::thread([this] { workerMain(); });
}

// Queued work is still carried out in both modes, so a save queued just before the end reaches the
// database. Replies that the loop has not run by then are dropped, because the shared flag is
// cleared.
AsyncDatabase::~AsyncDatabase() {
  if (mode_ == Mode::Worker) {
    {
      std::lock_guard lock(m_);
      stopping_ = true;
    }
    workCv_.notify_all();
    if (worker_.joinable()) worker_.join();
  } else {
    waitIdle(std::chrono::milliseconds::max());
  }
  life_->alive = false;
  db_.reset();
}

void AsyncDatabase::open(std::filesystem::path file, OpenOptions options, Reply reply) {
  enqueue({[this, file = std::move(file), options = std::move(options)] { return openNow(file, options); },
           std::move(reply)});
}

void AsyncDatabase::run(Work work, Reply reply) {
  enqueue({[this, work = std::move(work)] {
             // Checked when the task runs, not when it is queued: an open ahead of it in the queue
             // has had its turn by then. After a failed open, each task gets this answer.
             if (!db_) return DbResult::failure("the database is not open", "no connection", SQLITE_MISUSE);
             return work(*db_);
           },
           std::move(reply)});
}

void AsyncDatabase::enqueue(Task task) {
  {
    std::lock_guard lock(m_);
    queue_.push_back(std::move(task));
  }
  if (mode_ == Mode::Worker) workCv_.notify_one();
  else schedulePump();
}

DbResult AsyncDatabase::execute(Task& task) {
  // An exception leaving the worker's thread function would end the process, so failures become
  // results. DbError is caught first to keep its code and details.
  try {
    return task.body();
  } catch (const DbError& e) {
    return DbResult::failure(e.what(), e.details(), e.code());
  } catch (const std::exception& e) {
    return DbResult::failure(e.what(), "unexpected failure");
  }
}

void AsyncDatabase::deliver(Reply reply, DbResult result) {
  if (!reply) return;
  // Held by pointer so that the posted function can be copied and can still move the result out,
  // though its own captures are const. Without a reply the result is discarded, errors included.
  auto shared = std::make_shared<DbResult>(std::move(result));
  loop_.post([life = life_, reply = std::move(reply), shared] {
    if (life->alive) reply(std::move(*shared));
  });
}

void AsyncDatabase::workerMain() {
  std::unique_lock lock(m_);
  std::deque<Task> batch;
  for (;;) {
    workCv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) break;  // stopping, and everything has run
    // Everything queued so far is taken at once: the loop's thread, queuing a burst of saves,
    // then finds the lock free instead of meeting the worker at it once per operation.
    batch.swap(queue_);
    // Set under the same lock that empties the queue, so idle() cannot see an empty queue and no
    // running work while a batch is outstanding.
    running_ = batch.size();
    lock.unlock();
    while (!batch.empty()) {
      Task task = std::move(batch.front());
      batch.pop_front();
      DbResult result = execute(task);
      deliver(std::move(task.reply), std::move(result));
      --running_;
    }
    lock.lock();
    // Work queued during the batch keeps the waiters asleep until a later batch has emptied the
    // queue. Replies are posted by then but may not have run.
    if (queue_.empty()) idleCv_.notify_all();
  }
  lock.unlock();
  db_.reset();
}

void AsyncDatabase::schedulePump() {
  {
    std::lock_guard lock(m_);
    // At most one pump waits in the loop: three operations queued in a burst post one, and each
    // pump posts the next.
    if (pumpPosted_ || queue_.empty()) return;
    pumpPosted_ = true;
  }
  loop_.post([life = life_, this] {
    if (life->alive) pump();
  });
}

void AsyncDatabase::pump() {
  {
    std::lock_guard lock(m_);
    // Cleared before the operation runs, so that work queued from inside it can post the next
    // pump.
    pumpPosted_ = false;
  }
  if (!runOneInLoop()) return;
  // One operation per turn; the next waits for a later one.
  schedulePump();
}

bool AsyncDatabase::runOneInLoop() {
  Task task;
  {
    std::lock_guard lock(m_);
    if (queue_.empty()) return false;
    task = std::move(queue_.front());
    queue_.pop_front();
    running_ = 1;
  }
  // Runs without the lock, since the operation may itself queue more work, which takes the same
  // mutex.
  DbResult result = execute(task);
  deliver(std::move(task.reply), std::move(result));
  std::lock_guard lock(m_);
  running_ = 0;
  return true;
}

bool AsyncDatabase::waitIdle(std::chrono::milliseconds timeout) {
  // With no worker to wait for, the caller runs the queue itself, including whatever the
  // operations add, and the timeout is not used.
  if (mode_ == Mode::InLoop) {
    while (runOneInLoop()) {
    }
    return true;
  }
  std::unique_lock lock(m_);
  auto done = [&] { return queue_.empty() && running_ == 0; };
  // Handled apart because wait_for() adds the timeout to the current time, and the largest value
  // would overflow.
  if (timeout == std::chrono::milliseconds::max()) {
    idleCv_.wait(lock, done);
    return true;
  }
  return idleCv_.wait_for(lock, timeout, done);
}

DbResult AsyncDatabase::openInMemory(const std::filesystem::path& file, const OpenOptions& options,
                                     const std::string& why) {
  DbResult result;
  result.inMemory = true;
  result.inMemoryReason = why;
  auto fresh = [&](const DbError& e) {
    result.unreadable = std::string(e.what()) + " (" + e.details() + ")";
    db_ = Database::openCopyInMemory({});
    if (options.prepare) options.prepare(*db_);
  };
  try {
    // The inner try turns an unusable file into an empty database; the outer one takes other
    // errors, and also a failure while setting up that empty database.
    try {
      db_ = Database::openCopyInMemory(file);
      const std::string check = db_->pragma("quick_check");
      if (check != "ok") throw DbError(SQLITE_CORRUPT, "database disk image is malformed", "quick_check: " + check);
      if (options.prepare) options.prepare(*db_);
    } catch (const DbError& e) {
      // The file stays where it is, untouched: it cannot be moved aside anyway.
      if (!unusableFile(e)) throw;
      fresh(e);
    }
  } catch (const DbError& e) {
    // Drops a half-prepared connection, so later work is told that the database is not open.
    db_.reset();
    DbResult failed = DbResult::failure(e.what(), e.details(), e.code());
    failed.inMemory = true;
    failed.inMemoryReason = why;
    return failed;
  }
  return result;
}

bool AsyncDatabase::idle() const {
  std::lock_guard lock(m_);
  return queue_.empty() && running_ == 0;
}

std::size_t AsyncDatabase::queued() const {
  std::lock_guard lock(m_);
  // Includes the unfinished part of the worker's batch: with 5 taken, 2 of them done and 3 queued
  // since, the answer is 3 + 3 = 6.
  return queue_.size() + running_;
}

DbResult AsyncDatabase::openNow(const std::filesystem::path& file, const OpenOptions& options) {
  // The old connection is closed first, so a failed reopen leaves none rather than the previous
  // one.
  db_.reset();
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

  const auto unwritable = options.unwritable ? options.unwritable(file) : whyUnwritable(file);
  if (unwritable) return openInMemory(file, options, *unwritable);

  // The connection reaches db_ only after every step has passed. If one throws, it is closed
  // during unwinding, before the handler below renames the file.
  auto attempt = [&]() -> std::unique_ptr<Database> {
    auto db = Database::open(file, true, options.busyTimeout);
    // A file that is not a database opens without complaint; the first read tells.
    db->query("SELECT count(*) FROM sqlite_master");
    // The check comes before the journal mode and prepare, so damage is found before they can
    // write to the file.
    const std::string check = db->pragma("quick_check");
    if (check != "ok") throw DbError(SQLITE_CORRUPT, "database disk image is malformed", "quick_check: " + check);
    if (!options.journalMode.empty()) db->pragma("journal_mode=" + options.journalMode);
    if (!options.synchronous.empty()) db->pragma("synchronous=" + options.synchronous);
    if (options.prepare) options.prepare(*db);
    return db;
  };

  DbResult result;
  try {
    db_ = attempt();
    return result;
  } catch (const DbError& e) {
    const bool present = std::filesystem::exists(file, ec);
    const int c = e.primaryCode();
    if (c == SQLITE_FULL || c == SQLITE_IOERR || c == SQLITE_READONLY) {
      // Nothing wrong with the file; the place will not take writes. Played from memory.
      db_.reset();
      DbResult r = openInMemory(file, options, std::string(e.what()) + " (" + e.details() + ")");
      r.inMemoryAfterError = true;
      r.inMemoryError = e.what();
      return r;
    }
    // Moving aside needs all three: the option, an error that condemns the file, and a file to
    // move. A busy database, for instance, is reported as a failure and stays in place.
    if (!options.moveAsideUnusable || !unusableFile(e) || !present)
      return DbResult::failure(e.what(), e.details(), e.code());
    db_.reset();
    auto moved = moveAside(file);
    if (!moved)
      return DbResult::failure(e.what(), e.details() + "; the file could not be moved aside", e.code());
    result.movedAside = *moved;
    result.movedAsideReason = std::string(e.what()) + " (" + e.details() + ")";
  }
  // One more attempt, at the path just vacated. If it fails too, the result still carries the old
  // file's new name, so the caller can tell where the data went.
  try {
    db_ = attempt();
  } catch (const DbError& e) {
    db_.reset();
    DbResult failed = DbResult::failure(e.what(), e.details(), e.code());
    failed.movedAside = result.movedAside;
    failed.movedAsideReason = result.movedAsideReason;
    return failed;
  }
  return result;
}

}  // namespace platform
