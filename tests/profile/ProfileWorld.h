#pragma once
// The profile on its own: settings, sound control, game screen, notification panels, the store on
// a real SQLite file in a temporary folder, and Player wired to them as App wires them. Plain
// SQL (the sqlite3 C API, not the store's own code) reads the file back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "content/Config.h"
#include "platform/display/Clip.h"
#include "profile/Player.h"
#include "profile/SqlHelper.h"
#include "screens/GameView.h"
#include "screens/NotificationView.h"
#include "sound/SoundControl.h"
#include "support/TestRuntime.h"

namespace profile_test {

using Executor = vz::SqlHelper::Executor;
// One row as plain SQL sees it: column -> text, or nothing for NULL.
using SqlRow = std::map<std::string, std::optional<std::string>>;

inline std::vector<SqlRow> sqlRows(const std::filesystem::path& file, const std::string& sql) {
  std::vector<SqlRow> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  } else {
    while (sqlite3_step(st) == SQLITE_ROW) {
      SqlRow row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        row[sqlite3_column_name(st, c)] =
            sqlite3_column_type(st, c) == SQLITE_NULL ? std::nullopt : std::optional<std::string>(text ? text : "");
      }
      rows.push_back(std::move(row));
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

inline void sqlExec(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// The one profile row.
inline SqlRow profileRow(const std::filesystem::path& file) {
  auto rows = sqlRows(file, "SELECT * FROM velmora_vezur_izavur_app");
  if (rows.size() != 1) {
    ADD_FAILURE() << rows.size() << " rows in the table, not 1";
    return {};
  }
  return rows.front();
}

inline const char* executorName(Executor e) { return e == Executor::Worker ? "Worker" : "InLoop"; }

// Makes every store made while it lives find its file unwritable, as a read-only mount would
// (tests run as root, whom a file's mode does not stop).
class Unwritable {
 public:
  explicit Unwritable(std::string why = "the folder cannot be written (Read-only file system)") {
    vz::SqlHelper::setUnwritableProbe([why](const std::filesystem::path&) { return std::optional<std::string>(why); });
  }
  ~Unwritable() { vz::SqlHelper::setUnwritableProbe({}); }
  Unwritable(const Unwritable&) = delete;
  Unwritable& operator=(const Unwritable&) = delete;
};

// Every file in a folder with its size and a hash of its bytes: what a run must leave as it found.
inline std::map<std::string, std::string> folderBytes(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    files[e.path().filename().string()] =
        std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

class ProfileWorld {
 public:
  explicit ProfileWorld(Executor executor = Executor::InLoop) : executor_(executor) {
    vz::App::resetInstances();
    config = &vz::Config::getInstance();
    config->openFile(nullptr);
    sound = &vz::SoundControl::getInstance();
    gameView = std::make_unique<vz::GameView>();
    notes = std::make_unique<vz::NotificationView>();
    dbFile = t.storageDir() / vz::SqlHelper::kFileName;
  }
  ~ProfileWorld() {
    store.reset();
    vz::App::resetInstances();
  }

  // A new run of the app on the same storage folder: fresh Player and store, nothing loaded.
  void start() {
    store.reset();
    vz::Player::resetInstance();
    vz::SqlHelper::resetInstance();
    player = &vz::Player::getInstance();
    store = std::make_unique<vz::SqlHelper>(t.loop(), dbFile, executor_);
    store->setInstances(player);
    player->setInstances(config, sound, gameView.get(), store.get(), notes.get());
  }

  // Starts and loads the profile; fails the test when it does not load.
  void startLoaded() {
    start();
    int called = 0;
    player->getPlayerData([&] { ++called; });
    ASSERT_TRUE(settle());
    ASSERT_TRUE(player->isLoaded()) << player->loadError();
    ASSERT_EQ(called, 1);
  }

  // Runs the loop until the store has nothing queued and no reply is waiting. Worker replies
  // are waited for on a condition (the store's own), with a real-time safety limit; the game
  // clock stays still.
  bool settle() {
    auto& loop = t.loop();
    for (int turns = 0; turns < 100000; ++turns) {
      if (loop.hasPosted()) {
        loop.runDue();
        continue;
      }
      // Worker mode: a reply is posted before the store counts its operation done, so once the
      // store is idle every reply is in the loop's queue. The queue is looked at again after
      // idle() says so: a reply posted between the two looks would otherwise be left behind.
      if (!store || store->idle()) {
        if (loop.hasPosted()) continue;
        return true;
      }
      if (!store->flush(std::chrono::seconds(10))) return false;
    }
    return false;
  }

  // Lines that the old store wrote when it refused an operation; none may appear any more.
  int refusals() const {
    int n = 0;
    for (auto& l : t.traces())
      if (l.find("method failed becuase completedLastSQLOperation was = to FALSE") != std::string::npos) ++n;
    return n;
  }

  std::string muteButtonLook() const {
    auto* clip = gameView->findAs<platform::Clip>("mute_btn");
    return clip ? clip->currentLabel() : std::string("(no mute button)");
  }

  testing_support::TestRuntime t;
  vz::Config* config = nullptr;
  vz::SoundControl* sound = nullptr;
  std::unique_ptr<vz::GameView> gameView;
  std::unique_ptr<vz::NotificationView> notes;
  std::unique_ptr<vz::SqlHelper> store;
  vz::Player* player = nullptr;
  std::filesystem::path dbFile;

 private:
  Executor executor_;
};

}  // namespace profile_test
