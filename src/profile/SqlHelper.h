#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"
#include "platform/storage/AsyncDatabase.h"

namespace platform {
class Loop;
}

namespace vz {

class Player;

// The player's profile in an SQLite file in the storage folder: one table, one row per player.
// Every operation goes through one first-in, first-out queue and runs after the ones before it;
// nothing is refused. Values to write are read from Player when an operation is called and bound
// as statement parameters. Results come back on the loop's thread, in order.
//
// A file the game may not write (a read-only file or folder, a full disk) is read as it is into a
// database in memory and played from there: nothing reaches the file, and the player is told
// once (setSaveTroubleListener). A table that lacks columns has them added with their first
// values; an unusable file is kept aside under another name and a fresh profile starts.
class SqlHelper : public VezurIzavur, public SingleInstance<SqlHelper> {
 public:
  static constexpr const char* kFileName = "VM_Vezur_Izavur_App.db";
  static constexpr const char* kTable = "velmora_vezur_izavur_app";

  // Where the statements run. Automatic: on the worker thread under a real clock, on the loop
  // itself under a virtual one (tests step time, so replies must not race the clock).
  enum class Executor { Automatic, Worker, InLoop };
  // The executor of stores made from now on by the default constructor.
  static void setDefaultExecutor(Executor e);
  static Executor defaultExecutor();

  using Action = std::function<void()>;
  // The read's result: a value whose only member, "profile", is the player record; nothing when
  // no row was found or the read failed.
  using ResultAction = std::function<void(std::optional<nlohmann::json>)>;

  // Opens <storage folder>/VM_Vezur_Izavur_App.db on the runtime's loop.
  SqlHelper();
  // Opens the given file on the given loop (tests, tools).
  SqlHelper(platform::Loop& loop, std::filesystem::path file, Executor executor);
  ~SqlHelper() override;

  void setInstances(Player* player);

  // True when the table is there and every operation issued has answered on the loop.
  bool completedLastSQLOperation() const;
  // Nothing queued or running (whether or not the file could be opened).
  bool idle() const { return db_->idle(); }
  // Why the profile file could not be opened, even afresh; empty while all is well.
  const std::string& openError() const { return openError_; }
  const std::filesystem::path& file() const { return file_; }

  // What keeps the player's progress from lasting: the profile can only be read (then the store
  // plays a copy in memory and the file is never written), or a write failed. Raised once.
  struct SaveTrouble {
    std::string why;  // in plain words, for the player
    std::filesystem::path file;
  };
  const std::optional<SaveTrouble>& saveTrouble() const { return saveTrouble_; }
  // Runs once when saving fails or turns out to be off (at once if it already has).
  void setSaveTroubleListener(std::function<void(const SaveTrouble&)> listener);
  // True when the file can only be read: saves go to the copy in memory.
  bool savesOff() const { return savesOff_; }

  // Says why a profile file cannot be written, or nothing when it can: used by stores made from
  // now on; empty, the kernel is asked (tests run as root, whom a file's mode does not stop).
  using UnwritableProbe = std::function<std::optional<std::string>(const std::filesystem::path&)>;
  static void setUnwritableProbe(UnwritableProbe probe);

  void getUserData(const std::string& userName, ResultAction action);
  // Inserts the new profile (unless a row of that name exists already), then reads it back.
  void createUser(const std::string& userName, const std::string& version, ResultAction action);

  // The writes. Each runs as one transaction on the row of Player::getUserName(), and calls its
  // action once when it has finished; a failed write writes its two trace lines first, and the
  // action still runs, so the caller goes on from the state in memory.
  void updateHighScore(Action action = {});
  void updateCorrectAnswerTally(Action action = {});
  void updateWrongAnswerTally(Action action = {});
  void updateMuteValue(Action action = {});
  void updateOnBoardingValue(Action action = {});
  void updateNotificationValue(Action action = {});
  void updatePurchaseNotificationValue(Action action = {});
  void updateCreditTally(Action action = {});
  void updateLifeLineCredits(Action action = {});
  void updateLifeLineUnlockValue(Action action = {});
  void updateNextLLToBeUnlocked(Action action = {});
  void updateRecentlyEarnedLLID(Action action = {});
  void updateSingleLifeLineCredit(Action action = {});
  // Lifeline none: the one earned last. Level none: the current level.
  void useLifelineCredit(std::optional<std::string> lifeline, int value, Action action = {},
                         std::optional<std::string> level = std::nullopt);
  void updateLifeLineDownLoadValue(Action action, const std::string& lifeline);

  // Waits, at most `timeout` of real time, until every queued operation has run. For quitting:
  // main() calls it when the window closes. True when nothing was left.
  bool flush(std::chrono::milliseconds timeout);

  // The player record built from one row of the table (wrapped in "profile").
  static nlohmann::json recordFromRow(const platform::DbRow& row);

 private:
  void startOpening();
  // Every operation goes through here, so that the store knows how many answers are still to come.
  void run(platform::AsyncDatabase::Work work, platform::AsyncDatabase::Reply reply);
  void write(const char* name, std::string sql, platform::DbParams params, Action action);
  void fail(const char* name, const std::string& message, const std::string& details, Action action);
  void traceError(const std::string& message, const std::string& details) const;
  // The reply of a read or a creation: traces a failure and hands the record found, if any, on.
  std::function<void(platform::DbResult)> recordReply(ResultAction action);
  std::string userName() const;
  void raiseSaveTrouble(const std::string& why);

  Player* player_ = nullptr;
  std::filesystem::path file_;
  UnwritableProbe unwritable_;
  std::unique_ptr<platform::AsyncDatabase> db_;
  bool tableReady_ = false;
  int outstanding_ = 0;  // operations whose reply has not yet run on the loop
  std::string openError_;
  bool savesOff_ = false;
  std::optional<SaveTrouble> saveTrouble_;
  std::function<void(const SaveTrouble&)> onSaveTrouble_;
};

}  // namespace vz
