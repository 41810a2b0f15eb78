#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/display/Geometry.h"
#include "platform/loop/Lifetime.h"
#include "platform/loop/Loop.h"
#include "platform/loop/Signal.h"

namespace platform {

class Clip;
class Container;
class Runtime;
class Shape;
namespace http {
class Session;
}

// What the prompt says and when it may come, in this order.
struct RatingPromptSettings {
  std::string appID;  // the app's identifier in the store
  std::string rateTitle;
  std::string rateMessage;
  std::string rateNowLabel;
  std::string declineLabel;
  std::string neverAgainLabel;
  int minLaunchesTilPrompt = 0;
  int minEventsTilPrompt = 0;
  int minDaysTilPrompt = 0;
  int coolDownDays = 0;  // days to wait after the player postponed
};

// Where the service keeps its counts, what it opens and what it looks like.
struct RatingPromptPlace {
  std::filesystem::path stateFile;  // the counts and conditions, rewritten atomically on every change
  std::string storePage;            // opened on "rate"; its host is checked before the prompt shows
  std::string dialogClip;           // the card (assets/clips), see RatingPrompt below
  Size designFrame{640, 1136};      // the card is scaled like the screens: the frame fills the height
  Duration reachTimeout = std::chrono::seconds(3);
  // Wall-clock seconds, for the day counts (the system clock unless a test sets it).
  std::function<std::int64_t()> wallClock;
};

// A rating prompt of our own: it counts launches and events, decides from its settings when to
// ask, and asks with an in-game dialog over everything: a dimmed backdrop and the card clip
// `dialogClip`, whose children `title_txt` and `message_txt` (text fields) and `rate_btn`,
// `later_btn` and `never_btn` (each with a `label_txt`) it fills and wires.
//
// When it asks: once an event meets the conditions, or at the first launch notice of a run while
// they are met (a prompt that could not be shown, or a run that ended while it was up). Before
// the card shows, the store page's host is reached for, off the loop and for a bounded time;
// if it cannot be reached the prompt is not shown ("network not available").
//
// "Rate" opens the store page in the browser and asks no more; "never" asks no more; "later"
// postpones (and its owner usually resets the conditions). Counts survive a restart and a kill.
class RatingPrompt {
 public:
  enum class Outcome { Displayed, Rated, Declined, NeverAgain, NetworkUnavailable };

  // Whether a store page can be used: an http or https address with a host.
  static bool availableFor(const std::string& storePage);

  RatingPrompt(Runtime& rt, RatingPromptSettings settings, RatingPromptPlace place);
  ~RatingPrompt();
  RatingPrompt(const RatingPrompt&) = delete;
  RatingPrompt& operator=(const RatingPrompt&) = delete;

  // The app was launched or came back to the front.
  void appLaunched();
  // One event counted toward the prompt (nothing once the player rated or refused for good).
  void logEvent();
  // Whether the counts meet the conditions and the player has neither rated nor refused.
  bool conditionsMet() const;
  // Starts counting again from now: launches and events 0.
  void resetConditions();

  // Called on the loop's thread, between frames.
  std::function<void(Outcome)> onOutcome;

  bool showing() const { return root_ != nullptr; }
  bool checking() const { return checking_; }
  int launches() const { return state_.launches; }
  int events() const { return state_.events; }
  bool rated() const { return state_.rated; }
  bool neverAgain() const { return state_.neverAgain; }

  static const char* outcomeName(Outcome o);

 private:
  struct State {
    int launches = 0;
    int events = 0;
    std::int64_t since = 0;     // first launch, or the last reset
    std::int64_t declined = 0;  // when the player last postponed; 0 never
    bool rated = false;
    bool neverAgain = false;
  };
  void load();
  void save();
  std::int64_t now() const;
  void askIfDue();
  void checked(bool reachable, const std::string& why);
  void show();
  void layout();
  void answer(Outcome o);
  void close();
  void removeLeaving();
  void emit(Outcome o);

  Runtime& rt_;
  const RatingPromptSettings settings_;
  const RatingPromptPlace place_;
  State state_;
  bool launchedThisRun_ = false;
  bool checking_ = false;
  std::unique_ptr<http::Session> session_;
  std::thread checker_;
  Container* root_ = nullptr;     // on the stage while the prompt is up
  Container* leaving_ = nullptr;  // fading away after an answer
  Delay removal_;
  Shape* backdrop_ = nullptr;
  Clip* card_ = nullptr;
  Signal<>::Subscription resizeSub_;
  Signal<TimePoint>::Subscription tickSub_;
  Lifetime life_;
};

}  // namespace platform
