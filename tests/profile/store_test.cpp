// The profile store on a real SQLite file: first start, later starts, where each write lands,
// the queue, write failures, unusable files and quitting with writes queued. Every case that
// does not depend on threads runs with both executors.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "ProfileWorld.h"

namespace profile_test {
namespace {

using namespace std::chrono_literals;

// The names stand in the order in which the table declares them, because the first-start test
// compares this list as a whole with what SQLite reports; adding a column in the wrong place fails
// there.
const std::vector<std::string> kColumnOrder{
    "uid", "user_name", "easy_score", "med_score", "hard_score", "credits", "last_played", "mute_sound",
    "show_onboarding", "game_version", "recently_earned_ll", "correct_answers", "wrong_answers_easy",
    "wrong_answers_med", "wrong_answers_hard", "show_notification", "show_purchase_notification",
    "next_ll_id_unlocked", "bible_ll_unlocked", "bible_ll_empty", "bible_ll_downloaded", "bible_ll_usage_easy",
    "bible_ll_usage_med", "bible_ll_usage_hard", "usage_credits_bible_ll_easy", "usage_credits_bible_ll_med",
    "usage_credits_bible_ll_hard", "shock_ll_unlocked", "shock_ll_empty", "shock_ll_downloaded",
    "shock_ll_usage_easy", "shock_ll_usage_med", "shock_ll_usage_hard", "usage_credits_shock_ll_easy",
    "usage_credits_shock_ll_med", "usage_credits_shock_ll_hard", "freeze_ll_unlocked", "freeze_ll_empty",
    "freeze_ll_downloaded", "freeze_ll_usage_easy", "freeze_ll_usage_med", "freeze_ll_usage_hard",
    "usage_credits_freeze_ll_easy", "usage_credits_freeze_ll_med", "usage_credits_freeze_ll_hard",
    "call_ll_unlocked", "call_ll_empty", "call_ll_downloaded", "call_ll_usage_easy", "call_ll_usage_med",
    "call_ll_usage_hard", "usage_credits_call_ll_easy", "usage_credits_call_ll_med", "usage_credits_call_ll_hard"};

// Rows are compared as text, so a stored 0 is "0" here, while SQL NULL is an empty optional. The
// two are kept apart throughout: v("0") and kNone are different expectations.
std::optional<std::string> v(const char* s) { return std::string(s); }
const std::optional<std::string> kNone;

// The whole row with these columns changed; everything else must be as before.
void expectRowIs(const SqlRow& before, const std::map<std::string, std::optional<std::string>>& changed,
                 const SqlRow& after) {
  // Walks the columns of the later row, so a column that turned up in between makes before.at
  // throw rather than pass unnoticed.
  for (auto& [col, value] : after) {
    auto c = changed.find(col);
    // With changed = {credits: 37}, credits must now read "37" and mute_sound must still read
    // whatever before held.
    const auto& want = c != changed.end() ? c->second : before.at(col);
    EXPECT_EQ(value, want) << "column " << col;
  }
}

// Each test gets its own ProfileWorld, built with the executor of the current parameter, so no
// case sees another's file or queue.
class Store : public ::testing::TestWithParam<Executor> {
 protected:
  ProfileWorld w{GetParam()};
};

// The generator puts the executor's name into the test name, so a failure tells which of the two
// it happened with.
INSTANTIATE_TEST_SUITE_P(BothExecutors, Store, ::testing::Values(Executor::InLoop, Executor::Worker),
                         [](const auto& info) { return std::string(executorName(info.param)); });

TEST_P(Store, FirstStartCreatesOneRowWithTheInitialValues) {
  // The test means nothing if a file is already there: a row read back would look like a row
  // created.
  ASSERT_FALSE(std::filesystem::exists(w.dbFile));
  // The clock is read on both sides of the start, in milliseconds since the epoch, to give a
  // window for last_played, whose exact value can't be known.
  const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  w.startLoaded();
  const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();

  std::vector<std::string> columns;
  for (auto& r : sqlRows(w.dbFile, "PRAGMA table_info(velmora_vezur_izavur_app)")) columns.push_back(*r.at("name"));
  EXPECT_EQ(columns, kColumnOrder);

  const SqlRow row = profileRow(w.dbFile);
  // Leaves out last_played, which is checked against the time window, and the usage columns and
  // the other three lifelines, which the loops below cover.
  const std::map<std::string, std::optional<std::string>> expected{
      {"uid", v("1")}, {"user_name", v("beta")}, {"easy_score", v("0")}, {"med_score", v("0")}, {"hard_score", v("0")},
      {"credits", v("0")}, {"mute_sound", v("0")}, {"show_onboarding", v("0")},
      {"game_version", w.config->getBuildNumber()}, {"recently_earned_ll", kNone}, {"correct_answers", v("0")},
      {"wrong_answers_easy", kNone}, {"wrong_answers_med", kNone}, {"wrong_answers_hard", kNone},
      {"show_notification", v("0")}, {"show_purchase_notification", v("0")}, {"next_ll_id_unlocked", v("1")},
      {"bible_ll_unlocked", v("1")}, {"bible_ll_empty", v("1")}, {"bible_ll_downloaded", v("1")},
      {"usage_credits_bible_ll_easy", v("100")}, {"usage_credits_bible_ll_med", v("100")},
      {"usage_credits_bible_ll_hard", v("100")}};
  for (auto& [col, want] : expected) EXPECT_EQ(row.at(col), want) << col;
  // Usage starts as NULL rather than 0, for the Bible lifeline too, although that one starts
  // unlocked.
  for (const char* ll : {"bible", "shock", "freeze", "call"})
    for (const char* level : {"easy", "med", "hard"})
      EXPECT_EQ(row.at(std::string(ll) + "_ll_usage_" + level), kNone) << ll << " " << level;
  for (const char* ll : {"shock", "freeze", "call"}) {
    for (const char* flag : {"_ll_unlocked", "_ll_empty", "_ll_downloaded"})
      EXPECT_EQ(row.at(ll + std::string(flag)), v("0")) << ll << flag;
    for (const char* level : {"easy", "med", "hard"})
      EXPECT_EQ(row.at(std::string("usage_credits_") + ll + "_ll_" + level), v("0")) << ll << " " << level;
  }
  // The column comes back as text, hence stoll. Both bounds are inclusive because the whole start
  // can fall within one millisecond.
  const long long played = std::stoll(*row.at("last_played"));
  EXPECT_GE(played, before);
  EXPECT_LE(played, after);

  // The record handed to the player.
  auto& p = *w.player;
  // The record's counterpart of next_ll_id_unlocked, which the row above holds as 1.
  EXPECT_EQ(p.getUserObj()["lifelines"]["unlock_order"], 1);
  EXPECT_TRUE(p.get_LL_UnLock_Status("bible"));
  EXPECT_TRUE(p.get_LL_DownLoad_Status("bible"));
  for (const char* ll : {"shock", "freeze", "call"}) {
    EXPECT_FALSE(p.get_LL_UnLock_Status(ll)) << ll;
    EXPECT_FALSE(p.get_LL_DownLoad_Status(ll)) << ll;
    for (const char* level : {"easy", "med", "hard"}) EXPECT_EQ(p.getLLCredit(ll, std::string(level)), 0);
  }
  for (const char* level : {"easy", "med", "hard"}) {
    // The row says 100 for each level and the player still answers 1, so the column is no guide to
    // what the getter returns for this lifeline.
    EXPECT_EQ(p.getLLCredit("bible", std::string(level)), 1) << "the Bible lifeline's 100 never reach the record";
    // A NULL column arrives as JSON null, not as 0; code that reads these fields from the record
    // directly has to allow for that.
    EXPECT_TRUE(p.getUserObj()["stats"]["answers"]["wrong"][level].is_null()) << level;
    EXPECT_TRUE(p.getUserObj()["lifelines"]["shock"]["usage"][level].is_null()) << level;
  }
  EXPECT_TRUE(p.getUserObj()["lifelines"]["recently_earned"].is_null());
  // Follows from recently_earned being null: with no id there is no name to give.
  EXPECT_EQ(p.getNewLLEarnedName(), std::nullopt);
  EXPECT_EQ(p.getCredit(), 0);
  EXPECT_EQ(p.getOnBoardingValue(), 0);
  EXPECT_EQ(p.getMuteState(), 0);
  EXPECT_EQ(p.getCorrectAnswerTally(), 0);
  EXPECT_EQ(p.getLives(), 4);
  EXPECT_EQ(p.getScore(), 0);
  EXPECT_EQ(p.levelChoice(), "");
  EXPECT_EQ(p.getUserObj()["build_version"], w.config->getBuildNumber());
  EXPECT_EQ(w.refusals(), 0);
}

TEST_P(Store, ALaterStartReadsTheRowBackAndNeverAddsASecond) {
  w.startLoaded();
  auto& p = *w.player;
  // The level comes first because the high score and the wrong answer tally are kept per level;
  // here both belong to hard.
  p.updateLevelChoice("hard");
  p.updateScore(90);
  // 90 beats the 0 of a new row, so this reports a new high score, and the value is what the next
  // run must read back.
  ASSERT_TRUE(p.checkHighScore());
  p.updateWrongAnswerTally();
  p.updateBoardingValue();
  // The saves above are only queued at this point; the row is read once they have landed.
  ASSERT_TRUE(w.settle());
  const auto uid = profileRow(w.dbFile).at("uid");

  w.startLoaded();  // the next run of the app
  // The player is fetched from the world again after the restart, and p is not used beyond this
  // point.
  auto& again = *w.player;
  // Even a creation asked for again (after a read that failed) finds the row and adds none.
  std::optional<nlohmann::json> created;
  // The callback's record must be that of the existing row: it shows 90 for hard, where a newly
  // created row would show 0. The row count and the unchanged uid confirm it from the file's side.
  w.store->createUser("beta", "9.9.9", [&](std::optional<nlohmann::json> r) { created = std::move(r); });
  ASSERT_TRUE(w.settle());
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ((*created)["profile"]["scores"]["hard"], 90);
  EXPECT_EQ(sqlRows(w.dbFile, "SELECT uid FROM velmora_vezur_izavur_app").size(), 1u);
  EXPECT_EQ(profileRow(w.dbFile).at("uid"), uid);
  // The chosen level has no column, so it is empty after a start and must be set again before the
  // getters that depend on it.
  again.updateLevelChoice("hard");
  EXPECT_EQ(again.getHighScore(), 90);
  EXPECT_EQ(again.getWrongAnswerTally(), 1);
  EXPECT_EQ(again.getOnBoardingValue(), 1);
  EXPECT_EQ(again.getScore(), 0) << "score and lives are never saved";
  EXPECT_EQ(again.getLives(), 4);
}

// Each save name writes exactly its own columns, with the values in memory at the moment it is
// issued, and runs its completion once afterwards.
TEST_P(Store, EverySaveLandsInItsColumnAndNowhereElse) {
  w.startLoaded();
  auto& p = *w.player;
  // A reference to the live record. Assigning through it changes memory without issuing a save, so
  // the single saveGameProgress call in the loop accounts for the columns that change.
  auto& u = p.getUserObj();
  // One save name, the memory state to set up before it, and the complete set of columns it may
  // change, with their new values.
  struct Case {
    const char* save;
    std::function<void()> arrange;
    std::map<std::string, std::optional<std::string>> columns;
  };
  // The cases share one player and one row and run in this order, so state carries over: the tally
  // goes to 4 and the next case takes it back to 0. Ids select columns: 2 in unlock_order or
  // recently_earned leads to freeze or is stored as 2, 3 in recently_earned leads to call. A next
  // id of 3 is stored as 3, but 4, past the last lifeline, is stored as 0.
  const std::vector<Case> cases{
      {"high_score", [&] { p.updateLevelChoice("med"); u["score"] = 120; u["scores"]["med"] = 120; },
       {{"med_score", v("120")}}},
      {"mute_state_update", [&] { u["settings"]["sound"]["muted"] = 1; }, {{"mute_sound", v("1")}}},
      {"correct_answer_tally_update", [&] { u["stats"]["answers"]["correct"] = 4; }, {{"correct_answers", v("4")}}},
      {"reset_correct_answer_tally_update", [&] { u["stats"]["answers"]["correct"] = 0; }, {{"correct_answers", v("0")}}},
      {"wrong_answer_tally_update", [&] { p.updateLevelChoice("hard"); u["stats"]["answers"]["wrong"]["hard"] = 3; },
       {{"wrong_answers_hard", v("3")}}},
      {"onBoarding_removal", [&] { u["settings"]["onboarding"] = 1; }, {{"show_onboarding", v("1")}}},
      {"credit_tally_update", [&] { u["credits"] = 37; }, {{"credits", v("37")}}},
      {"update_purchase_notification_state", [&] { u["cart"]["notification"] = 1; },
       {{"show_purchase_notification", v("1")}}},
      {"update_notification_state", [&] { u["settings"]["notification"] = 1; }, {{"show_notification", v("1")}}},
      {"update_LL_credits",
       [&] {
         // Nine different numbers, shock easy = 1 up to call hard = 9, so that two swapped columns
         // would show.
         int n = 1;
         for (const char* ll : {"shock", "freeze", "call"})
           for (const char* level : {"easy", "med", "hard"}) u["lifelines"][ll]["credits"][level] = n++;
         // The last argument is what ends up in credits: this save writes 55 there along with the
         // nine counts, replacing the 37 of an earlier case.
         p.addToCart("shock", "easy", 1, 55);
       },
       {{"usage_credits_shock_ll_easy", v("1")}, {"usage_credits_shock_ll_med", v("2")},
        {"usage_credits_shock_ll_hard", v("3")}, {"usage_credits_freeze_ll_easy", v("4")},
        {"usage_credits_freeze_ll_med", v("5")}, {"usage_credits_freeze_ll_hard", v("6")},
        {"usage_credits_call_ll_easy", v("7")}, {"usage_credits_call_ll_med", v("8")},
        {"usage_credits_call_ll_hard", v("9")}, {"credits", v("55")}}},
      {"update_LL_unlock", [&] { u["lifelines"]["unlock_order"] = 2; u["lifelines"]["freeze"]["state"]["unlocked"] = 1; },
       {{"freeze_ll_unlocked", v("1")}}},
      {"update_Next_LL_Unlock_Id", [&] { u["lifelines"]["unlock_order"] = 3; }, {{"next_ll_id_unlocked", v("3")}}},
      {"update_Next_LL_Unlock_Id", [&] { u["lifelines"]["unlock_order"] = 4; }, {{"next_ll_id_unlocked", v("0")}}},
      {"update_New_LL_Earned_ID", [&] { u["lifelines"]["recently_earned"] = 2; }, {{"recently_earned_ll", v("2")}}},
      // The count the unlock left in memory (at least 1; more when credits were bought first).
      {"single_LL_free_credit",
       [&] {
         // Level and earned id together pick the column: easy and 3 give
         // usage_credits_call_ll_easy.
         p.updateLevelChoice("easy");
         u["lifelines"]["recently_earned"] = 3;
         u["lifelines"]["call"]["credits"]["easy"] = 4;
       },
       {{"usage_credits_call_ll_easy", v("4")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.save);
    c.arrange();
    // Taken afresh for each case, since the earlier cases have already changed the row.
    const SqlRow before = profileRow(w.dbFile);
    int completions = 0;
    p.saveGameProgress(c.save, [&] { ++completions; });
    EXPECT_EQ(completions, 0) << "the completion runs after the write, on a later turn";
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(completions, 1);
    expectRowIs(before, c.columns, profileRow(w.dbFile));
  }

  // The two writes that bypass the dispatch.
  const SqlRow before = profileRow(w.dbFile);
  // useLifelineCredit is given no level, so the column depends on this choice: freeze with med
  // gives usage_credits_freeze_ll_med.
  p.updateLevelChoice("med");
  int done = 0;
  // The number is the new count, not an amount to take off: the column held 5 from the credits
  // case and must read 7 afterwards.
  w.store->useLifelineCredit(std::string("freeze"), 7, [&] { ++done; });
  w.store->updateLifeLineDownLoadValue([&] { ++done; }, "call");
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(done, 2);
  expectRowIs(before, {{"usage_credits_freeze_ll_med", v("7")}, {"call_ll_downloaded", v("1")}}, profileRow(w.dbFile));

  // An unknown name issues nothing and runs nothing.
  const SqlRow unchanged = profileRow(w.dbFile);
  bool ran = false;
  p.saveGameProgress("save_everything", [&] { ran = true; });
  // Checked before the loop turns, which shows that nothing was queued at all, not merely that
  // nothing was written.
  EXPECT_TRUE(w.store->idle());
  ASSERT_TRUE(w.settle());
  EXPECT_FALSE(ran);
  EXPECT_EQ(profileRow(w.dbFile), unchanged);
  EXPECT_EQ(w.refusals(), 0);
}

// Values are read from the player when a write is issued, and bound as parameters: text that
// looks like SQL is stored as it is.
TEST_P(Store, ValuesAreParametersNotSql) {
  w.startLoaded();
  // A string where the record normally holds a number, so the path from memory to column meets
  // text with SQL in it.
  w.player->getUserObj()["credits"] = "7; DROP TABLE velmora_vezur_izavur_app; --";
  w.player->saveGameProgress("credit_tally_update");
  // Were the value fetched when the write runs instead of when it is issued, the row would read
  // 99.
  w.player->getUserObj()["credits"] = 99;  // after the call: not what is written
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(profileRow(w.dbFile).at("credits"), v("7")) << "the getter reads the text as the integer 7";
}

// Operations that arrive while the store opens or while another runs wait their turn.
TEST_P(Store, OperationsQueueInsteadOfBeingRefused) {
  // Uses start and not startLoaded, so that the store is still opening when the first read is
  // asked for.
  w.start();
  auto& p = *w.player;
  std::vector<std::string> order;
  // The read is issued while the file is still being opened.
  EXPECT_FALSE(w.store->completedLastSQLOperation());
  p.getPlayerData([&] { order.push_back("loaded"); });
  ASSERT_TRUE(w.settle());
  ASSERT_TRUE(p.isLoaded());

  for (int i = 1; i <= 20; ++i) {
    p.getUserObj()["credits"] = i;
    // i is captured by value because the completion runs on a later turn, when the loop variable
    // has moved on; order outlives the completions, so a reference will do.
    w.store->updateCreditTally([&order, i] { order.push_back(std::to_string(i)); });
  }
  // Twenty writes are waiting, with either executor; the same call answers true once settle has
  // drained them.
  EXPECT_FALSE(w.store->completedLastSQLOperation());
  ASSERT_TRUE(w.settle());
  std::vector<std::string> want{"loaded"};
  for (int i = 1; i <= 20; ++i) want.push_back(std::to_string(i));
  EXPECT_EQ(order, want) << "every completion runs once, in the order issued";
  // All twenty write the same column, so the row shows the last one issued.
  EXPECT_EQ(profileRow(w.dbFile).at("credits"), v("20"));
  EXPECT_TRUE(w.store->completedLastSQLOperation());
  EXPECT_EQ(w.refusals(), 0);
}

TEST_P(Store, TwoQuickMuteTapsStoreTheFinalState) {
  w.startLoaded();
  auto& p = *w.player;
  EXPECT_EQ(w.muteButtonLook(), "off");

  p.muteSound();
  EXPECT_EQ(w.muteButtonLook(), "off") << "the look changes only once the setting is written";
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.muteButtonLook(), "on");
  EXPECT_EQ(profileRow(w.dbFile).at("mute_sound"), v("1"));

  // Two taps in the same turn: the second arrives while the first save is still queued.
  p.muteSound();
  // From muted (1), the two taps go to 0 and back to 1. If the second were dropped while the first
  // save waits, the row would end at 0.
  p.muteSound();
  ASSERT_TRUE(w.settle());
  // One toggle from the single tap and two from the pair: the sound follows each tap, whatever the
  // queue is doing.
  EXPECT_EQ(w.sound->muteToggles(), 3);
  EXPECT_TRUE(w.sound->isMuted());
  EXPECT_EQ(p.getMuteState(), 1);
  EXPECT_EQ(profileRow(w.dbFile).at("mute_sound"), v("1"));
  EXPECT_EQ(w.muteButtonLook(), "on");

  // An odd number this time: from 1 the taps give 0, 1, 0, so sound, row and button must all end
  // unmuted.
  p.muteSound();
  p.muteSound();
  p.muteSound();
  ASSERT_TRUE(w.settle());
  EXPECT_FALSE(w.sound->isMuted());
  EXPECT_EQ(profileRow(w.dbFile).at("mute_sound"), v("0"));
  EXPECT_EQ(w.muteButtonLook(), "off");
  EXPECT_EQ(w.refusals(), 0);

  // A new start reads the setting from the file, so this checks the stored state and not what
  // memory still held.
  w.startLoaded();
  EXPECT_EQ(w.player->getMuteState(), 0);
}

// A write that fails says so in two trace lines and the caller goes on from memory; the next
// successful write of the same column stores the value in memory.
TEST_P(Store, AFailedWriteIsTracedAndTheGameGoesOn) {
  w.startLoaded();
  auto& p = *w.player;
  int told = 0;
  // Set before anything fails, so told counts each call the store makes from here on.
  w.store->setSaveTroubleListener([&](const vz::SqlHelper::SaveTrouble&) { ++told; });
  // The trigger rejects updates only. Reads still work, which lets the test look at the row while
  // saves are failing.
  sqlExec(w.dbFile,
          "CREATE TRIGGER no_writes BEFORE UPDATE ON velmora_vezur_izavur_app "
          "BEGIN SELECT RAISE(ABORT, 'the disk said no'); END");
  p.updateLevelChoice("easy");
  // The new tally is returned at once from memory, before the write has been tried.
  EXPECT_EQ(p.updateCorrectAnswerTally(), 1);
  ASSERT_TRUE(w.settle());
  EXPECT_TRUE(w.t.traced("SQL Error message: the disk said no"));
  // Counts the detail lines that name this operation. The credit write fails as well, but under
  // another name, so exactly one is expected.
  int details = 0;
  for (auto& l : w.t.traces())
    if (l.rfind("Details: ", 0) == 0 && l.find("updateCorrectAnswerTally") != std::string::npos) ++details;
  EXPECT_EQ(details, 1);
  // The credit is given in the step after the tally write, so this holds only if a failed write
  // still runs its completion.
  EXPECT_EQ(p.getCredit(), 1) << "the credit still comes after the failed tally write";
  EXPECT_TRUE(p.wasGemsAwarded());
  EXPECT_EQ(profileRow(w.dbFile).at("correct_answers"), v("0"));
  EXPECT_EQ(profileRow(w.dbFile).at("credits"), v("0"));
  // Saving failed: the player is to hear of it, once, however many saves fail.
  ASSERT_TRUE(w.store->saveTrouble().has_value());
  EXPECT_NE(w.store->saveTrouble()->why.find("could not be written (the disk said no)"), std::string::npos)
      << w.store->saveTrouble()->why;
  EXPECT_EQ(w.store->saveTrouble()->file, w.dbFile);
  EXPECT_FALSE(w.store->savesOff()) << "the next save is still tried";
  EXPECT_EQ(told, 1) << "two saves failed; the player is told once";

  sqlExec(w.dbFile, "DROP TRIGGER no_writes");
  // Memory already holds 1 from the failed round, so this makes it 2, and the row jumps from 0 to
  // 2: the value missed earlier is made good. Credits go the same way.
  p.updateCorrectAnswerTally();
  ASSERT_TRUE(w.settle());
  const auto row = profileRow(w.dbFile);
  EXPECT_EQ(row.at("correct_answers"), v("2"));
  EXPECT_EQ(row.at("credits"), v("2"));
  EXPECT_EQ(w.refusals(), 0);
}

// One way of spoiling a profile. make gets the path of the database file and runs while no store
// has it open.
struct Damage {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
};

class UnusableFile : public ::testing::TestWithParam<Damage> {};

TEST_P(UnusableFile, IsKeptAsideAndAFreshProfileStarts) {
  ProfileWorld w(Executor::InLoop);
  // A profile that has seen some play, then the damage.
  w.startLoaded();
  // A value other than 0, so that the fresh profile's 0 can't be mistaken for the old row read
  // back.
  w.player->getUserObj()["credits"] = 42;
  w.player->saveGameProgress("credit_tally_update");
  ASSERT_TRUE(w.settle());
  // Closes the store first, so that it neither holds the file open nor writes to it after the
  // damage is done.
  w.store.reset();
  GetParam().make(w.dbFile);
  std::vector<char> damaged;
  // When a directory has taken the file's place there are no bytes to remember; damaged stays
  // empty and the comparison further down is skipped.
  if (std::filesystem::is_regular_file(w.dbFile)) {
    std::ifstream in(w.dbFile, std::ios::binary);
    damaged.assign(std::istreambuf_iterator<char>(in), {});
  }

  w.start();
  int loaded = 0, errors = 0;
  // An unusable file is no load error for the player: the success callback must run once and the
  // other not at all.
  w.player->getPlayerData([&] { ++loaded; }, [&](const std::string&) { ++errors; });
  ASSERT_TRUE(w.settle());
  ASSERT_EQ(loaded, 1);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(w.player->getCredit(), 0) << "a fresh profile";
  EXPECT_EQ(profileRow(w.dbFile).at("credits"), v("0"));

  std::vector<std::filesystem::path> kept;
  // SQLite's log and shared-memory files may be kept under the same prefix, so they are left out
  // and one damaged profile counts as one.
  for (auto& e : std::filesystem::directory_iterator(w.dbFile.parent_path())) {
    const auto n = e.path().filename().string();
    if (n.rfind(std::string(vz::SqlHelper::kFileName) + ".unusable-", 0) == 0 && n.find("-wal") == std::string::npos &&
        n.find("-shm") == std::string::npos)
      kept.push_back(e.path());
  }
  ASSERT_EQ(kept.size(), 1u) << "the damaged file is kept, renamed with a time stamp";
  if (!damaged.empty()) {
    std::ifstream in(kept[0], std::ios::binary);
    std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes, damaged) << "kept as it was";
  }
  bool said = false;
  // All three phrases must occur in the same line: what went wrong, the name the old file now has,
  // and that a new profile was started.
  for (auto& l : w.t.traces())
    if (l.find("could not be used") != std::string::npos && l.find(kept[0].filename().string()) != std::string::npos &&
        l.find("fresh profile") != std::string::npos)
      said = true;
  EXPECT_TRUE(said) << "a trace line says what happened";
}

INSTANTIATE_TEST_SUITE_P(
    Damages, UnusableFile,
    ::testing::Values(
        Damage{"NotADatabase",
               [](const std::filesystem::path& f) {
                 // The side files go too; a log left behind could supply good pages in place of
                 // the ones overwritten here.
                 std::filesystem::remove(f.string() + "-wal");
                 std::filesystem::remove(f.string() + "-shm");
                 // 8192 filler bytes and 14 of text, with no SQLite header at the front.
                 std::ofstream(f, std::ios::binary | std::ios::trunc) << std::string(8192, 'x') << "not a database";
               }},
        Damage{"HeaderOverwritten",
               [](const std::filesystem::path& f) {
                 // Checkpointed first, so the damage is in the main file, not only in the log.
                 sqlExec(f, "PRAGMA wal_checkpoint(TRUNCATE)");
                 // Opened for reading and writing without truncation, so that everything past the
                 // overwritten bytes stays as it was.
                 std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
                 io.seekp(0);
                 // Exactly 16 characters, the length of the identifying string at the start of an
                 // SQLite file.
                 io << "garbage garbage!";
               }},
        Damage{"PagesScrambled",
               [](const std::filesystem::path& f) {
                 sqlExec(f, "PRAGMA wal_checkpoint(TRUNCATE)");
                 // Measured after the checkpoint, which can make the main file grow.
                 const auto size = std::filesystem::file_size(f);
                 std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
                 // Page 1 keeps its header; the schema and the table's pages are scrambled.
                 for (std::uintmax_t at = 100; at + 64 < size; at += 997) {
                   io.seekp(static_cast<std::streamoff>(at));
                   io << "\xff\x13\x37\xff\x00\x42 scrambled";
                 }
               }},
        Damage{"ADirectoryInItsPlace",
               [](const std::filesystem::path& f) {
                 // The name has to be free before a directory can be created under it.
                 std::filesystem::remove(f);
                 std::filesystem::remove(f.string() + "-wal");
                 std::filesystem::remove(f.string() + "-shm");
                 // The subdirectory makes it non-empty, so a plain remove would fail on it.
                 std::filesystem::create_directories(f / "inside");
               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreUnreachable, ThePlayerReportsWhatTheLoaderShows) {
  ProfileWorld w(Executor::InLoop);
  // The storage folder lies under a plain file: nothing can be created there.
  std::ofstream(w.t.storageDir() / "plain-file") << "x";
  // Set before start, which opens the store at this path. A folder can't be created beneath a
  // regular file, whatever rights the user running the tests has.
  w.dbFile = w.t.storageDir() / "plain-file" / "profile" / vz::SqlHelper::kFileName;
  w.start();
  int loaded = 0;
  std::vector<std::string> errors;
  w.player->getPlayerData([&] { ++loaded; }, [&](const std::string& why) { errors.push_back(why); });
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(loaded, 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(w.player->isLoaded());
  // The same text goes to the callback, stays readable through loadError and is traced, so a
  // screen that asks later gets the same words.
  EXPECT_EQ(w.player->loadError(), errors[0]);
  EXPECT_NE(errors[0].find("could not be opened"), std::string::npos) << errors[0];
  EXPECT_FALSE(w.store->openError().empty());
  EXPECT_TRUE(w.t.traced(w.player->loadError()));
  // The game can still be played from memory; saves fail quietly and their completions run.
  int done = 0;
  // No file is open at all here, yet the completion must run; steps chained to a save would
  // otherwise stop.
  w.player->saveGameProgress("mute_state_update", [&] { ++done; });
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(done, 1);
}

// Quitting: flush waits for the queued writes, for a bounded time; the loop need not turn.
TEST(StoreQuit, FlushWritesWhatIsQueued) {
  for (auto executor : {Executor::Worker, Executor::InLoop}) {
    SCOPED_TRACE(executorName(executor));
    // A new world for each executor, so the second round doesn't start from the first one's
    // credits.
    ProfileWorld w(executor);
    w.startLoaded();
    for (int i = 1; i <= 50; ++i) {
      w.player->getUserObj()["credits"] = i;
      w.player->saveGameProgress("credit_tally_update");
    }
    // There is no settle before this: flush has to empty the queue without the loop turning. True
    // means it finished within the five seconds.
    EXPECT_TRUE(w.store->flush(5s));
    EXPECT_TRUE(w.store->idle());
    // Each save carries its own value, 1 to 50, and they land in order, so 50 also shows that the
    // last one was not left behind.
    EXPECT_EQ(profileRow(w.dbFile).at("credits"), v("50"));
  }
}

TEST(StoreQuit, ClosingTheStoreRunsWhatIsQueued) {
  for (auto executor : {Executor::Worker, Executor::InLoop}) {
    SCOPED_TRACE(executorName(executor));
    ProfileWorld w(executor);
    w.startLoaded();
    w.player->updateLevelChoice("med");
    w.player->updateWrongAnswerTally();
    w.player->updateWrongAnswerTally();
    // Neither flush nor settle comes first, so destroying the store is what must get both tallies
    // written; the second one makes the row read 2.
    w.store.reset();
    EXPECT_EQ(profileRow(w.dbFile).at("wrong_answers_med"), v("2"));
    // The loop belongs to the world and outlives the store, so replies may still be waiting in it
    // when it turns.
    w.t.loop().runDue();  // replies of a closed store are dropped, not run on a dead store
  }
}

}  // namespace
}  // namespace profile_test
