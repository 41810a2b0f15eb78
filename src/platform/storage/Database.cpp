/*
 * Turns SQL text and typed values into complete result rows over an SQLite connection, and reports
 * SQLite failures by throwing DbError. Database looks up a Statement by its SQL text, preparing it
 * on first use; the Statement binds, steps to the end and resets, ready for its next call. The
 * connection is either the file opened for writing or a copy of it in memory. Statements refer
 * back to their Database, so they must be destroyed before the connection closes.
 */
#include "platform/storage/Database.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <sstream>

namespace platform {

// Names must match exactly, case included, and the first match wins when two columns share a name.
// The pointer leads into this row and is good only while the row lives.
const DbValue* DbRow::get(std::string_view column) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == column) return &values[i];
  return nullptr;
}

std::string dbText(const DbValue& v) {
  if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) {
    std::ostringstream s;
    // The stream's default format keeps six significant digits: 3.14159265 becomes "3.14159".
    s << *d;
    return s.str();
  }
  if (auto* t = std::get_if<std::string>(&v)) return *t;
  return {};
}

// --- Statement ---------------------------------------------------------------------------------

Statement::Statement(Database& db, const std::string& sql) : db_(db), sql_(sql) {
  const int rc = sqlite3_prepare_v3(db_.handle(), sql.c_str(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    // The destructor does not run when a constructor throws, so the statement is released here.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    fail(rc, "preparing");
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::fail(int rc, const char* doing) const {
  db_.fail(rc, std::string(doing) + ": " + sql_);
}

void Statement::bind(const DbParams& params) {
  // A statement that has been stepped takes no new values until it is reset, and a reset by itself
  // keeps the old ones.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  const int wanted = sqlite3_bind_parameter_count(stmt_);
  // SQLite would run an unbound parameter as NULL without complaint, so a short list has to be
  // caught here.
  if (static_cast<int>(params.size()) != wanted)
    throw DbError(SQLITE_RANGE, "wrong number of parameters",
                  std::to_string(params.size()) + " given, " + std::to_string(wanted) + " wanted: " + sql_);
  for (int i = 0; i < wanted; ++i) {
    const auto& v = params[static_cast<std::size_t>(i)];
    int rc = SQLITE_OK;
    // SQLite counts parameters from 1, so params[0] goes to ?1. SQLITE_TRANSIENT makes it copy the
    // text.
    if (auto* n = std::get_if<std::int64_t>(&v)) rc = sqlite3_bind_int64(stmt_, i + 1, *n);
    else if (auto* d = std::get_if<double>(&v)) rc = sqlite3_bind_double(stmt_, i + 1, *d);
    else if (auto* t = std::get_if<std::string>(&v))
      rc = sqlite3_bind_text(stmt_, i + 1, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    else rc = sqlite3_bind_null(stmt_, i + 1);
    if (rc != SQLITE_OK) fail(rc, "binding");
  }
}

std::vector<DbRow> Statement::run(const DbParams& params) {
  bind(params);
  std::vector<DbRow> rows;
  std::vector<std::string> names;
  for (;;) {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      // Statements stay in the cache after a failure; without this reset a failed one could go on
      // holding its locks. The connection keeps the error for fail() to read.
      sqlite3_reset(stmt_);
      fail(rc, "running");
    }
    const int n = sqlite3_column_count(stmt_);
    if (names.empty())
      for (int c = 0; c < n; ++c) names.emplace_back(sqlite3_column_name(stmt_, c));
    DbRow row;
    row.names = names;
    row.values.reserve(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(stmt_, c)) {
        case SQLITE_INTEGER: row.values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, c))); break;
        case SQLITE_FLOAT: row.values.emplace_back(sqlite3_column_double(stmt_, c)); break;
        case SQLITE_NULL: row.values.emplace_back(std::monostate{}); break;
        default: {
          // Blobs land here too. The text is fetched before its size because fetching may convert
          // the value and change its byte count; the explicit size keeps zero bytes inside the
          // value.
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
          row.values.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c))));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  sqlite3_reset(stmt_);  // releases the statement's read lock at once
  return rows;
}

// --- Database ----------------------------------------------------------------------------------

std::unique_ptr<Database> Database::open(const std::filesystem::path& file, bool create,
                                         std::chrono::milliseconds busyTimeout) {
  sqlite3* raw = nullptr;
  // NOMUTEX leaves out the connection's own locking, so two threads must not use it at once.
  // Without CREATE a missing file is an error.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(file.string().c_str(), &raw, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. It holds the error, so it is
    // read first and then closed; it is null only when there was no memory for it.
    std::string msg = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    const int code = raw ? sqlite3_extended_errcode(raw) : rc;
    sqlite3_close_v2(raw);
    throw DbError(code, msg, std::string("opening ") + file.string() + " (" + sqlite3_errstr(code) + ")");
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, static_cast<int>(std::min<std::int64_t>(busyTimeout.count(), INT_MAX)));
  return std::unique_ptr<Database>(new Database(raw, file));
}

namespace {

// A path as an SQLite file: URI (RFC 3986 escapes for what would end or change the path).
std::string fileUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  // The bytes are unsigned so that those above 0x7f compare as large numbers and print as two hex
  // digits: "/a b?" becomes "file:/a%20b%3F". The caller can then append "?immutable=1" as the
  // only real query.
  for (unsigned char c : std::filesystem::absolute(file).string()) {
    if (c == '?' || c == '#' || c == '%' || c <= ' ' || c >= 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

void copyInto(sqlite3* from, sqlite3* to) {
  sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
  if (!b) throw DbError(sqlite3_extended_errcode(to), sqlite3_errmsg(to), "copying the file into memory");
  // -1 copies all pages in one step. The finish call frees the backup whatever the step returned,
  // so it comes before the check.
  const int step = sqlite3_backup_step(b, -1);
  sqlite3_backup_finish(b);
  if (step != SQLITE_DONE) {
    const int code = sqlite3_extended_errcode(from) ? sqlite3_extended_errcode(from) : step;
    throw DbError(code, sqlite3_errstr(step), "copying the file into memory");
  }
}

}  // namespace

std::unique_ptr<Database> Database::openCopyInMemory(const std::filesystem::path& file) {
  sqlite3* mem = nullptr;
  if (sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    sqlite3_close_v2(mem);
    throw DbError(SQLITE_NOMEM, "no memory for a database", "opening a database in memory");
  }
  sqlite3_extended_result_codes(mem, 1);
  // From here the copy owns the connection, so any later throw closes it.
  std::unique_ptr<Database> copy(new Database(mem, file));
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return copy;
  // The file alone, as it is, touching nothing beside it. Only when a log beside it still holds
  // commits (a game that was killed) is it first read as an ordinary reader, which sees them;
  // where even that needs a write (a log's index that cannot be made), the file alone again.
  std::string firstError;
  std::filesystem::path wal = file;
  wal += "-wal";
  // On failure file_size returns the largest possible number, which is above 0, so the error code
  // has to be checked as well.
  const bool logged = std::filesystem::file_size(wal, ec) > 0 && !ec;
  // With a filled log the order is {false, true}: ordinary reader first, then the file alone.
  // Otherwise only {true}.
  std::vector<bool> ways{true};
  if (logged) ways.insert(ways.begin(), false);
  for (const bool immutable : ways) {
    sqlite3* src = nullptr;
    const std::string uri = fileUri(file) + (immutable ? "?immutable=1" : "");
    int rc = sqlite3_open_v2(uri.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(src, 1);
      // A file that is not a database opens without complaint; the first read tells.
      rc = sqlite3_exec(src, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
      try {
        copyInto(src, mem);
        sqlite3_close_v2(src);
        return copy;
      } catch (const DbError& e) {
        sqlite3_close_v2(src);
        // Damage will not go away by reading the file another way, so it ends the search; other
        // errors let the next way try.
        if ((e.primaryCode()) == SQLITE_NOTADB || e.primaryCode() == SQLITE_CORRUPT) throw;
        if (firstError.empty()) firstError = e.what();
        continue;
      }
    }
    const int code = src ? sqlite3_extended_errcode(src) : rc;
    const std::string msg = src ? sqlite3_errmsg(src) : sqlite3_errstr(rc);
    sqlite3_close_v2(src);
    if ((code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT)
      throw DbError(code, msg, "reading " + file.string() + " (" + sqlite3_errstr(code) + ")");
    // The immutable read is the last way, so its failure is final. An ordinary read that fails
    // only leaves its message and the loop goes on.
    if (immutable) throw DbError(code, msg, "reading " + file.string() + " (" + sqlite3_errstr(code) + ")");
    firstError = msg;
  }
  throw DbError(SQLITE_CANTOPEN, firstError, "reading " + file.string());
}

Database::~Database() {
  cache_.clear();  // statements go before the connection
  sqlite3_close_v2(db_);
}

void Database::fail(int rc, const std::string& details) const {
  // The connection's extended code says more than rc: 2067 is a unique constraint, while its low
  // byte, 19, says only that some constraint failed.
  const int code = sqlite3_extended_errcode(db_) ? sqlite3_extended_errcode(db_) : rc;
  std::string msg = sqlite3_errmsg(db_);
  if (msg.empty() || msg == "not an error") msg = sqlite3_errstr(rc);
  throw DbError(code, msg, std::string(sqlite3_errstr(code)) + " (" + std::to_string(code) + ") while " + details);
}

Statement& Database::prepared(const std::string& sql) {
  auto it = cache_.find(sql);
  // The map holds pointers, so a returned Statement& stays good when the map grows. If preparing
  // throws, nothing is cached.
  if (it == cache_.end()) it = cache_.emplace(sql, std::make_unique<Statement>(*this, sql)).first;
  return *it->second;
}

std::vector<DbRow> Database::query(const std::string& sql, const DbParams& params) {
  return prepared(sql).run(params);
}

std::int64_t Database::execute(const std::string& sql, const DbParams& params) {
  prepared(sql).run(params);
  return sqlite3_changes64(db_);
}

void Database::transaction(const std::function<void()>& body) {
  // IMMEDIATE takes the write lock now, so a busy database fails before the body has done
  // anything. It stands outside the try because a failed BEGIN leaves nothing of its own to roll
  // back.
  prepared("BEGIN IMMEDIATE").run();
  try {
    body();
    prepared("COMMIT").run();
  } catch (...) {
    // Some errors, such as a full disk, make SQLite roll back by itself, and autocommit is then on
    // again. sqlite3_exec is used because it does not throw, so the first error is the one that
    // reaches the caller.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::string Database::pragma(const std::string& text) {
  // Pragmas take no parameters; their text is fixed by the caller, never by data.
  auto rows = Statement(*this, "PRAGMA " + text).run();
  if (rows.empty() || rows[0].values.empty()) return {};
  return dbText(rows[0].values[0]);
}

}  // namespace platform
