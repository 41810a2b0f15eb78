#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "app/VezurIzavur.h"
#include "platform/tween/Tweens.h"

namespace platform {
class Clip;
class TextField;
}  // namespace platform

namespace vz {

class Config;
class Game;
class NotificationView;
class Player;
class Rating;
class ReviewPanelView;
class SoundControl;
class Tracking;

// The end screen: slides up after a game, counts the score up, a new best up from 0, and the
// gems up when some were earned; then shows the award reminder or counts one finished game
// toward the rating prompt. Play again, the shop and the gospel page work from the moment the
// screen has arrived, and cut the count-ups short.
class EndView : public VezurIzavur {
 public:
  static constexpr auto kSlide = std::chrono::milliseconds(400);
  static constexpr auto kCountUp = std::chrono::milliseconds(2000);
  // The gospel presentation page on the maker's web site (the host is a setting).
  static constexpr const char* kGospelPath = "/gospel_presentation";
  static constexpr const char* kGospelQuery = "cpid=vmtriviaapp";

  EndView();
  void setInstances(SoundControl* sound, Tracking* tracking, void* unused, Config* config, Player* player, Game* game,
                    Rating* rating, NotificationView* notificationView);

  // Shows the screen, slides it up and starts its count-ups.
  void slideUp();
  // Slides the screen away, then calls the callback once.
  void slideDown(std::function<void()> callBack);

  // --- what the screen shows (tests and tools) ----------------------------------------------
  bool newRecordSet() const { return newRecord; }
  // Where the counters stand now.
  double scoreValue() const { return score; }
  double bestValue() const { return best; }
  double gemValue() const { return gem; }
  // The full address of the gospel page, or "" when no host is set.
  std::string gospelAddress() const;
  // The card of the game's missed questions (opened by review_btn).
  ReviewPanelView& review() const { return *review_; }

 private:
  void readyState();
  void animateScore();
  void animateBestScore();
  void showGemTally();
  void animateGemTally();
  void showNotification();
  void playAgainEvent();
  void openShop();
  void goToGospelPres();
  void openReview();
  void hide();
  void destroy();
  void stopAnimations();
  void armButtons();
  void showCounter(const char* field, double value);
  std::function<void()> guarded(std::function<void()> fn) const;

  platform::Clip* clipAt(const std::string& path) const;
  platform::TextField* textAt(const std::string& path) const;
  void setTextAt(const std::string& path, const std::string& text);

  double score = 0, best = 0, gem = 0;
  double targetScore = 0, targetBest = 0, targetGem = 0;
  bool newRecord = false;
  std::function<void()> callBack;
  platform::Tween slideTween_, scoreTween_, bestTween_, gemTween_;

  SoundControl* sound_ = nullptr;
  Tracking* tracking_ = nullptr;
  void* unused_ = nullptr;
  Config* config_ = nullptr;
  Player* player_ = nullptr;
  Game* game_ = nullptr;
  Rating* rating_ = nullptr;
  NotificationView* notificationView_ = nullptr;
  ReviewPanelView* review_ = nullptr;
};

}  // namespace vz
