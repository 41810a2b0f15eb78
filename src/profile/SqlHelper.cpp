/*
 * Keeps the player's profile as one wide SQLite row and turns it into the nested JSON record the
 * game plays from. Opening the file creates the table or fills in its absent columns; reads and
 * writes are queued on the AsyncDatabase, and their replies come back through the loop, where
 * run() keeps count of what is still under way. An update method reads the value it saves from the
 * Player, or is handed it, at the moment of the call, so memory has to be changed before the save
 * is asked for. Column names are glued into the SQL from checked words, while values travel as
 * parameters. A save that fails, or that has no column to go to, still runs its callback, so a
 * chain of saves goes on.
 */
#include "profile/SqlHelper.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "BuildInfo.h"
#include "platform/loop/Loop.h"
#include "platform/system/Assets.h"
#include "platform/system/DebugLog.h"
#include "platform/system/Runtime.h"
#include "profile/Player.h"

namespace vz {
namespace {

using json = nlohmann::json;
using platform::DbParams;
using platform::DbResult;
using platform::DbRow;
using platform::DbValue;

// The same type text serves CREATE TABLE and the later ALTER TABLE, so a column added to an old
// file matches one in a fresh file.
struct Column {
  const char* name;
  const char* type;
};

// The profile row, in table order.
constexpr std::array<Column, 54> kColumns{{
    {"uid", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"user_name", "TEXT"},
    {"easy_score", "INTEGER"},
    {"med_score", "INTEGER"},
    {"hard_score", "INTEGER"},
    {"credits", "INTEGER"},
    {"last_played", "INTEGER"},
    {"mute_sound", "INTEGER"},
    {"show_onboarding", "INTEGER"},
    {"game_version", "TEXT"},
    {"recently_earned_ll", "INTEGER"},
    {"correct_answers", "INTEGER"},
    {"wrong_answers_easy", "INTEGER"},
    {"wrong_answers_med", "INTEGER"},
    {"wrong_answers_hard", "INTEGER"},
    {"show_notification", "INTEGER"},
    {"show_purchase_notification", "INTEGER"},
    {"next_ll_id_unlocked", "INTEGER"},
    {"bible_ll_unlocked", "INTEGER"},
    {"bible_ll_empty", "INTEGER"},
    {"bible_ll_downloaded", "INTEGER"},
    {"bible_ll_usage_easy", "INTEGER"},
    {"bible_ll_usage_med", "INTEGER"},
    {"bible_ll_usage_hard", "INTEGER"},
    {"usage_credits_bible_ll_easy", "INTEGER"},
    {"usage_credits_bible_ll_med", "INTEGER"},
    {"usage_credits_bible_ll_hard", "INTEGER"},
    {"shock_ll_unlocked", "INTEGER"},
    {"shock_ll_empty", "INTEGER"},
    {"shock_ll_downloaded", "INTEGER"},
    {"shock_ll_usage_easy", "INTEGER"},
    {"shock_ll_usage_med", "INTEGER"},
    {"shock_ll_usage_hard", "INTEGER"},
    {"usage_credits_shock_ll_easy", "INTEGER"},
    {"usage_credits_shock_ll_med", "INTEGER"},
    {"usage_credits_shock_ll_hard", "INTEGER"},
    {"freeze_ll_unlocked", "INTEGER"},
    {"freeze_ll_empty", "INTEGER"},
    {"freeze_ll_downloaded", "INTEGER"},
    {"freeze_ll_usage_easy", "INTEGER"},
    {"freeze_ll_usage_med", "INTEGER"},
    {"freeze_ll_usage_hard", "INTEGER"},
    {"usage_credits_freeze_ll_easy", "INTEGER"},
    {"usage_credits_freeze_ll_med", "INTEGER"},
    {"usage_credits_freeze_ll_hard", "INTEGER"},
    {"call_ll_unlocked", "INTEGER"},
    {"call_ll_empty", "INTEGER"},
    {"call_ll_downloaded", "INTEGER"},
    {"call_ll_usage_easy", "INTEGER"},
    {"call_ll_usage_med", "INTEGER"},
    {"call_ll_usage_hard", "INTEGER"},
    {"usage_credits_call_ll_easy", "INTEGER"},
    {"usage_credits_call_ll_med", "INTEGER"},
    {"usage_credits_call_ll_hard", "INTEGER"},
}};

constexpr std::array<const char*, 3> kLevels{"easy", "med", "hard"};
// The order matters: recordFromRow numbers the lifelines by position (bible 0, shock 1, freeze 2,
// call 3), and next_ll_id_unlocked stores such a number. Reordering would change the meaning of
// profiles already saved.
constexpr std::array<const char*, 4> kLifelines{"bible", "shock", "freeze", "call"};

// These checks stand between a caller's text and the SQL, because levels and lifelines become
// parts of column names, which cannot be bound as parameters.
bool isLevel(const std::string& l) { return l == "easy" || l == "med" || l == "hard"; }
bool isLifeline(const std::string& n) { return n == "bible" || n == "shock" || n == "freeze" || n == "call"; }
// Leaves out bible: its usage credits are not read from the row, and no update writes them.
bool isEarned(const std::string& n) { return n == "shock" || n == "freeze" || n == "call"; }

// An existing table is left exactly as it is, whatever columns it has; completeTable deals with
// those.
std::string createTableSql() {
  std::string sql = std::string("CREATE TABLE IF NOT EXISTS ") + SqlHelper::kTable + " (";
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    if (i) sql += ", ";
    sql += kColumns[i].name;
    sql += ' ';
    sql += kColumns[i].type;
  }
  return sql + ")";
}

// Should several rows bear the same name, the one with the lowest uid is the profile, so repeated
// loads agree on it.
std::string selectSql() {
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    if (i) sql += ", ";
    sql += kColumns[i].name;
  }
  return sql + " FROM " + SqlHelper::kTable + " WHERE user_name = ?1 ORDER BY uid LIMIT 1";
}

// The 37 columns a new profile sets, with their first values.
std::vector<std::pair<std::string, DbValue>> initialValues(const std::string& userName, const std::string& version) {
  const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  // The 17 columns not set here are uid, which SQLite assigns, and recently_earned_ll, the three
  // wrong-answer counts and the twelve usage counts, which start as NULL.
  std::vector<std::pair<std::string, DbValue>> v{
      {"user_name", userName},
      {"mute_sound", std::int64_t{0}},
      {"show_onboarding", std::int64_t{0}},
      {"easy_score", std::int64_t{0}},
      {"med_score", std::int64_t{0}},
      {"hard_score", std::int64_t{0}},
      {"last_played", static_cast<std::int64_t>(nowMs)},
      {"game_version", version},
      {"credits", std::int64_t{0}},
      {"correct_answers", std::int64_t{0}},
  };
  for (const char* ll : kLifelines) {
    // bible is open from the first game, so its flags start at 1 and those of the other lifelines
    // at 0.
    const std::int64_t bible = std::string(ll) == "bible" ? 1 : 0;
    v.emplace_back(std::string(ll) + "_ll_unlocked", bible);
    v.emplace_back(std::string(ll) + "_ll_empty", bible);
  }
  // 1 is the id of shock, the first lifeline after bible, which needs no unlocking.
  v.emplace_back("next_ll_id_unlocked", std::int64_t{1});
  v.emplace_back("show_purchase_notification", std::int64_t{0});
  v.emplace_back("show_notification", std::int64_t{0});
  for (const char* ll : kLifelines)
    for (const char* level : kLevels)
      v.emplace_back(std::string("usage_credits_") + ll + "_ll_" + level,
                     std::int64_t{std::string(ll) == "bible" ? 100 : 0});
  for (const char* ll : kLifelines)
    v.emplace_back(std::string(ll) + "_ll_downloaded", std::int64_t{std::string(ll) == "bible" ? 1 : 0});
  return v;
}

// A profile written by an older or damaged copy of the game may lack columns. Each missing one is
// added with the value a new profile starts with (no value where a new profile has none), so that
// every value the row holds is kept. Without row ids the row cannot be completed: that file is
// unusable, kept aside and a fresh profile started.
void completeTable(platform::Database& db) {
  // table_info gives one row for each column the file's table really has; a table just made by
  // createTableSql has them all, and the function ends at the empty check below.
  std::vector<std::string> present;
  for (auto& r : db.query(std::string("PRAGMA table_info(") + SqlHelper::kTable + ")"))
    if (auto* n = r.get("name")) present.push_back(platform::dbText(*n));
  auto has = [&](const char* name) { return std::find(present.begin(), present.end(), name) != present.end(); };
  std::vector<const Column*> missing;
  for (auto& c : kColumns)
    if (!has(c.name)) missing.push_back(&c);
  if (missing.empty()) return;
  // SQLite's ALTER TABLE cannot add a primary key column, so a table without uid is beyond
  // completing. The check comes before the first change to the file.
  if (!has("uid"))
    throw platform::DbError(SQLITE_CORRUPT, "the profile table has no row ids",
                            std::to_string(missing.size()) + " of its columns are missing, uid among them");
  // A missing user_name is filled with "beta", the name a Player starts with, so that selectSql
  // still finds the old row afterwards.
  const auto initial = initialValues("beta", platform::build::kVersion);
  std::string added;
  try {
    // One transaction covers all the added columns, so a failure halfway does not leave a table
    // with some columns added and others still waiting for their first values.
    db.transaction([&] {
      for (const Column* c : missing) {
        // Column names and types come from the fixed table above, never from the file.
        db.execute(std::string("ALTER TABLE ") + SqlHelper::kTable + " ADD COLUMN " + c->name + " " + c->type);
        // Only a column with a first value gets an UPDATE; the others stay NULL as in a new
        // profile. The UPDATE has no WHERE, so each row in the table receives the value.
        for (auto& [name, value] : initial)
          if (name == c->name) db.execute(std::string("UPDATE ") + SqlHelper::kTable + " SET " + c->name + " = ?1", {value});
        added += (added.empty() ? "" : ", ") + std::string(c->name);
      }
    });
  } catch (const platform::DbError& e) {
    // Out of room or out of reach is not the file's fault: the open fails and the file stays.
    const int code = e.primaryCode();
    // These codes are rethrown unchanged. Any other failure is turned into SQLITE_CORRUPT below,
    // which marks the file itself as unusable, so adding or dropping a code here decides whether a
    // player's file is kept in use or set aside.
    if (code == SQLITE_FULL || code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_READONLY ||
        code == SQLITE_IOERR || code == SQLITE_NOMEM)
      throw;
    throw platform::DbError(SQLITE_CORRUPT, "the profile table could not be completed", e.what() + std::string(": ") + e.details());
  }
  platform::trace("the profile lacked " + std::to_string(missing.size()) + " columns; added with their first values: " + added);
}

// An absent column and a NULL both become JSON null rather than 0: the wrong-answer counts of a
// new profile, for instance, arrive as null, and readers of the record must cope with that.
json toJson(const DbValue* v) {
  if (!v) return nullptr;
  if (auto* i = std::get_if<std::int64_t>(v)) return *i;
  if (auto* d = std::get_if<double>(v)) return *d;
  if (auto* t = std::get_if<std::string>(v)) return *t;
  return nullptr;
}

// ?1 is taken by the user name, so callers put userName() first in the parameters and number their
// own values from ?2. "credits = ?2" becomes "UPDATE <table> SET credits = ?2 WHERE user_name =
// ?1". An UPDATE creates no row, so createUser must have made one before a save can take hold.
std::string updateSql(const std::string& assignments) {
  // Column names come from the fixed tables above, never from data; values are parameters.
  return std::string("UPDATE ") + SqlHelper::kTable + " SET " + assignments + " WHERE user_name = ?1";
}

SqlHelper::Executor& defaultExecutorRef() {
  static SqlHelper::Executor e = SqlHelper::Executor::Automatic;
  return e;
}

platform::AsyncDatabase::Mode modeFor(SqlHelper::Executor e, platform::Loop& loop) {
  switch (e) {
    case SqlHelper::Executor::Worker: return platform::AsyncDatabase::Mode::Worker;
    case SqlHelper::Executor::InLoop: return platform::AsyncDatabase::Mode::InLoop;
    case SqlHelper::Executor::Automatic: break;
  }
  // Automatic follows the clock: under a virtual clock the work stays in the loop, in step with
  // simulated time, and otherwise it goes to a worker. An explicit choice has already returned
  // above.
  return loop.clock().isVirtual() ? platform::AsyncDatabase::Mode::InLoop : platform::AsyncDatabase::Mode::Worker;
}

}  // namespace

namespace {
// Read once, when a SqlHelper is constructed, and used by the opening that starts there; a probe
// set later does not affect that opening.
SqlHelper::UnwritableProbe& probeRef() {
  static SqlHelper::UnwritableProbe probe;
  return probe;
}
}  // namespace

// Counts only for helpers made afterwards with the default constructor, which reads it once.
void SqlHelper::setDefaultExecutor(Executor e) { defaultExecutorRef() = e; }
SqlHelper::Executor SqlHelper::defaultExecutor() { return defaultExecutorRef(); }

SqlHelper::SqlHelper()
    : SqlHelper(platform::Runtime::current().loop(), platform::Assets::storageDir() / kFileName, defaultExecutor()) {}

SqlHelper::SqlHelper(platform::Loop& loop, std::filesystem::path file, Executor executor)
    : SingleInstance<SqlHelper>("SqlHelper... use getInstance()"),
      file_(std::move(file)),
      unwritable_(probeRef()),
      db_(std::make_unique<platform::AsyncDatabase>(loop, modeFor(executor, loop))) {
  // Comes last because the opening uses file_, unwritable_ and db_. The constructor does not
  // report how it went: tableReady_ or openError_ is set when the reply runs.
  startOpening();
}

// Dropping db_ here, in the body, means the other members still exist while the queue is run down;
// replies hold a pointer to this object.
SqlHelper::~SqlHelper() {
  // Queued writes still run before the store goes.
  db_.reset();
}

void SqlHelper::setInstances(Player* player) { player_ = player; }

// Done means the game has seen the answer: an operation whose reply has not run on the loop yet
// is still under way, however far the worker has got with it.
bool SqlHelper::completedLastSQLOperation() const { return tableReady_ && outstanding_ == 0; }

// The count goes down before the reply runs, so a reply that asks completedLastSQLOperation() no
// longer counts its own operation, and one that queues the next write takes the count from 0 back
// to 1. Replies run on the loop, so calling run() from the loop's thread too keeps the counter on
// a single thread.
void SqlHelper::run(platform::AsyncDatabase::Work work, platform::AsyncDatabase::Reply reply) {
  ++outstanding_;
  db_->run(std::move(work), [this, reply = std::move(reply)](DbResult r) {
    --outstanding_;
    if (reply) reply(std::move(r));
  });
}

bool SqlHelper::flush(std::chrono::milliseconds timeout) { return db_->waitIdle(timeout); }

void SqlHelper::traceError(const std::string& message, const std::string& details) const {
  platform::trace("SQL Error message: " + message);
  platform::trace("Details: " + details);
}

// The fallback equals the name a Player starts with, so both address the same row.
std::string SqlHelper::userName() const { return player_ ? player_->getUserName() : std::string("beta"); }

void SqlHelper::startOpening() {
  platform::AsyncDatabase::OpenOptions options;
  // WAL with synchronous=NORMAL: a commit is in the operating system's hands before it returns,
  // so a crash or kill of the game keeps it; only a power cut may lose the last commits.
  options.journalMode = "WAL";
  options.synchronous = "NORMAL";
  // The order matters: creating comes first so that there is a table to inspect, and completing
  // then only has work to do on a table that existed before. The lambda captures nothing, so it
  // can run off the loop without touching this object.
  options.prepare = [](platform::Database& db) {
    db.execute(createTableSql());
    completeTable(db);
  };
  options.unwritable = unwritable_;
  // The opening is counted like any other operation, but by hand, since it does not go through
  // run().
  ++outstanding_;
  db_->open(file_, options, [this](DbResult r) {
    --outstanding_;
    if (r.movedAside)
      platform::trace("The profile database " + file_.filename().string() + " could not be used (" +
                      r.movedAsideReason + "); it was kept as " + r.movedAside->filename().string() +
                      " and a fresh profile was started.");
    // The profile lives in memory only for this session. Play goes on as usual and writes can
    // succeed, but they do not reach the file, which is why savesOff_ is noted and the player is
    // told below.
    if (r.inMemory) {
      savesOff_ = true;
      platform::trace("The profile " + file_.string() + " is read but not written: " + r.inMemoryReason +
                      (r.unreadable.empty() ? std::string()
                                            : "; it could not be read either (" + r.unreadable + "), so a fresh profile is played") +
                      ". Progress lasts until the game closes.");
    }
    // Returning here leaves tableReady_ false, so completedLastSQLOperation() stays false even
    // with nothing outstanding; openError_ tells why.
    if (!r.ok) {
      openError_ = "the profile database in " + file_.parent_path().string() + " could not be opened (" + r.message + ")";
      traceError(r.message, r.details);
      return;
    }
    tableReady_ = true;
    // The gravest case is tested first: an unreadable file means a fresh profile is being played,
    // which matters more to the player than why changes cannot be saved. The notice comes after
    // tableReady_ is set, so a listener already finds the store ready.
    if (savesOff_) {
      if (!r.unreadable.empty()) raiseSaveTrouble("The game may not change your profile, and could not read it either");
      else if (r.inMemoryAfterError) raiseSaveTrouble("Your profile could not be opened for changes (" + r.inMemoryError + ")");
      else raiseSaveTrouble("The game may read your profile but not change it");
    }
  });
}

// --- read and creation -------------------------------------------------------------------------

json SqlHelper::recordFromRow(const DbRow& row) {
  auto col = [&](const std::string& name) { return toJson(row.get(name)); };
  // The cart has no columns of its own, so its counts start at 0 on each load.
  json zeros = {{"easy", 0}, {"med", 0}, {"hard", 0}};
  json p;
  p["id"] = col("uid");
  p["build_version"] = col("game_version");
  p["name"] = col("user_name");
  p["credits"] = col("credits");
  // The cart's notification flag and settings.purchase_notification below come from the same
  // column, so the two copies agree only at load; later changes in memory have to keep them in
  // step.
  p["cart"] = {{"notification", col("show_purchase_notification")}, {"shock", zeros}, {"freeze", zeros}, {"call", zeros}};
  p["scores"] = {{"easy", col("easy_score")}, {"med", col("med_score")}, {"hard", col("hard_score")}};
  // The level is not stored. The record starts with an empty one, which isLevel rejects, so saves
  // that depend on a level go to fail() until one has been chosen.
  p["settings"] = {{"level", ""},
                   {"onboarding", col("show_onboarding")},
                   {"notification", col("show_notification")},
                   {"purchase_notification", col("show_purchase_notification")},
                   {"sound", {{"muted", col("mute_sound")}}}};
  p["stats"] = {{"last_played", col("last_played")},
                {"answers",
                 {{"correct", col("correct_answers")},
                  {"wrong",
                   {{"easy", col("wrong_answers_easy")}, {"med", col("wrong_answers_med")}, {"hard", col("wrong_answers_hard")}}}}}};
  json lifelines;
  lifelines["recently_earned"] = col("recently_earned_ll");
  lifelines["unlock_order"] = col("next_ll_id_unlocked");
  int id = 0;
  for (const char* ll : kLifelines) {
    const std::string n = ll;
    json g;
    // The id is the position in kLifelines, not something read from the row.
    g["id"] = id++;
    g["state"] = {{"unlocked", col(n + "_ll_unlocked")}, {"empty", col(n + "_ll_empty")}, {"downloaded", col(n + "_ll_downloaded")}};
    g["usage"] = {{"easy", col(n + "_ll_usage_easy")}, {"med", col(n + "_ll_usage_med")}, {"hard", col(n + "_ll_usage_hard")}};
    // bible always gets one credit per level here, whatever its usage_credits columns hold.
    if (n == "bible") g["credits"] = {{"easy", 1}, {"med", 1}, {"hard", 1}};
    else
      g["credits"] = {{"easy", col("usage_credits_" + n + "_ll_easy")},
                      {"med", col("usage_credits_" + n + "_ll_med")},
                      {"hard", col("usage_credits_" + n + "_ll_hard")}};
    lifelines[n] = std::move(g);
  }
  p["lifelines"] = std::move(lifelines);
  return json{{"profile", std::move(p)}};
}

void SqlHelper::getUserData(const std::string& name, ResultAction action) {
  // The name is captured by value because the query runs later, when the caller's string may be
  // gone.
  run([name](platform::Database& db) {
        DbResult r;
        r.rows = db.query(selectSql(), {name});
        return r;
      },
      // A failed read answers like an empty one: the caller then creates the profile, and the
      // creation never adds a second row.
      recordReply(std::move(action)));
}

void SqlHelper::createUser(const std::string& name, const std::string& version, ResultAction action) {
  const auto values = initialValues(name, version);
  std::string columns, marks;
  DbParams params;
  // Builds the column list and the marks side by side, so that mark ?n, column n and params[n - 1]
  // belong together: the first is user_name with ?1, the 37th is the last with ?37.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) {
      columns += ", ";
      marks += ", ";
    }
    columns += values[i].first;
    marks += "?" + std::to_string(i + 1);
    params.push_back(values[i].second);
  }
  params.emplace_back(name);
  // The name was pushed once more as the 38th parameter, so the condition reads "WHERE user_name =
  // ?38". With a row of that name present, the SELECT yields nothing and the INSERT adds nothing,
  // which makes a repeated call harmless to saved progress.
  const std::string insert = std::string("INSERT INTO ") + kTable + " (" + columns + ") SELECT " + marks +
                             " WHERE NOT EXISTS (SELECT 1 FROM " + kTable + " WHERE user_name = ?" +
                             std::to_string(params.size()) + ")";
  run([insert, params, name](platform::Database& db) {
        DbResult r;
        // changes is 1 for a new row and 0 when one was already there. The query after it reads
        // the row back in both cases, so the caller gets an existing profile with its real values
        // rather than the first ones.
        db.transaction([&] { r.changes = db.execute(insert, params); });
        r.rows = db.query(selectSql(), {name});
        return r;
      },
      recordReply(std::move(action)));
}

// A failure and an empty result both reach the action as an empty optional; only the trace tells
// them apart. Unlike write(), it does not raise save trouble.
std::function<void(DbResult)> SqlHelper::recordReply(ResultAction action) {
  return [this, action = std::move(action)](DbResult r) {
    if (!r.ok) traceError(r.message, r.details);
    std::optional<json> found;
    if (r.ok && !r.rows.empty()) found = recordFromRow(r.rows.front());
    if (action) action(std::move(found));
  };
}

// --- the writes --------------------------------------------------------------------------------

void SqlHelper::write(const char* name, std::string sql, DbParams params, Action action) {
  // The SQL and parameters are moved into the work, so the values are fixed now and later changes
  // in memory do not alter this write. name is kept as a bare pointer and used only in the reply,
  // so callers must pass a string literal or something that lives as long.
  run([sql = std::move(sql), params = std::move(params)](platform::Database& db) {
        DbResult r;
        db.transaction([&] { r.changes = db.execute(sql, params); });
        return r;
      },
      [this, name, action = std::move(action)](DbResult r) {
        // After a failure memory is ahead of the file and is not rolled back. The trouble is
        // raised first and the action runs regardless, so a game step waiting for the save is not
        // left hanging.
        if (!r.ok) {
          traceError(r.message, std::string(name) + ": " + r.details);
          raiseSaveTrouble("Your last change could not be written (" + r.message + ")");
        }
        if (action) action();
      });
}

void SqlHelper::raiseSaveTrouble(const std::string& why) {
  if (saveTrouble_) return;  // the player is told once
  // Stored before the listener is called: a second trouble raised from inside the listener then
  // stops at the check above, and a listener set later can still be told.
  saveTrouble_ = SaveTrouble{why, file_};
  if (onSaveTrouble_) onSaveTrouble_(*saveTrouble_);
}

void SqlHelper::setSaveTroubleListener(std::function<void(const SaveTrouble&)> listener) {
  onSaveTrouble_ = std::move(listener);
  // The opening may have raised trouble before anyone was listening, so a new listener hears of it
  // at once, within this call. Each replacement listener is told again.
  if (saveTrouble_ && onSaveTrouble_) onSaveTrouble_(*saveTrouble_);
}

void SqlHelper::setUnwritableProbe(UnwritableProbe probe) { probeRef() = std::move(probe); }

// Does not raise save trouble, so the player sees nothing. Queuing it rather than calling the
// action directly keeps callbacks in the order of the calls and outside the caller's own stack.
void SqlHelper::fail(const char* name, const std::string& message, const std::string& details, Action action) {
  // Nothing to write (no such column): reported like a failed write, on its turn in the queue.
  run([message, details](platform::Database&) { return DbResult::failure(message, details); },
           [this, name, action = std::move(action)](DbResult r) {
             traceError(r.message, std::string(name) + ": " + r.details);
             if (action) action();
           });
}

void SqlHelper::updateHighScore(Action action) {
  const std::string level = player_ ? player_->levelChoice() : std::string();
  // Without a player the level is empty and fails this check, so player_ can be used freely below
  // it. With level "med" the write goes to med_score.
  if (!isLevel(level)) return fail("updateHighScore", "no score column for the level", "level \"" + level + "\"", std::move(action));
  // Writes the current score without comparing it to the stored one; whether it is a new best must
  // be settled before the call.
  write("updateHighScore", updateSql(level + "_score = ?2"), {userName(), std::int64_t{player_->getScore()}}, std::move(action));
}

void SqlHelper::updateCorrectAnswerTally(Action action) {
  const int tally = player_ ? player_->getCorrectAnswerTally() : 0;
  write("updateCorrectAnswerTally", updateSql("correct_answers = ?2"), {userName(), std::int64_t{tally}}, std::move(action));
}

// Right answers share a single column, while wrong ones are stored per level: with "hard" the
// count goes to wrong_answers_hard.
void SqlHelper::updateWrongAnswerTally(Action action) {
  const std::string level = player_ ? player_->levelChoice() : std::string();
  if (!isLevel(level))
    return fail("updateWrongAnswerTally", "no wrong-answer column for the level", "level \"" + level + "\"", std::move(action));
  write("updateWrongAnswerTally", updateSql("wrong_answers_" + level + " = ?2"),
        {userName(), std::int64_t{player_->getWrongAnswerTally()}}, std::move(action));
}

void SqlHelper::updateMuteValue(Action action) {
  const int muted = player_ ? player_->getMuteState() : 0;
  write("updateMuteValue", updateSql("mute_sound = ?2"), {userName(), std::int64_t{muted}}, std::move(action));
}

void SqlHelper::updateOnBoardingValue(Action action) {
  const int value = player_ ? player_->getOnBoardingValue() : 0;
  write("updateOnBoardingValues", updateSql("show_onboarding = ?2"), {userName(), std::int64_t{value}}, std::move(action));
}

void SqlHelper::updateNotificationValue(Action action) {
  const int value = player_ ? player_->getNotificationState() : 0;
  write("updateNotificationValue", updateSql("show_notification = ?2"), {userName(), std::int64_t{value}}, std::move(action));
}

// On the next load this column feeds both the cart's notification flag and
// settings.purchase_notification.
void SqlHelper::updatePurchaseNotificationValue(Action action) {
  const int value = player_ ? player_->getPurchaseNotificationState() : 0;
  write("updatePurchaseNotificationValue", updateSql("show_purchase_notification = ?2"), {userName(), std::int64_t{value}},
        std::move(action));
}

void SqlHelper::updateCreditTally(Action action) {
  const int credits = player_ ? player_->getCredit() : 0;
  write("updateShopCredits", updateSql("credits = ?2"), {userName(), std::int64_t{credits}}, std::move(action));
}

// Saves a whole purchase in one UPDATE, so the lifeline counts and the remaining credits change
// together or not at all.
void SqlHelper::updateLifeLineCredits(Action action) {
  std::string assignments;
  DbParams params{userName()};
  for (const char* ll : {"shock", "freeze", "call"})
    for (const char* level : kLevels) {
      if (!assignments.empty()) assignments += ", ";
      // The value is added before its mark is written, so params.size() is already its number:
      // shock easy is ?2 after the name, call hard is ?10, and credits below become ?11.
      params.emplace_back(std::int64_t{player_ ? player_->getLLCredit(ll, std::string(level)) : 0});
      assignments += std::string("usage_credits_") + ll + "_ll_" + level + " = ?" + std::to_string(params.size());
    }
  // Takes getCartTotal(), not getCredit() as updateCreditTally does, so the cart must still hold
  // its total when this is called.
  params.emplace_back(std::int64_t{player_ ? player_->getCartTotal() : 0});
  assignments += ", credits = ?" + std::to_string(params.size());
  write("updateLifeLineCredits", updateSql(assignments), std::move(params), std::move(action));
}

// The lifeline is the one at the current unlock position, so this has to be called before that
// position moves on; otherwise the flag of the next lifeline would be written.
void SqlHelper::updateLifeLineUnlockValue(Action action) {
  const auto name = player_ ? player_->get_LL_Name_By_ID() : std::nullopt;
  if (!name) return fail("updateLifeLineUnlockValue", "no lifeline at the unlock position", "unlock position", std::move(action));
  write("updateLifeLineUnlockValue", updateSql(*name + "_ll_unlocked = ?2"),
        {userName(), std::int64_t{player_->get_LL_UnLock_Value(*name)}}, std::move(action));
}

// Belongs after the position has moved on in memory. If shock (1) was just unlocked and the
// position now stands at freeze, 2 is written.
void SqlHelper::updateNextLLToBeUnlocked(Action action) {
  const auto name = player_ ? player_->get_LL_Name_By_ID() : std::nullopt;
  // After the last lifeline no lifeline stands at the unlock position: 0 is written.
  const int id = name ? player_->get_LL_ID(*name) : 0;
  write("updateNextLLToBeUnlocked", updateSql("next_ll_id_unlocked = ?2"), {userName(), std::int64_t{id}}, std::move(action));
}

void SqlHelper::updateRecentlyEarnedLLID(Action action) {
  const int id = player_ ? player_->getNewLLEarnedID() : 0;
  write("updateRecentlyEarnedLLID", updateSql("recently_earned_ll = ?2"), {userName(), std::int64_t{id}}, std::move(action));
}

// Writes a single count, for the newly earned lifeline at the current level, so both must be set
// in memory beforehand: freeze at "med" goes to usage_credits_freeze_ll_med.
void SqlHelper::updateSingleLifeLineCredit(Action action) {
  const auto name = player_ ? player_->getNewLLEarnedName() : std::nullopt;
  const std::string level = player_ ? player_->levelChoice() : std::string();
  if (!name || !isEarned(*name) || !isLevel(level))
    return fail("updateSingleLifeLineCredit", "no usage-credit column for the lifeline and level",
                "lifeline \"" + name.value_or("") + "\", level \"" + level + "\"", std::move(action));
  // The count the unlock left in memory: 1, or more when credits were bought before the unlock.
  write("updateSingleLifeLineCredit", updateSql("usage_credits_" + *name + "_ll_" + level + " = ?2"),
        {userName(), std::int64_t{player_->getLLCredit(*name, level)}}, std::move(action));
}

// value is the new count itself, not the number used up: going from 3 credits to 2 means passing
// 2. Left out, the lifeline falls back to the newly earned one and the level to the one being
// played.
void SqlHelper::useLifelineCredit(std::optional<std::string> lifeline, int value, Action action,
                                  std::optional<std::string> level) {
  const std::string name = lifeline ? *lifeline : (player_ ? player_->getNewLLEarnedName().value_or("") : std::string());
  const std::string l = level ? *level : (player_ ? player_->levelChoice() : std::string());
  if (!isEarned(name) || !isLevel(l))
    return fail("useLifelineCredit", "no usage-credit column for the lifeline and level",
                "lifeline \"" + name + "\", level \"" + l + "\"", std::move(action));
  write("useLifelineCredit", updateSql("usage_credits_" + name + "_ll_" + l + " = ?2"), {userName(), std::int64_t{value}},
        std::move(action));
}

// There is no way back to 0 through here: it records that a download is done. bible is accepted
// too, as it has a downloaded column like the others.
void SqlHelper::updateLifeLineDownLoadValue(Action action, const std::string& lifeline) {
  if (!isLifeline(lifeline))
    return fail("updateLifeLineDownLoadValue", "no download column for the lifeline", "lifeline \"" + lifeline + "\"",
                std::move(action));
  write("updateLifeLineDownLoadValue", updateSql(lifeline + "_ll_downloaded = ?2"), {userName(), std::int64_t{1}},
        std::move(action));
}

}  // namespace vz
