// A profile the game may read but not write, and one that lacks columns: what the player keeps,
// what the file keeps, and what the player is told.
#include <sqlite3.h>

#include <fstream>

#include "ProfileWorld.h"

namespace profile_test {
namespace {

std::optional<std::string> v(const char* s) { return std::string(s); }

// Plain SQL on a file that need not exist yet.
void sqlMake(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_close(db);
  sqlExec(file, sql);
}

// A profile that has seen some play, closed as the game closes it (the log folded in).
void playSome(ProfileWorld& w) {
  w.startLoaded();
  auto& p = *w.player;
  p.updateLevelChoice("med");
  p.getUserObj()["credits"] = 42;
  p.saveGameProgress("credit_tally_update");
  p.updateWrongAnswerTally();
  p.getUserObj()["settings"]["onboarding"] = 1;
  p.saveGameProgress("onBoarding_removal");
  ASSERT_TRUE(w.settle());
  w.store.reset();
}

int loadOnce(ProfileWorld& w) {
  w.start();
  int loaded = 0;
  w.player->getPlayerData([&] { ++loaded; }, [&](const std::string& why) { ADD_FAILURE() << why; });
  EXPECT_TRUE(w.settle());
  return loaded;
}

struct Case {
  const char* name;
  // Makes the file (or none) in the folder, before the game starts on it unwritable.
  std::function<void(ProfileWorld&)> make;
  int credits;  // what the game reads
  bool saysUnreadable;
};

class UnwritableProfile : public ::testing::TestWithParam<Case> {};

// Whatever the file holds, the game plays, every save completes (in memory), the player hears of
// it once, and not one byte of the folder changes: no log, no lock, no rename.
TEST_P(UnwritableProfile, PlaysFromMemoryAndLeavesTheFolderAsItWas) {
  ProfileWorld w(Executor::InLoop);
  GetParam().make(w);
  const auto before = folderBytes(w.dbFile.parent_path());

  Unwritable readOnly;
  ASSERT_EQ(loadOnce(w), 1);
  auto& p = *w.player;
  EXPECT_EQ(p.getCredit(), GetParam().credits);
  EXPECT_TRUE(w.store->savesOff());
  int troubles = 0;
  std::string why;
  w.store->setSaveTroubleListener([&](const vz::SqlHelper::SaveTrouble& t) {
    ++troubles;
    why = t.why;
    EXPECT_EQ(t.file, w.dbFile);
  });
  EXPECT_EQ(troubles, 1) << "known from the open, told at once";

  // A game's worth of saves: each completes, so credits and chains go on.
  p.updateLevelChoice("easy");
  for (int i = 0; i < 6; ++i) p.updateCorrectAnswerTally();
  bool unlocked = false;
  p.check_LL_Unlock_Talley([&] { unlocked = true; });
  ASSERT_TRUE(w.settle());
  p.getUserObj()["scores"]["easy"] = 0;
  p.updateScore(60);
  EXPECT_TRUE(p.checkHighScore());
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(p.getCredit(), GetParam().credits + 6);
  EXPECT_TRUE(p.get_LL_UnLock_Status("shock")) << "the unlock chain ran to its end";
  EXPECT_EQ(troubles, 1) << "told once, not at every save";
  EXPECT_EQ(GetParam().saysUnreadable, why.find("could not read") != std::string::npos) << why;
  EXPECT_EQ(w.refusals(), 0);
  int errors = 0;
  for (auto& l : w.t.traces())
    if (l.rfind("SQL Error message: ", 0) == 0) ++errors;
  EXPECT_EQ(errors, 0) << "saves land in the copy; none fails";

  w.store.reset();
  EXPECT_EQ(folderBytes(w.dbFile.parent_path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnwritableProfile,
    ::testing::Values(
        Case{"APlayedProfile", [](ProfileWorld& w) { playSome(w); }, 42, false},
        Case{"NoProfileYet", [](ProfileWorld&) {}, 0, false},
        Case{"AProfileLackingColumns",
             [](ProfileWorld& w) {
               sqlMake(w.dbFile,
                       "CREATE TABLE velmora_vezur_izavur_app (uid INTEGER PRIMARY KEY AUTOINCREMENT, user_name TEXT, "
                       "credits INTEGER, easy_score INTEGER); INSERT INTO velmora_vezur_izavur_app "
                       "(user_name, credits, easy_score) VALUES ('beta', 7, 30)");
             },
             7, false},
        Case{"NotADatabase",
             [](ProfileWorld& w) { std::ofstream(w.dbFile, std::ios::binary) << std::string(5000, 'z'); }, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

class LackingColumns : public ::testing::Test {
 protected:
  ProfileWorld w{Executor::InLoop};
};

// A profile written before some columns existed: each is added with a new profile's first value
// and every value the row held is kept.
TEST_F(LackingColumns, AreAddedWithTheirFirstValuesKeepingEveryValue) {
  sqlMake(w.dbFile,
          "CREATE TABLE velmora_vezur_izavur_app (uid INTEGER PRIMARY KEY AUTOINCREMENT, user_name TEXT, "
          "easy_score INTEGER, med_score INTEGER, credits INTEGER, show_onboarding INTEGER, correct_answers INTEGER, "
          "wrong_answers_med INTEGER, shock_ll_unlocked INTEGER, usage_credits_shock_ll_easy INTEGER);"
          "INSERT INTO velmora_vezur_izavur_app (user_name, easy_score, med_score, credits, show_onboarding, "
          "correct_answers, wrong_answers_med, shock_ll_unlocked, usage_credits_shock_ll_easy) "
          "VALUES ('beta', 120, 40, 17, 1, 3, 5, 1, 2)");
  ASSERT_EQ(loadOnce(w), 1);
  auto& p = *w.player;
  EXPECT_EQ(p.getCredit(), 17);
  EXPECT_EQ(p.getOnBoardingValue(), 1);
  EXPECT_EQ(p.getCorrectAnswerTally(), 3);
  EXPECT_TRUE(p.get_LL_UnLock_Status("bible")) << "an added flag takes its first value";
  EXPECT_TRUE(p.get_LL_DownLoad_Status("bible"));

  const SqlRow row = profileRow(w.dbFile);
  EXPECT_EQ(row.size(), 54u);
  const std::map<std::string, std::optional<std::string>> want{
      // kept
      {"uid", v("1")}, {"user_name", v("beta")}, {"easy_score", v("120")}, {"med_score", v("40")}, {"credits", v("17")},
      {"show_onboarding", v("1")}, {"correct_answers", v("3")}, {"wrong_answers_med", v("5")},
      {"shock_ll_unlocked", v("1")}, {"usage_credits_shock_ll_easy", v("2")},
      // added, as a new profile has them
      {"hard_score", v("0")}, {"mute_sound", v("0")}, {"next_ll_id_unlocked", v("1")}, {"bible_ll_unlocked", v("1")},
      {"bible_ll_downloaded", v("1")}, {"usage_credits_bible_ll_med", v("100")}, {"freeze_ll_unlocked", v("0")},
      {"usage_credits_call_ll_hard", v("0")}, {"game_version", w.config->getBuildNumber()},
      // added, without a value as a new profile has none
      {"wrong_answers_easy", std::nullopt}, {"recently_earned_ll", std::nullopt}, {"call_ll_usage_hard", std::nullopt}};
  for (auto& [col, value] : want) {
    ASSERT_TRUE(row.count(col)) << col;
    EXPECT_EQ(row.at(col), value) << col;
  }
  ASSERT_TRUE(row.at("last_played").has_value());

  // The completed row takes saves like any other, and the next start finds nothing missing.
  p.updateLevelChoice("hard");
  p.updateWrongAnswerTally();
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(profileRow(w.dbFile).at("wrong_answers_hard"), v("1"));
  ASSERT_EQ(loadOnce(w), 1);
  EXPECT_EQ(w.player->getCredit(), 17);
  int completions = 0;
  for (auto& l : w.t.traces())
    if (l.find("the profile lacked") != std::string::npos) ++completions;
  EXPECT_EQ(completions, 1) << "completed once, on the first start";
}

// Without row ids the table cannot be completed: the file is kept aside, never deleted, and a
// fresh profile starts.
TEST_F(LackingColumns, ATableWithoutRowIdsIsKeptAsideAndAFreshProfileStarts) {
  sqlMake(w.dbFile,
          "CREATE TABLE velmora_vezur_izavur_app (user_name TEXT, credits INTEGER);"
          "INSERT INTO velmora_vezur_izavur_app VALUES ('beta', 99)");
  ASSERT_EQ(loadOnce(w), 1);
  EXPECT_EQ(w.player->getCredit(), 0);
  EXPECT_EQ(profileRow(w.dbFile).size(), 54u);
  std::vector<std::filesystem::path> kept;
  for (auto& e : std::filesystem::directory_iterator(w.dbFile.parent_path()))
    if (e.path().filename().string().rfind(std::string(vz::SqlHelper::kFileName) + ".unusable-", 0) == 0 &&
        e.path().string().find("-wal") == std::string::npos &&
        e.path().string().find("-shm") == std::string::npos)
      kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(sqlRows(kept[0], "SELECT credits FROM velmora_vezur_izavur_app").at(0).at("credits"), v("99"))
      << "the old file holds what it held";
}

}  // namespace
}  // namespace profile_test
