/*
 * Keeps the player's record as one JSON tree, user_, and writes parts of it to the profile store.
 * Getters read through at() and num() and setters write through slot(), so memory changes first
 * and saveGameProgress() then picks the store method by name. Longer operations are chains in
 * which the save of one step carries the next step as its action: the credit after a correct
 * answer, the lifeline unlock and the purchase. Their final callbacks wait in members and go
 * through runOnce(). getPlayerData() has to come before changes that should last, since takeOver()
 * replaces user_ whole.
 */
#include "profile/Player.h"

#include <array>
#include <map>

#include "content/Config.h"
#include "platform/system/DebugLog.h"
#include "profile/SqlHelper.h"
#include "screens/GameView.h"
#include "screens/NotificationView.h"
#include "sound/SoundControl.h"

namespace vz {
namespace {

using json = nlohmann::json;

// These name checks stand in front of most reads and writes that build a path from a caller's
// string; without them slot() would add a stray branch to the record for an unknown name.
bool isLevel(const std::string& l) { return l == "easy" || l == "med" || l == "hard"; }
bool isLifeline(const std::string& n) { return n == "bible" || n == "shock" || n == "freeze" || n == "call"; }
// The lifelines that are earned, spend usage credits and are sold in the shop.
bool isEarned(const std::string& n) { return n == "shock" || n == "freeze" || n == "call"; }

constexpr std::array<const char*, 3> kLevels{"easy", "med", "hard"};

}  // namespace

Player::Player() : SingleInstance<Player>("Player... use getInstance()") {}

void Player::setInstances(Config* config, SoundControl* sound, GameView* gameView, SqlHelper* sqlHelper,
                          NotificationView* notificationView) {
  config_ = config;
  sound_ = sound;
  gameView_ = gameView;
  sqlHelper_ = sqlHelper;
  notificationView_ = notificationView;
  previousGemCount_ = getCredit();
}

// --- the record ------------------------------------------------------------------------------

const json* Player::at(std::initializer_list<const char*> path) const {
  // Follows the keys without creating anything, and gives null at the first one that is missing or
  // sits below a non-object. The pointer leads into user_, so it is for reading at once, not for
  // keeping across a change to the record.
  const json* node = &user_;
  for (const char* key : path) {
    if (!node->is_object()) return nullptr;
    auto it = node->find(key);
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  return node;
}

int Player::num(std::initializer_list<const char*> path) const { return Config::toInt(at(path)); }

json& Player::slot(std::initializer_list<const char*> path) {
  json* node = &user_;
  for (const char* key : path) {
    // A missing or non-object value on the way is replaced by an empty object, because indexing a
    // number or string by key would throw. Writing to a path therefore works on a record that
    // lacks its branch, but it discards a plain value found where a branch is needed.
    if (!node->is_object()) *node = json::object();
    node = &(*node)[key];
  }
  return *node;
}

void Player::runOnce(Action& kept) {
  // The member is emptied before the call, so the action can store a new callback in the same
  // member without having it cleared afterwards, and a second runOnce() does nothing.
  auto action = std::move(kept);
  kept = nullptr;
  if (action) action();
}

// --- loading ---------------------------------------------------------------------------------

void Player::getPlayerData(Action action, ErrorAction onError) {
  // Once loaded, the action runs inside this call, before it returns; otherwise it waits for the
  // store. Callers have to cope with both.
  if (loaded_) {
    if (action) action();
    return;
  }
  // There is one place for each callback: a second call during a read replaces the actions of the
  // first, which then never run.
  callBack_ = std::move(action);
  errorCallBack_ = std::move(onError);
  if (loading_) return;  // the read under way will answer the new action
  loading_ = true;
  loadError_.clear();
  if (!sqlHelper_) {
    failLoading("there is no profile store");
    return;
  }
  sqlHelper_->getUserData(username_, [this](std::optional<json> found) {
    if (found) {
      takeOver(std::move(*found));
      return;
    }
    // No row (or no readable row): the first start. The creation never adds a second row.
    const std::string version = config_ ? config_->getBuildNumber() : std::string();
    // The created record goes through takeOver() like one that was read, so both get the same
    // check and the same starting values.
    sqlHelper_->createUser(username_, version, [this](std::optional<json> created) {
      if (created) takeOver(std::move(*created));
      else failLoading(sqlHelper_->openError().empty() ? "it could be neither read nor created" : sqlHelper_->openError());
    });
  });
}

void Player::takeOver(json result) {
  if (!result.is_object() || !result.contains("profile") || !result["profile"].is_object()) {
    failLoading("the stored profile is not readable");
    return;
  }
  user_ = std::move(result["profile"]);
  // Score and lives belong to a single game, so whatever was stored for them is overwritten at
  // each load.
  user_["score"] = 0;
  user_["lives"] = 4;
  finishLoading();
}

void Player::finishLoading() {
  // The flags are set before the callback runs, so a getPlayerData() made from inside it is
  // answered directly instead of starting another read.
  loading_ = false;
  loaded_ = true;
  errorCallBack_ = nullptr;
  runOnce(callBack_);
}

void Player::failLoading(const std::string& why) {
  // loaded_ stays false and loading_ is cleared, so a later getPlayerData() tries again. Both
  // callbacks are emptied before onError is called, which lets the handler itself make that retry.
  loading_ = false;
  loadError_ = "Your profile could not be loaded: " + why + ".";
  platform::trace(loadError_);
  callBack_ = nullptr;
  auto onError = std::move(errorCallBack_);
  errorCallBack_ = nullptr;
  if (onError) onError(loadError_);
}

// --- level, score, lives ---------------------------------------------------------------------

std::string Player::updateLevelChoice(const std::string& level) {
  // Changes memory only and takes any string; the methods that use the level as a key check it
  // with isLevel() first.
  slot({"settings", "level"}) = level;
  return level;
}

std::string Player::levelChoice() const {
  const json* l = at({"settings", "level"});
  return l && l->is_string() ? l->get<std::string>() : std::string();
}

int Player::getScore() const { return num({"score"}); }

int Player::updateScore(int points) {
  const int score = getScore() + points;
  slot({"score"}) = score;
  return score;
}

int Player::resetScore() {
  slot({"score"}) = 0;
  return 0;
}

int Player::getHighScore() const {
  const std::string level = levelChoice();
  return isLevel(level) ? num({"scores", level.c_str()}) : 0;
}

bool Player::checkHighScore() {
  const std::string level = levelChoice();
  // Only a strictly higher score counts: with a best of 500, a score of 500 returns false and
  // saves nothing. The best is kept separately for each level.
  if (!isLevel(level) || getScore() <= getHighScore()) return false;
  slot({"scores", level.c_str()}) = getScore();
  saveGameProgress("high_score");
  return true;
}

int Player::getLives() const { return num({"lives"}); }

int Player::looseLife() {
  const int lives = getLives();
  // Stops at zero: 1 becomes 0 and 0 stays 0, so the count cannot go negative and slip past a test
  // for no lives left.
  if (lives > 0) slot({"lives"}) = lives - 1;
  return getLives();
}

int Player::resetLives() {
  slot({"lives"}) = 4;
  return 4;
}

// --- answer tallies --------------------------------------------------------------------------

int Player::getCorrectAnswerTally() const { return num({"stats", "answers", "correct"}); }

int Player::updateCorrectAnswerTally() {
  // The new tally is in memory before the save starts, and the value returned does not depend on
  // how the save goes.
  const int tally = getCorrectAnswerTally() + 1;
  slot({"stats", "answers", "correct"}) = tally;
  // The credit comes once the tally has been written.
  saveGameProgress("correct_answer_tally_update", [this] { addCredit(); });
  return tally;
}

int Player::getWrongAnswerTally() const {
  const std::string level = levelChoice();
  return isLevel(level) ? num({"stats", "answers", "wrong", level.c_str()}) : 0;
}

int Player::updateWrongAnswerTally() {
  const std::string level = levelChoice();
  if (!isLevel(level)) return 0;
  const int count = getWrongAnswerTally() + 1;
  slot({"stats", "answers", "wrong", level.c_str()}) = count;
  saveGameProgress("wrong_answer_tally_update");
  return count;
}

// --- settings --------------------------------------------------------------------------------

void Player::muteSound() {
  // The sound control reports the resulting state through the callback, and that state, not a
  // toggle worked out here, is what gets stored.
  if (sound_) sound_->muteSound([this](bool muted) { saveMuteState(muted); });
}

void Player::saveMuteState(bool muted) {
  slot({"settings", "sound", "muted"}) = muted ? 1 : 0;
  // The button changes its look once the setting is written, from the setting as it then is.
  saveGameProgress("mute_state_update", [this] {
    if (gameView_) gameView_->toggleMuteBtn(getMuteState() == 0 ? "off" : "on");
  });
}

int Player::getMuteState() const { return num({"settings", "sound", "muted"}); }

int Player::getOnBoardingValue() const { return num({"settings", "onboarding"}); }

void Player::updateBoardingValue() {
  if (getOnBoardingValue() == 1) return;
  slot({"settings", "onboarding"}) = 1;
  saveGameProgress("onBoarding_removal");
}

// The action is handed on to the store method and is what moves a chain forward. A name that is
// not in the table returns without running it, so a chain step with a misspelt name would stop
// there and its final callback would stay waiting. Add the name here before using it.
void Player::saveGameProgress(const std::string& saveName, Action action) {
  using Write = void (SqlHelper::*)(SqlHelper::Action);
  // Two names share updateCorrectAnswerTally: counting up and resetting to zero both store the
  // same field from the record.
  static const std::map<std::string, Write> kSaves{
      {"high_score", &SqlHelper::updateHighScore},
      {"mute_state_update", &SqlHelper::updateMuteValue},
      {"correct_answer_tally_update", &SqlHelper::updateCorrectAnswerTally},
      {"reset_correct_answer_tally_update", &SqlHelper::updateCorrectAnswerTally},
      {"wrong_answer_tally_update", &SqlHelper::updateWrongAnswerTally},
      {"onBoarding_removal", &SqlHelper::updateOnBoardingValue},
      {"credit_tally_update", &SqlHelper::updateCreditTally},
      {"update_purchase_notification_state", &SqlHelper::updatePurchaseNotificationValue},
      {"update_notification_state", &SqlHelper::updateNotificationValue},
      {"update_LL_credits", &SqlHelper::updateLifeLineCredits},
      {"update_LL_unlock", &SqlHelper::updateLifeLineUnlockValue},
      {"update_Next_LL_Unlock_Id", &SqlHelper::updateNextLLToBeUnlocked},
      {"update_New_LL_Earned_ID", &SqlHelper::updateRecentlyEarnedLLID},
      {"single_LL_free_credit", &SqlHelper::updateSingleLifeLineCredit},
  };
  auto it = kSaves.find(saveName);
  if (it == kSaves.end()) return;
  if (!sqlHelper_) {
    // No store to write to: the game still goes on from memory.
    if (action) action();
    return;
  }
  (sqlHelper_->*(it->second))(std::move(action));
}

// --- lifelines -------------------------------------------------------------------------------

int Player::get_LL_ID(const std::string& lifeline) const {
  return isLifeline(lifeline) ? num({"lifelines", lifeline.c_str(), "id"}) : 0;
}

std::optional<std::string> Player::get_LL_Name_By_ID() const {
  // unlock_order holds the id of the lifeline whose turn it is. With unlock_order at 2, the
  // lifeline with id 2 is returned; once the position has passed the last id nothing matches and
  // the result is empty. Should two ids be equal, the earlier name in this list wins.
  const int position = num({"lifelines", "unlock_order"});
  for (const char* name : {"shock", "bible", "freeze", "call"})
    if (get_LL_ID(name) == position) return std::string(name);
  return std::nullopt;
}

int Player::get_LL_UnLock_Value(const std::string& lifeline) const {
  return isLifeline(lifeline) ? num({"lifelines", lifeline.c_str(), "state", "unlocked"}) : 0;
}

bool Player::get_LL_UnLock_Status(const std::string& lifeline) const { return get_LL_UnLock_Value(lifeline) == 1; }

json Player::get_LL_Unlock_Talley(const std::string& lifeline) const {
  // An unlocked lifeline has no progress to show, hence the empty object. Of the locked ones only
  // the lifeline whose turn it is shows the current tally; the others start at 0, because the one
  // tally counts towards one unlock at a time.
  if (get_LL_UnLock_Status(lifeline)) return json::object();
  const int end = config_ ? config_->getLLUnlockPointLimit(lifeline) : 0;
  const bool itsTurn = get_LL_Name_By_ID() == lifeline;
  return json{{"start", itsTurn ? getCorrectAnswerTally() : 0}, {"end", end}};
}

void Player::check_LL_Unlock_Talley(Action action) {
  // Kept in a member because the unlock chain may run through several saves and the award before
  // it can be called. Each path out of this check has to end in runOnce(), or the game waiting on
  // it would not go on to its next question.
  talleyCheckCallBack_ = std::move(action);
  const auto name = get_LL_Name_By_ID();
  if (name && isEarned(*name) && get_LL_UnLock_Status(*name)) {
    // Unlocked, yet still at the unlock position: an unlock whose chain was cut short after its
    // flag was stored (the game killed between two of its saves). Left so, the position would
    // never move on and no later lifeline could unlock; the chain goes on from its next step.
    platform::trace("the unlock of " + *name + " was cut short before the unlock position moved on; finishing it");
    unlockChainNextId();
    return;
  }
  // Reached when no lifeline is left to unlock, or when the one at the position is unlocked but
  // not an earned one; either way the caller goes straight on.
  if (!name || get_LL_UnLock_Status(*name)) {
    runOnce(talleyCheckCallBack_);
    return;
  }
  const int threshold = config_ ? config_->getLLUnlockPointLimit(*name) : 0;
  // Reached or passed: a tally that went past the threshold unchecked (the bank ran out right
  // after the answer that reached it) still unlocks at the next check.
  if (getCorrectAnswerTally() >= threshold) unlockChainResetTally();
  else runOnce(talleyCheckCallBack_);
}

// The unlock chain: each step starts when the save of the one before has finished.
void Player::unlockChainResetTally() {
  // The tally starts again from zero for the next lifeline, and whatever went past the threshold
  // is not carried over: 12 correct answers against a threshold of 10 leave 0, not 2.
  slot({"stats", "answers", "correct"}) = 0;
  saveGameProgress("reset_correct_answer_tally_update", [this] { unlockChainUnlock(); });
}

void Player::unlockChainUnlock() {
  const auto name = get_LL_Name_By_ID();
  if (!name || get_LL_UnLock_Status(*name)) {
    unlockChainNextId();
    return;
  }
  slot({"lifelines", name->c_str(), "state", "unlocked"}) = 1;
  // Recorded while the unlock position still points at this lifeline. The next step moves the
  // position on, and from then on the later steps find the lifeline only through this id.
  slot({"lifelines", "recently_earned"}) = get_LL_ID(*name);
  saveGameProgress("update_LL_unlock", [this] { unlockChainNextId(); });
}

void Player::unlockChainNextId() {
  // Must follow the unlock: moved earlier, the position would make unlockChainUnlock() look up the
  // following lifeline and unlock that one instead.
  slot({"lifelines", "unlock_order"}) = num({"lifelines", "unlock_order"}) + 1;
  saveGameProgress("update_Next_LL_Unlock_Id", [this] { unlockChainNotification(); });
}

void Player::unlockChainNotification() {
  // Stays at 1 until resetNotificationStatus() clears it, so the notice outlasts the award panel.
  slot({"settings", "notification"}) = 1;
  saveGameProgress("update_notification_state", [this] { unlockChainEarnedId(); });
}

void Player::unlockChainEarnedId() {
  // Nothing is set here, since unlockChainUnlock() already put the id into the record; this step
  // only has it saved.
  saveGameProgress("update_New_LL_Earned_ID", [this] { unlockChainFreeCredit(); });
}

void Player::unlockChainFreeCredit() {
  const auto name = getNewLLEarnedName();
  const std::string level = levelChoice();
  // Without an earned lifeline or a valid level there is no place to put a credit, but the chain
  // still goes on to the award, so that the waiting callback is reached.
  if (!name || !isEarned(*name) || !isLevel(level)) {
    unlockChainShowAward();
    return;
  }
  // At least 1: a lifeline with no credit at this level gets its free one, but credits bought in
  // the shop before the unlock (the shop sells uses of locked lifelines too) are kept.
  if (getLLCredit(*name, level) < 1) slot({"lifelines", name->c_str(), "credits", level.c_str()}) = 1;
  saveGameProgress("single_LL_free_credit", [this] { unlockChainShowAward(); });
}

void Player::unlockChainShowAward() {
  // Refreshed before the award goes up, so the game screen already counts the new credit behind
  // it.
  if (gameView_) gameView_->refreshLLTally();
  if (!notificationView_) {
    runOnce(talleyCheckCallBack_);
    return;
  }
  // The callback given to check_LL_Unlock_Talley() runs when the notification view calls back,
  // which is what holds the game between two questions while the award is up.
  notificationView_->showAward(getNewLLEarnedName().value_or(""), [this] { runOnce(talleyCheckCallBack_); });
}

bool Player::get_LL_DownLoad_Status(const std::string& lifeline) const {
  return isLifeline(lifeline) && num({"lifelines", lifeline.c_str(), "state", "downloaded"}) == 1;
}

void Player::update_LL_download_status(const std::string& lifeline) {
  // An already marked lifeline returns here, so repeated calls cause no further writes.
  if (!isLifeline(lifeline) || get_LL_DownLoad_Status(lifeline)) return;
  slot({"lifelines", lifeline.c_str(), "state", "downloaded"}) = 1;
  if (sqlHelper_) sqlHelper_->updateLifeLineDownLoadValue({}, lifeline);
}

int Player::getLLCredit(const std::string& lifeline, std::optional<std::string> level) const {
  // A missing level means the one chosen in the settings, while a given but unknown level yields
  // 0. The bible lifeline is not counted in credits and reports 1 at each valid level.
  const std::string l = level ? *level : levelChoice();
  if (!isLevel(l)) return 0;
  if (lifeline == "bible") return 1;
  if (!isEarned(lifeline)) return 0;
  return num({"lifelines", lifeline.c_str(), "credits", l.c_str()});
}

int Player::useLLCredit(const std::string& lifeline, std::optional<std::string> level) {
  const std::string l = level ? *level : levelChoice();
  // An unknown lifeline or level spends nothing and counts no use; the caller gets the plain
  // credit lookup instead.
  if (!isLevel(l) || !isLifeline(lifeline)) return getLLCredit(lifeline, l);
  const int credits = getLLCredit(lifeline, l);
  // 3 credits become 2, and 0 stays 0. This call does not refuse a use without credit, so whether
  // one is available has to be checked with getLLCredit() beforehand.
  const int left = credits > 0 ? credits - 1 : 0;
  // Use counts live in memory only.
  slot({"lifelines", lifeline.c_str(), "usage", l.c_str()}) = num({"lifelines", lifeline.c_str(), "usage", l.c_str()}) + 1;
  if (isEarned(lifeline)) {
    // Memory is lowered before the store is asked, so the value returned below is already the
    // reduced one; the tally on screen follows once the store calls back. The bible lifeline skips
    // this part and only its use is counted.
    slot({"lifelines", lifeline.c_str(), "credits", l.c_str()}) = left;
    if (sqlHelper_)
      sqlHelper_->useLifelineCredit(lifeline, left, [this] {
        if (gameView_) gameView_->refreshLLTally();
      }, l);
  }
  return getLLCredit(lifeline, l);
}

std::optional<std::string> Player::getNewLLEarnedName() const {
  const json* earned = at({"lifelines", "recently_earned"});
  // A null or missing id means nothing has been earned yet, and is caught before the conversion so
  // that it is not compared with the ids as a number.
  if (!earned || earned->is_null()) return std::nullopt;
  const int id = Config::toInt(earned);
  for (const char* name : {"bible", "shock", "freeze", "call"})
    if (get_LL_ID(name) == id) return std::string(name);
  return std::nullopt;
}

int Player::getNewLLEarnedID() const { return num({"lifelines", "recently_earned"}); }

// --- credits and shop ------------------------------------------------------------------------

int Player::getCredit() const { return num({"credits"}); }

void Player::addCredit() {
  slot({"credits"}) = getCredit() + 1;
  // Stays set until resetGemsAwarded() clears it, however many credits are added in between.
  newGemsRewarded_ = true;
  saveGameProgress("credit_tally_update");
}

bool Player::resetGemsAwarded() {
  newGemsRewarded_ = false;
  return false;
}

void Player::addToCart(const std::string& lifeline, const std::string& level, int quantity, int balance) {
  // The quantity replaces what the cart held for this pair and is not added to it. balance is the
  // credit that will remain after the purchase, since makePurchase() makes it the player's new
  // credit.
  if (isEarned(lifeline) && isLevel(level)) slot({"cart", lifeline.c_str(), level.c_str()}) = quantity;
  slot({"cart", "total"}) = balance;
}

int Player::getCartItem(const std::string& lifeline, const std::string& level) const {
  if (!isEarned(lifeline) || !isLevel(level)) return 0;
  return num({"cart", lifeline.c_str(), level.c_str()});
}

int Player::getCartTotal() const { return num({"cart", "total"}); }

void Player::resetCart() {
  // Clears the quantities only; the total and the notification setting under the same branch keep
  // their values.
  for (const char* name : {"shock", "freeze", "call"})
    for (const char* level : kLevels) slot({"cart", name, level}) = 0;
}

void Player::makePurchase(Action action) {
  // An empty cart buys nothing: its total may be left over from a cart that was cancelled.
  bool anything = false;
  for (const char* name : {"shock", "freeze", "call"})
    for (const char* level : kLevels) anything = anything || getCartItem(name, level) > 0;
  // Returns without running the action, so a caller must not rely on it to learn that an empty
  // cart was submitted.
  if (!anything) return;
  cartCallBack_ = std::move(action);
  // The price is not worked out here: with 20 credits and a cart total of 5, the player is left
  // with 5. The cart itself has to stay filled until purchaseCredits() has read it.
  slot({"credits"}) = getCartTotal();
  saveGameProgress("credit_tally_update", [this] { purchaseCredits(); });
}

void Player::purchaseCredits() {
  for (const char* name : {"call", "freeze", "shock"})
    for (const char* level : kLevels) {
      const int quantity = getCartItem(name, level);
      // The quantity becomes the new number of uses for that lifeline and level, so a cart entry
      // of 3 leaves 3 there. Pairs at zero are skipped and keep the uses they had.
      if (quantity > 0) slot({"lifelines", name, "credits", level}) = quantity;
    }
  saveGameProgress("update_LL_credits", [this] { purchaseDone(); });
}

void Player::purchaseDone() {
  // Emptied before the callback, so that code run by it sees a cleared cart and a repeated
  // purchase stops at the empty check.
  resetCart();
  runOnce(cartCallBack_);
}

int Player::getPurchaseNotificationState() const { return num({"cart", "notification"}); }

void Player::turnOffPurchaseNotification(Action action) {
  // Despite the name this is a switch: 1 becomes 0, and any other value becomes 1.
  slot({"cart", "notification"}) = getPurchaseNotificationState() == 1 ? 0 : 1;
  saveGameProgress("update_purchase_notification_state", std::move(action));
}

int Player::getNotificationState() const { return num({"settings", "notification"}); }

void Player::resetNotificationStatus() {
  // Writes to the store only when there is a notice to clear.
  if (getNotificationState() != 1) return;
  slot({"settings", "notification"}) = 0;
  saveGameProgress("update_notification_state");
}

}  // namespace vz
