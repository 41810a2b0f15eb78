#pragma once
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"

namespace vz {

class Config;
class GameView;
class NotificationView;
class SoundControl;
class SqlHelper;

// The player's profile while the game runs: level, score and lives of the game in progress,
// best scores, answer tallies, mute and onboarding settings, and the lifeline and credit
// economy. Every lasting change is made in memory first and then saved through the store.
class Player : public VezurIzavur, public SingleInstance<Player> {
 public:
  using Action = std::function<void()>;
  using ErrorAction = std::function<void(const std::string&)>;

  Player();
  void setInstances(Config* config, SoundControl* sound, GameView* gameView, SqlHelper* sqlHelper,
                    NotificationView* notificationView);

  // --- loading ---------------------------------------------------------------------------------
  // Loads (or on the first start creates) the profile; runs `action` once it is in memory. When
  // the profile can be neither read nor created, runs `onError` once with a text to show.
  void getPlayerData(Action action, ErrorAction onError = {});
  bool isLoaded() const { return loaded_; }
  // Why loading failed; empty while it has not.
  const std::string& loadError() const { return loadError_; }
  std::string getUserName() const { return username_; }
  nlohmann::json& getUserObj() { return user_; }
  const nlohmann::json& getUserObj() const { return user_; }

  // --- level, score, lives ---------------------------------------------------------------------
  std::string updateLevelChoice(const std::string& level);
  std::string levelChoice() const;
  std::string getlevel() const { return levelChoice(); }
  int getScore() const;
  int updateScore(int points);
  int resetScore();
  std::string getScoreString() const { return std::to_string(getScore()); }
  int getHighScore() const;
  std::string getHighScoreString() const { return std::to_string(getHighScore()); }
  bool checkHighScore();
  int getLives() const;
  int looseLife();
  int resetLives();

  // --- answer tallies --------------------------------------------------------------------------
  int getCorrectAnswerTally() const;
  int updateCorrectAnswerTally();
  int getWrongAnswerTally() const;
  int updateWrongAnswerTally();

  // --- settings --------------------------------------------------------------------------------
  // The mute button's tap handler.
  void muteSound();
  void saveMuteState(bool muted);
  // 1 when the player has muted the sound.
  int getMuteState() const;
  // 0 until the onboarding help has been shown once.
  int getOnBoardingValue() const;
  void updateBoardingValue();

  // Issues the save of that name; `action` runs once the write has finished. Unknown names
  // issue nothing and run nothing.
  void saveGameProgress(const std::string& saveName, Action action = {});

  // --- lifelines -------------------------------------------------------------------------------
  int get_LL_ID(const std::string& lifeline) const;
  std::optional<std::string> get_LL_Name_By_ID() const;
  int get_LL_UnLock_Value(const std::string& lifeline) const;
  bool get_LL_UnLock_Status(const std::string& lifeline) const;
  // Unlock progress of a lifeline: {} when unlocked, else {"start": tally or 0, "end": threshold}.
  nlohmann::json get_LL_Unlock_Talley(const std::string& lifeline) const;
  // Before each next question: unlocks the lifeline whose turn it is when the tally has reached
  // its threshold; `action` runs once, at once or when the award panel closes.
  void check_LL_Unlock_Talley(Action action);
  bool get_LL_DownLoad_Status(const std::string& lifeline) const;
  void update_LL_download_status(const std::string& lifeline);
  int getLLCredit(const std::string& lifeline, std::optional<std::string> level = std::nullopt) const;
  int useLLCredit(const std::string& lifeline, std::optional<std::string> level = std::nullopt);
  std::optional<std::string> getNewLLEarnedName() const;
  int getNewLLEarnedID() const;

  // --- credits and shop ------------------------------------------------------------------------
  int getCredit() const;
  std::string getCreditString() const { return std::to_string(getCredit()); }
  int getPreviousCredit() const { return previousGemCount_; }
  bool wasGemsAwarded() const { return newGemsRewarded_; }
  bool resetGemsAwarded();
  void addToCart(const std::string& lifeline, const std::string& level, int quantity, int balance);
  int getCartItem(const std::string& lifeline, const std::string& level) const;
  int getCartTotal() const;
  void resetCart();
  // Buys the cart; with every count at 0 it does nothing (and never calls back).
  void makePurchase(Action action);
  int getPurchaseNotificationState() const;
  // Flips the purchase-confirmation flag and saves it; `action` runs once the save has finished.
  void turnOffPurchaseNotification(Action action = {});
  int getNotificationState() const;
  void resetNotificationStatus();

 private:
  // The record's integer at a path: absent or unparsable reads as 0.
  int num(std::initializer_list<const char*> path) const;
  const nlohmann::json* at(std::initializer_list<const char*> path) const;
  // The member at a path, made (with its groups) when absent.
  nlohmann::json& slot(std::initializer_list<const char*> path);
  void takeOver(nlohmann::json result);
  void finishLoading();
  void failLoading(const std::string& why);

  void addCredit();
  void unlockChainResetTally();
  void unlockChainUnlock();
  void unlockChainNextId();
  void unlockChainNotification();
  void unlockChainEarnedId();
  void unlockChainFreeCredit();
  void unlockChainShowAward();
  void purchaseCredits();
  void purchaseDone();
  void runOnce(Action& kept);

  std::string username_ = "beta";
  nlohmann::json user_ = nlohmann::json::object();
  bool loaded_ = false;
  bool loading_ = false;
  Action callBack_;
  ErrorAction errorCallBack_;
  std::string loadError_;

  Action talleyCheckCallBack_;
  Action cartCallBack_;
  bool newGemsRewarded_ = false;
  int previousGemCount_ = 0;

  Config* config_ = nullptr;
  SoundControl* sound_ = nullptr;
  GameView* gameView_ = nullptr;
  SqlHelper* sqlHelper_ = nullptr;
  NotificationView* notificationView_ = nullptr;
};

}  // namespace vz
