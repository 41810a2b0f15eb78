#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One SQL value: no value (NULL), integer, real or text.
using DbValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using DbParams = std::vector<DbValue>;

// One result row, columns in the order of the statement.
struct DbRow {
  std::vector<std::string> names;
  std::vector<DbValue> values;
  // The value of the named column, or nullptr when the row has no such column.
  const DbValue* get(std::string_view column) const;
};

// An SQLite error: the engine's message, what was being done, and the (extended) result code.
class DbError : public std::runtime_error {
 public:
  DbError(int code, std::string message, std::string details)
      : std::runtime_error(message), code_(code), details_(std::move(details)) {}
  int code() const { return code_; }
  // The primary result code (SQLITE_BUSY, SQLITE_NOTADB, ...), without the extended bits.
  int primaryCode() const { return code_ & 0xff; }
  const std::string& details() const { return details_; }

 private:
  int code_;
  std::string details_;
};

class Database;

// A prepared statement. Values are only ever bound as parameters (?1, ?2 ...), never pasted into
// the SQL text. Reusable: run() resets and rebinds it each time.
class Statement {
 public:
  Statement(Database& db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds the parameters and steps to the end; returns every row produced.
  std::vector<DbRow> run(const DbParams& params = {});
  const std::string& sql() const { return sql_; }

 private:
  void bind(const DbParams& params);
  [[noreturn]] void fail(int rc, const char* doing) const;
  Database& db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string sql_;
};

// One SQLite connection. Not thread-safe: only the thread of its AsyncDatabase uses it.
class Database {
 public:
  // Opens (creating if allowed) the file. Throws DbError.
  static std::unique_ptr<Database> open(const std::filesystem::path& file, bool create,
                                        std::chrono::milliseconds busyTimeout);
  // A database in memory holding a copy of the file as it is, read without writing anything
  // beside it (no journal, no lock file); with no file, an empty one. What is written to it
  // never reaches the file. Throws DbError when the file cannot be read as a database.
  static std::unique_ptr<Database> openCopyInMemory(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* handle() const { return db_; }
  const std::filesystem::path& file() const { return file_; }

  // The statement for this SQL text, prepared once and kept for the life of the connection.
  Statement& prepared(const std::string& sql);
  // Runs a statement (cached) with its parameters; returns its rows.
  std::vector<DbRow> query(const std::string& sql, const DbParams& params = {});
  // Runs a statement (cached); returns how many rows it changed.
  std::int64_t execute(const std::string& sql, const DbParams& params = {});
  // Runs the body inside BEGIN IMMEDIATE ... COMMIT; rolls back and rethrows when it throws.
  void transaction(const std::function<void()>& body);
  // The first column of the first row of "PRAGMA <text>" as text ("" when it gives no row).
  std::string pragma(const std::string& text);

  [[noreturn]] void fail(int rc, const std::string& details) const;

 private:
  Database(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
  sqlite3* db_;
  std::filesystem::path file_;
  std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
};

// A value read as text (integers and reals in decimal), "" for no value.
std::string dbText(const DbValue& v);

}  // namespace platform
