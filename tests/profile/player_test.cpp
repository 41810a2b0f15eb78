// Player state and the lifeline economy, played against the real store (a temporary file).
#include "ProfileWorld.h"

namespace profile_test {
namespace {

// Wraps a literal in the optional text type that SqlRow holds. Columns are therefore compared as
// text, "40" and not 40, and a NULL column has to be compared with std::nullopt instead.
std::optional<std::string> v(const char* s) { return std::string(s); }

// gtest builds a new fixture for each test, so the tests here share no player, store or panels.
// Each body starts from a profile that has already been loaded.
class PlayerState : public ::testing::Test {
 protected:
  // An ASSERT inside startLoaded() only returns from startLoaded(). The wrapper turns its fatal
  // failure into one of SetUp, after which gtest skips the test body, so no test runs on a
  // half-loaded player.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(w.startLoaded()); }
  // True when the call issued no store operation at all.
  bool issuedNothing() const { return w.store->idle(); }
  // Replies to store operations arrive when settle() turns the loop. Between a call and settle() a
  // test can therefore see what changed in memory at once and what waits for the write.
  ProfileWorld w{Executor::InLoop};
};

TEST_F(PlayerState, ScoresLivesAndTalliesOfANewProfile) {
  auto& p = *w.player;
  EXPECT_EQ(p.getHighScore(), 0) << "no level picked yet";
  EXPECT_FALSE(p.checkHighScore()) << "a score of 0 on a new profile";
  // This has to be asked before settle(), which returns true only once the store is idle and so
  // would hide an operation that had been issued.
  EXPECT_TRUE(issuedNothing());

  EXPECT_EQ(p.updateLevelChoice("med"), "med");
  EXPECT_EQ(p.getlevel(), "med");
  EXPECT_EQ(p.updateScore(20), 20);
  EXPECT_EQ(p.updateScore(20), 40);
  EXPECT_EQ(p.getScoreString(), "40");
  EXPECT_TRUE(p.checkHighScore());
  EXPECT_EQ(p.getHighScoreString(), "40");
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(profileRow(w.dbFile).at("med_score"), v("40"));
  // The score and the stored best are both 40 here, so a repeated check must neither count as a
  // new best nor write again.
  EXPECT_FALSE(p.checkHighScore()) << "equal is not better";
  EXPECT_TRUE(issuedNothing());
  p.updateLevelChoice("easy");
  EXPECT_EQ(p.getHighScore(), 0) << "each level has its own best";
  EXPECT_EQ(p.resetScore(), 0);

  // A new profile has 4 lives and the call returns what is left: 3, 2, 1, 0. The fifth call stays
  // at 0 instead of going negative.
  for (int want : {3, 2, 1, 0, 0}) EXPECT_EQ(p.looseLife(), want);
  EXPECT_EQ(p.getLives(), 0);
  EXPECT_EQ(p.resetLives(), 4);

  // Wrong counts were never written on a new profile: the first gives 1, and only its level.
  p.updateLevelChoice("med");
  // The two calls come before any settle(), so the second has to count on from memory. The file
  // then holds 2 for med, while the other two levels stay NULL and not 0.
  EXPECT_EQ(p.updateWrongAnswerTally(), 1);
  EXPECT_EQ(p.updateWrongAnswerTally(), 2);
  ASSERT_TRUE(w.settle());
  const auto row = profileRow(w.dbFile);
  EXPECT_EQ(row.at("wrong_answers_med"), v("2"));
  EXPECT_EQ(row.at("wrong_answers_easy"), std::nullopt);
  EXPECT_EQ(row.at("wrong_answers_hard"), std::nullopt);

  p.updateBoardingValue();
  p.updateBoardingValue();  // already shown: nothing more
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(p.getOnBoardingValue(), 1);
  EXPECT_EQ(profileRow(w.dbFile).at("show_onboarding"), v("1"));
}

// The tally rises in memory with the call, but the credit is given by the completion of the
// tally's write. Before settle() the tally is 1 and the credit 0; afterwards both are 1 in memory
// and in the file.
TEST_F(PlayerState, ACorrectAnswerEarnsItsCreditOnlyOnceTheTallyIsWritten) {
  auto& p = *w.player;
  p.updateLevelChoice("hard");
  EXPECT_EQ(p.updateCorrectAnswerTally(), 1);
  EXPECT_EQ(p.getCredit(), 0);
  EXPECT_FALSE(p.wasGemsAwarded());
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(p.getCredit(), 1) << "one credit at every level";
  EXPECT_TRUE(p.wasGemsAwarded());
  EXPECT_EQ(p.getPreviousCredit(), 0);
  const auto row = profileRow(w.dbFile);
  EXPECT_EQ(row.at("correct_answers"), v("1"));
  EXPECT_EQ(row.at("credits"), v("1"));
  // The reset returns the new state of the flag, so false here means it was cleared, not that the
  // call failed.
  EXPECT_FALSE(p.resetGemsAwarded());
  EXPECT_FALSE(p.wasGemsAwarded());
}

TEST_F(PlayerState, UnlockProgressAndIdsOfANewProfile) {
  auto& p = *w.player;
  struct Row {
    const char* ll;
    nlohmann::json progress;
    int id;
  };
  // Ids run from 0 for bible to 3 for call. A name that is not a lifeline, such as zap, also gets
  // id 0, so the id alone does not tell the two apart; their progress does, an empty object
  // against a start and end of 0.
  for (const auto& r : {Row{"bible", nlohmann::json::object(), 0}, Row{"shock", {{"start", 0}, {"end", 5}}, 1},
                        Row{"freeze", {{"start", 0}, {"end", 15}}, 2}, Row{"call", {{"start", 0}, {"end", 45}}, 3},
                        Row{"zap", {{"start", 0}, {"end", 0}}, 0}}) {
    SCOPED_TRACE(r.ll);
    EXPECT_EQ(p.get_LL_Unlock_Talley(r.ll), r.progress);
    EXPECT_EQ(p.get_LL_ID(r.ll), r.id);
  }
  // No settle() is needed below, because progress is read from the tally in memory. After two
  // answers shock, first in line, shows 2 of 5, while freeze still shows 0 of 15.
  p.updateLevelChoice("easy");
  p.updateCorrectAnswerTally();
  p.updateCorrectAnswerTally();
  EXPECT_EQ(p.get_LL_Unlock_Talley("shock"), (nlohmann::json{{"start", 2}, {"end", 5}})) << "its turn: the tally";
  EXPECT_EQ(p.get_LL_Unlock_Talley("freeze"), (nlohmann::json{{"start", 0}, {"end", 15}})) << "further back: 0";
  EXPECT_EQ(p.getLLCredit("zap"), 0);
  EXPECT_EQ(p.getLLCredit("bible"), 1);
  EXPECT_EQ(p.getCartTotal(), 0) << "before the shop has filled a cart";
}

// Correct answers over several games at different levels, with the check before each next
// question as the game makes it.
class UnlockChain : public ::testing::TestWithParam<Executor> {
 protected:
  // GetParam() can be used in a member initialiser because gtest sets the parameter before it
  // constructs the fixture. This fixture has no SetUp, so the test loads the profile itself.
  ProfileWorld w{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(BothExecutors, UnlockChain, ::testing::Values(Executor::InLoop, Executor::Worker),
                         [](const auto& info) { return std::string(executorName(info.param)); });

// Each unlock sets the tally back to 0, so the thresholds 5, 15 and 45 add up: 5, then 5 + 15 =
// 20, then 20 + 45 = 65. The 5 answers left of the 70 are the tally at the end.
TEST_P(UnlockChain, ShockFreezeAndCallUnlockAfterThe5th20thAnd65thCorrectAnswer) {
  ASSERT_NO_FATAL_FAILURE(w.startLoaded());
  auto& p = *w.player;
  struct Unlock {
    int answer;
    const char* lifeline;
    const char* level;
    const char* nextId;
    const char* earnedId;
  };
  // The ids are strings because they are compared with column text. After call no lifeline is left
  // to earn, and the position goes back to 0.
  const std::vector<Unlock> expected{{5, "shock", "easy", "2", "1"},
                                     {20, "freeze", "med", "3", "2"},
                                     {65, "call", "hard", "0", "3"}};
  std::vector<int> unlockedAt;
  for (int answer = 1; answer <= 70; ++answer) {
    // The level changes right after answers 5 and 20, so each unlock falls at a different level.
    // That lets the check of the free credit tell the level played from the other two.
    p.updateLevelChoice(answer <= 5 ? "easy" : answer <= 20 ? "med" : "hard");
    p.updateCorrectAnswerTally();
    ASSERT_TRUE(w.settle());
    int next = 0;
    // Both counters run on through the whole game, so an unlock is recognised by the change since
    // this point and not by the value itself.
    const int awardsBefore = w.notes->awardsShown();
    const int refreshesBefore = w.gameView->llTallyRefreshes();
    p.check_LL_Unlock_Talley([&] { ++next; });
    ASSERT_TRUE(w.settle());
    if (w.notes->awardsShown() == awardsBefore) {
      EXPECT_EQ(next, 1) << "answer " << answer << ": no unlock, the game goes straight on";
      continue;
    }
    unlockedAt.push_back(answer);
    const auto it = std::find_if(expected.begin(), expected.end(), [&](auto& u) { return u.answer == answer; });
    // Must be fatal: the lines below dereference the iterator, which would be invalid for an
    // answer that is not in the table.
    ASSERT_NE(it, expected.end()) << "unexpected unlock after answer " << answer;
    SCOPED_TRACE(it->lifeline);
    EXPECT_EQ(w.notes->awardLifeline(), it->lifeline);
    EXPECT_EQ(w.gameView->llTallyRefreshes(), refreshesBefore + 1);
    EXPECT_EQ(next, 0) << "the next question waits for the award panel";

    const auto row = profileRow(w.dbFile);
    EXPECT_EQ(row.at(it->lifeline + std::string("_ll_unlocked")), v("1"));
    EXPECT_EQ(row.at("correct_answers"), v("0"));
    EXPECT_EQ(row.at("next_ll_id_unlocked"), v(it->nextId));
    EXPECT_EQ(row.at("recently_earned_ll"), v(it->earnedId));
    EXPECT_EQ(row.at("show_notification"), v("1"));
    for (const char* level : {"easy", "med", "hard"})
      EXPECT_EQ(row.at(std::string("usage_credits_") + it->lifeline + "_ll_" + level),
                v(std::string(level) == it->level ? "1" : "0"))
          << "one free credit at the level played, " << level;
    EXPECT_TRUE(p.get_LL_UnLock_Status(it->lifeline));
    EXPECT_EQ(p.getLLCredit(it->lifeline, std::string(it->level)), 1);
    EXPECT_EQ(p.getCorrectAnswerTally(), 0);
    EXPECT_EQ(p.getNotificationState(), 1);
    EXPECT_EQ(p.getNewLLEarnedName(), std::optional<std::string>(it->lifeline));

    // The first close hands control back to the game. The second shows that the callback is not
    // kept, since running it again would skip a question.
    w.notes->closeAward();
    EXPECT_EQ(next, 1) << "closing the panel lets the game go on, once";
    w.notes->closeAward();
    EXPECT_EQ(next, 1);
    // Clearing the reminder each time also gives the next round its meaning: the "1" it finds in
    // show_notification must then come from its own unlock and not from the one before.
    p.resetNotificationStatus();  // the end screen dismisses the reminder
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(profileRow(w.dbFile).at("show_notification"), v("0"));
  }
  EXPECT_EQ(unlockedAt, (std::vector<int>{5, 20, 65}));
  EXPECT_EQ(p.getCredit(), 70) << "every correct answer earned one credit";
  EXPECT_EQ(profileRow(w.dbFile).at("credits"), v("70"));
  EXPECT_EQ(profileRow(w.dbFile).at("correct_answers"), v("5")) << "the tally goes on after the last unlock";
  EXPECT_EQ(w.refusals(), 0);

  // The next run reads the position back as 0, which names the Bible lifeline: nothing to do.
  ASSERT_NO_FATAL_FAILURE(w.startLoaded());
  // startLoaded() has replaced the Player, so the reference p from the first run must not be used
  // any more; everything from here goes through w.player.
  EXPECT_EQ(w.player->get_LL_Name_By_ID(), std::optional<std::string>("bible"));
  int next = 0;
  w.player->check_LL_Unlock_Talley([&] { ++next; });
  // No settle() comes in between: with nothing to unlock, the callback runs inside the call
  // itself.
  EXPECT_EQ(next, 1);
  for (const char* ll : {"shock", "freeze", "call"}) EXPECT_TRUE(w.player->get_LL_UnLock_Status(ll)) << ll;
}

// A tally that went past the threshold unchecked (the bank ran out right after the answer that
// reached it) unlocks at the next check; one below it does not.
TEST_F(PlayerState, ATallyPastItsThresholdStillUnlocks) {
  auto& p = *w.player;
  p.updateLevelChoice("med");
  struct Row {
    int tally;
    bool unlocks;
  };
  // Both rows run on the same profile, in this order. A tally of 4 is below the 5 that shock needs
  // and leaves it locked for the row with 7. The surplus of 2 is not carried over: the tally ends
  // at 0.
  for (auto r : {Row{4, false}, Row{7, true}}) {
    SCOPED_TRACE(r.tally);
    p.getUserObj()["stats"]["answers"]["correct"] = r.tally;
    int next = 0;
    p.check_LL_Unlock_Talley([&] { ++next; });
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(p.get_LL_UnLock_Status("shock"), r.unlocks);
    EXPECT_EQ(w.notes->awardOpen(), r.unlocks);
    EXPECT_EQ(next, r.unlocks ? 0 : 1);
    // In the first row no panel is open, and closing must not call next a second time. In the
    // second row this close is what brings it to 1.
    w.notes->closeAward();
    EXPECT_EQ(next, 1);
  }
  EXPECT_EQ(p.getCorrectAnswerTally(), 0);
  EXPECT_EQ(p.get_LL_Name_By_ID(), std::optional<std::string>("freeze"));
}

// The free credit of an unlock is "at least 1": a lifeline with no credit at the level played
// gets 1, but credits bought in the shop before the unlock are kept, and the store writes the
// count that memory holds, not a constant.
TEST_F(PlayerState, TheFreeCreditIsAtLeastOneAndKeepsCreditsBoughtBefore) {
  struct Row {
    int bought;  // credits held at the level played before the unlock
    int after;
  };
  for (auto r : {Row{0, 1}, Row{1, 1}, Row{3, 3}}) {
    SCOPED_TRACE(r.bought);
    ASSERT_NO_FATAL_FAILURE(w.startLoaded());
    // Has to be taken inside the loop, because startLoaded() makes a new Player and a reference
    // from before it would dangle.
    auto& p = *w.player;
    p.updateLevelChoice("easy");
    // The whole credits object is replaced, with 2 at med as a marker: a write that touched more
    // than the level played would show there.
    p.getUserObj()["lifelines"]["shock"]["credits"] = {{"easy", r.bought}, {"med", 2}, {"hard", 0}};
    p.saveGameProgress("update_LL_credits");
    p.getUserObj()["stats"]["answers"]["correct"] = 5;
    p.check_LL_Unlock_Talley([] {});
    ASSERT_TRUE(w.settle());
    ASSERT_TRUE(p.get_LL_UnLock_Status("shock"));
    EXPECT_EQ(p.getLLCredit("shock", std::string("easy")), r.after);
    EXPECT_EQ(p.getLLCredit("shock", std::string("med")), 2) << "other levels stay as they were";
    const auto row = profileRow(w.dbFile);
    EXPECT_EQ(row.at("usage_credits_shock_ll_easy"), v(std::to_string(r.after).c_str()));
    EXPECT_EQ(row.at("usage_credits_shock_ll_med"), v("2"));
    w.notes->closeAward();
  }
}

// A cancelled cart leaves its total behind; buying an empty cart afterwards must not charge it.
TEST_F(PlayerState, AnEmptyCartBuysNothing) {
  auto& p = *w.player;
  p.getUserObj()["credits"] = 30;
  // The last argument is the balance left after paying, not a price. resetCart() empties the
  // quantities but keeps this 10, so a purchase that trusted the total alone would drop the
  // credits from 30 to 10.
  p.addToCart("freeze", "med", 1, 10);
  p.resetCart();
  ASSERT_EQ(p.getCartTotal(), 10);
  int done = 0;
  p.makePurchase([&] { ++done; });
  EXPECT_EQ(p.getCredit(), 30);
  EXPECT_TRUE(issuedNothing());
  ASSERT_TRUE(w.settle());
  // With nothing to buy the completion is not called either, so a caller must not wait for it.
  EXPECT_EQ(done, 0);
  EXPECT_EQ(p.getCredit(), 30);
}

// Every write of the chain fails: each says so, the chain goes on from memory, the award panel
// shows and the game moves on when it closes. Later writes store what memory holds.
TEST_F(PlayerState, TheUnlockChainGoesOnWhenItsWritesFail) {
  auto& p = *w.player;
  p.updateLevelChoice("hard");
  p.getUserObj()["stats"]["answers"]["correct"] = 5;
  // The trigger aborts every UPDATE on the table but leaves reads alone, so profileRow() still
  // works. It is created through a separate connection while the store is idle.
  sqlExec(w.dbFile,
          "CREATE TRIGGER no_writes BEFORE UPDATE ON velmora_vezur_izavur_app "
          "BEGIN SELECT RAISE(ABORT, 'storage full'); END");
  int next = 0;
  p.check_LL_Unlock_Talley([&] { ++next; });
  ASSERT_TRUE(w.settle());
  int messages = 0, details = 0;
  // Each failed write traces one message line and one details line. Counting both shows that all
  // six steps were tried and that no failure cut the chain short.
  for (auto& l : w.t.traces()) {
    if (l == "SQL Error message: storage full") ++messages;
    if (l.rfind("Details: ", 0) == 0) ++details;
  }
  EXPECT_EQ(messages, 6) << "tally, unlock flag, position, reminder, earned id, free credit";
  EXPECT_EQ(details, 6);
  ASSERT_TRUE(w.notes->awardOpen()) << "the award panel still shows";
  EXPECT_EQ(w.notes->awardLifeline(), "shock");
  w.notes->closeAward();
  EXPECT_EQ(next, 1);
  EXPECT_TRUE(p.get_LL_UnLock_Status("shock"));
  EXPECT_EQ(p.getLLCredit("shock", std::string("hard")), 1);
  // Memory and file now differ: the lifeline is unlocked for this run, while the row still has the
  // value from before the chain.
  EXPECT_EQ(profileRow(w.dbFile).at("shock_ll_unlocked"), v("0"));

  sqlExec(w.dbFile, "DROP TRIGGER no_writes");
  // Neither save is given a value; they write what memory holds, the position 2 and the one free
  // credit. This is how state from a failed write can still reach the file later.
  p.saveGameProgress("update_Next_LL_Unlock_Id");
  p.saveGameProgress("update_LL_credits");
  ASSERT_TRUE(w.settle());
  const auto row = profileRow(w.dbFile);
  EXPECT_EQ(row.at("next_ll_id_unlocked"), v("2"));
  EXPECT_EQ(row.at("usage_credits_shock_ll_hard"), v("1"));
  EXPECT_EQ(w.refusals(), 0);
}

// The game killed between the unlock flag's save and the unlock position's: the next start finds
// shock unlocked but still at the position. The next check finishes that unlock (the position moves
// on, the award shows) instead of waiting there for ever, and the tally since then is kept.
TEST(CutUnlockChain, TheNextCheckFinishesItAndLaterLifelinesStillUnlock) {
  ProfileWorld w(Executor::InLoop);
  ASSERT_NO_FATAL_FAILURE(w.startLoaded());
  w.store.reset();
  sqlExec(w.dbFile,
          "UPDATE velmora_vezur_izavur_app SET shock_ll_unlocked = 1, correct_answers = 3, "
          "next_ll_id_unlocked = 1, recently_earned_ll = 1");
  ASSERT_NO_FATAL_FAILURE(w.startLoaded());
  auto& p = *w.player;
  p.updateLevelChoice("easy");
  int next = 0;
  p.check_LL_Unlock_Talley([&] { ++next; });
  ASSERT_TRUE(w.settle());
  ASSERT_TRUE(w.notes->awardOpen()) << "the cut unlock is finished and shown";
  EXPECT_EQ(w.notes->awardLifeline(), "shock");
  w.notes->closeAward();
  EXPECT_EQ(next, 1);
  auto row = profileRow(w.dbFile);
  EXPECT_EQ(row.at("next_ll_id_unlocked"), v("2"));
  EXPECT_EQ(row.at("correct_answers"), v("3")) << "answers given since the cut count on";
  EXPECT_EQ(row.at("show_notification"), v("1"));

  // From here freeze unlocks as on any profile.
  for (int i = 0; i < 12; ++i) p.updateCorrectAnswerTally();
  ASSERT_TRUE(w.settle());
  p.check_LL_Unlock_Talley([&] { ++next; });
  ASSERT_TRUE(w.settle());
  ASSERT_TRUE(w.notes->awardOpen());
  EXPECT_EQ(w.notes->awardLifeline(), "freeze");
  w.notes->closeAward();
  row = profileRow(w.dbFile);
  EXPECT_EQ(row.at("freeze_ll_unlocked"), v("1"));
  EXPECT_EQ(row.at("next_ll_id_unlocked"), v("3"));

  // A profile whose three lifelines are all unlocked (position 0) is left alone.
  w.store.reset();
  sqlExec(w.dbFile, "UPDATE velmora_vezur_izavur_app SET call_ll_unlocked = 1, next_ll_id_unlocked = 0");
  ASSERT_NO_FATAL_FAILURE(w.startLoaded());
  const int awards = w.notes->awardsShown();
  int after = 0;
  w.player->check_LL_Unlock_Talley([&] { ++after; });
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(after, 1);
  EXPECT_EQ(w.notes->awardsShown(), awards);
  EXPECT_EQ(profileRow(w.dbFile).at("next_ll_id_unlocked"), v("0"));
}

TEST_F(PlayerState, APurchaseOfACart) {
  auto& p = *w.player;
  auto& u = p.getUserObj();
  u["credits"] = 100;
  u["lifelines"]["shock"]["credits"]["hard"] = 1;
  u["lifelines"]["freeze"]["credits"]["easy"] = 2;
  // The shop starts each counter at what the player holds and adds one per tap, paying as it goes.
  p.addToCart("shock", "hard", 2, 80);
  // The quantity is the new count for that lifeline and level, so 3 replaces the 2 before it. The
  // last argument is the balance: 100 falls to 80, 60 and then 20, and the purchase makes that 20
  // the player's credit.
  p.addToCart("shock", "hard", 3, 60);
  p.addToCart("call", "med", 1, 20);
  EXPECT_EQ(p.getCartItem("shock", "hard"), 3);
  EXPECT_EQ(p.getCartItem("bible", "hard"), 0);
  EXPECT_EQ(p.getCartTotal(), 20);

  int done = 0;
  p.makePurchase([&] { ++done; });
  // The credit changes in memory at once, but the completion waits for the writes.
  EXPECT_EQ(p.getCredit(), 20);
  EXPECT_EQ(done, 0);
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(done, 1);
  // The cart count replaces the credits held and is not added to them: 1 held and 3 in the cart
  // gives 3, not 4.
  EXPECT_EQ(p.getLLCredit("shock", std::string("hard")), 3);
  EXPECT_EQ(p.getLLCredit("call", std::string("med")), 1);
  EXPECT_EQ(p.getLLCredit("freeze", std::string("easy")), 2) << "a quantity of 0 leaves the credits alone";
  for (const char* ll : {"shock", "freeze", "call"})
    for (const char* level : {"easy", "med", "hard"}) EXPECT_EQ(p.getCartItem(ll, level), 0) << "the cart is emptied";
  EXPECT_EQ(p.getCartTotal(), 20) << "the total stays";
  const auto row = profileRow(w.dbFile);
  EXPECT_EQ(row.at("credits"), v("20"));
  EXPECT_EQ(row.at("usage_credits_shock_ll_hard"), v("3"));
  EXPECT_EQ(row.at("usage_credits_call_ll_med"), v("1"));
  EXPECT_EQ(row.at("usage_credits_freeze_ll_easy"), v("2"));
}

TEST_F(PlayerState, UsingLifelines) {
  auto& p = *w.player;
  p.updateLevelChoice("med");
  // The stored count differs from memory, so that the write shows.
  sqlExec(w.dbFile, "UPDATE velmora_vezur_izavur_app SET usage_credits_freeze_ll_med = 9");
  const int refreshes = w.gameView->llTallyRefreshes();
  // The write happens even though memory stays at 0, which is why the 9 put in the file behind the
  // store's back must be gone after settle().
  EXPECT_EQ(p.useLLCredit("freeze"), 0) << "0 credits stay 0";
  EXPECT_EQ(w.gameView->llTallyRefreshes(), refreshes) << "the counters are redrawn after the write";
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.gameView->llTallyRefreshes(), refreshes + 1);
  EXPECT_EQ(profileRow(w.dbFile).at("usage_credits_freeze_ll_med"), v("0")) << "and 0 is still written";
  EXPECT_EQ(p.getUserObj()["lifelines"]["freeze"]["usage"]["med"], 1) << "a use is counted";

  p.getUserObj()["lifelines"]["shock"]["credits"]["med"] = 2;
  // Without a level the call uses the one being played, med, and takes 2 down to 1. The next call
  // names easy, which has no credits and stays at 0.
  EXPECT_EQ(p.useLLCredit("shock"), 1);
  EXPECT_EQ(p.useLLCredit("shock", std::string("easy")), 0) << "another level's credits";
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(profileRow(w.dbFile).at("usage_credits_shock_ll_med"), v("1"));
  EXPECT_EQ(profileRow(w.dbFile).at("usage_credits_shock_ll_easy"), v("0"));

  // The whole row is kept, so the comparison at the end catches a change in any column and not
  // just in those of the lifelines.
  const auto before = profileRow(w.dbFile);
  EXPECT_EQ(p.useLLCredit("bible"), 1);
  EXPECT_TRUE(w.store->idle()) << "the Bible lifeline writes nothing";
  EXPECT_EQ(p.getUserObj()["lifelines"]["bible"]["usage"]["med"], 1);
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(profileRow(w.dbFile), before);
}

TEST_F(PlayerState, DownloadFlagAndReminders) {
  auto& p = *w.player;
  p.update_LL_download_status("call");
  EXPECT_TRUE(p.get_LL_DownLoad_Status("call"));
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(profileRow(w.dbFile).at("call_ll_downloaded"), v("1"));
  p.update_LL_download_status("call");
  // Asked before settle(), so that a second write would still be visible as a busy store.
  EXPECT_TRUE(w.store->idle()) << "already downloaded: nothing written";

  // Two taps on the cart panel's check box: two saves, and the flag as it was.
  p.turnOffPurchaseNotification();
  ASSERT_TRUE(w.settle());
  // The call flips the flag despite its name: 0 becomes 1 on the first tap and 0 again on the
  // second, and each state is saved.
  EXPECT_EQ(p.getPurchaseNotificationState(), 1);
  EXPECT_EQ(profileRow(w.dbFile).at("show_purchase_notification"), v("1"));
  p.turnOffPurchaseNotification();
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(p.getPurchaseNotificationState(), 0);
  EXPECT_EQ(profileRow(w.dbFile).at("show_purchase_notification"), v("0"));

  p.resetNotificationStatus();
  EXPECT_TRUE(w.store->idle()) << "no reminder pending: nothing to save";
}

}  // namespace
}  // namespace profile_test
