/*
 * Counts launches and events in a small JSON file and, once the settings' thresholds are met, asks
 * the player for a rating. A count leads to askIfDue, which reaches for the store on a worker
 * thread; the result is posted back to the loop as checked, which shows the dialog or reports the
 * network. A tapped button goes to answer, which stores the choice, starts the fade and reports
 * the outcome. State and display pointers are touched on the loop's thread only, while the worker
 * works from copies and the session pointer. root_ doubles as the sign that a dialog is up.
 */
#include "platform/services/RatingPrompt.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/display/Clip.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/services/Http.h"
#include "platform/services/StateFile.h"
#include "platform/system/DebugLog.h"
#include "platform/system/Runtime.h"

namespace platform {
namespace {

constexpr const char* kTag = "[RatingPrompt] ";
constexpr std::int64_t kDay = 24 * 60 * 60;
const Color kBackdrop = Color::fromHex(0x0B1030);
constexpr double kBackdropAlpha = 0.7;
constexpr auto kFadeIn = std::chrono::milliseconds(250);
constexpr auto kFadeOut = std::chrono::milliseconds(150);

std::int64_t systemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A value of another type counts as missing, so a damaged field falls back alone and the rest of
// the file is still used. A number such as 3.0 is not an integer here.
std::int64_t intOr(const nlohmann::json& j, const char* key, std::int64_t fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}
bool boolOr(const nlohmann::json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace

bool RatingPrompt::availableFor(const std::string& storePage) { return http::parseHttpUrl(storePage).has_value(); }

const char* RatingPrompt::outcomeName(Outcome o) {
  switch (o) {
    case Outcome::Displayed: return "displayed";
    case Outcome::Rated: return "rated";
    case Outcome::Declined: return "declined";
    case Outcome::NeverAgain: return "never";
    case Outcome::NetworkUnavailable: return "network not available";
  }
  return "";
}

RatingPrompt::RatingPrompt(Runtime& rt, RatingPromptSettings settings, RatingPromptPlace place)
    : rt_(rt), settings_(std::move(settings)), place_(std::move(place)), session_(std::make_unique<http::Session>()) {
  load();
}

RatingPrompt::~RatingPrompt() {
  life_.renew();
  // abort() comes before the join, which would otherwise wait out the connection timeout. The
  // thread holds a bare pointer to the session, so it must have ended before the members are
  // destroyed.
  session_->abort();
  if (checker_.joinable()) checker_.join();
  close();
}

std::int64_t RatingPrompt::now() const { return place_.wallClock ? place_.wallClock() : systemSeconds(); }

// --- counts ----------------------------------------------------------------------------------

void RatingPrompt::load() {
  state_ = State{};
  if (auto text = readSmallFile(place_.stateFile)) {
    // With exceptions off, a broken text parses to a discarded value, which is not an object and
    // so leads to the fresh counts below.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_object()) {
      // Clamped while still 64 bits wide, so that the cast cannot wrap and later increments have
      // room: 5000000000 becomes 1073741824 and -4 becomes 0.
      state_.launches = static_cast<int>(std::clamp<std::int64_t>(intOr(j, "launches", 0), 0, 1 << 30));
      state_.events = static_cast<int>(std::clamp<std::int64_t>(intOr(j, "events", 0), 0, 1 << 30));
      state_.since = intOr(j, "since", 0);
      state_.declined = intOr(j, "declined", 0);
      state_.rated = boolOr(j, "rated", false);
      state_.neverAgain = boolOr(j, "neverAgain", false);
    } else {
      trace(std::string(kTag) + "its counts could not be read; counting starts again");
    }
  }
  // Zero means that no start is known: no file, an unreadable one or no such field. The day count
  // then begins now, and reaches the file with the next save.
  if (state_.since == 0) state_.since = now();
}

void RatingPrompt::save() {
  const nlohmann::json j = {{"appID", settings_.appID},         {"launches", state_.launches},
                            {"events", state_.events},          {"since", state_.since},
                            {"declined", state_.declined},      {"rated", state_.rated},
                            {"neverAgain", state_.neverAgain}};
  if (!writeFileAtomically(place_.stateFile, j.dump(2) + "\n"))
    trace(std::string(kTag) + "its counts could not be written to " + place_.stateFile.filename().string());
}

// All thresholds must hold together, and reaching one exactly is enough: with minDaysTilPrompt 3,
// the prompt may come from 259200 seconds after since. The cool-down is measured separately from
// the last postponement. If the clock is set back before either time, the difference is negative
// and the answer is no.
bool RatingPrompt::conditionsMet() const {
  if (state_.rated || state_.neverAgain) return false;
  const std::int64_t t = now();
  if (state_.launches < settings_.minLaunchesTilPrompt) return false;
  if (state_.events < settings_.minEventsTilPrompt) return false;
  if (t - state_.since < static_cast<std::int64_t>(settings_.minDaysTilPrompt) * kDay) return false;
  if (state_.declined != 0 && t - state_.declined < static_cast<std::int64_t>(settings_.coolDownDays) * kDay) return false;
  return true;
}

// Leaves declined, rated and neverAgain alone, so a reset neither shortens a running cool-down nor
// revives a refused prompt.
void RatingPrompt::resetConditions() {
  state_.launches = 0;
  state_.events = 0;
  state_.since = now();
  save();
}

void RatingPrompt::appLaunched() {
  ++state_.launches;
  save();
  // Only the run's first launch may ask: a prompt must not break into a game the player has
  // just come back to.
  const bool first = !launchedThisRun_;
  launchedThisRun_ = true;
  if (first) askIfDue();
}

void RatingPrompt::logEvent() {
  if (state_.rated || state_.neverAgain) return;
  ++state_.events;
  save();
  askIfDue();
}

// --- asking ------------------------------------------------------------------------------------

void RatingPrompt::askIfDue() {
  // At most one check or dialog exists at a time. A call turned away here is not remembered; the
  // next event simply tries again.
  if (checking_ || showing() || !conditionsMet()) return;
  checking_ = true;
  if (checker_.joinable()) checker_.join();  // the last check has posted its answer and is ending
  Loop& loop = rt_.loop();
  // The address and timeout are copied and the token is taken here, on the loop's thread, so that
  // the worker reads no member that the loop may be changing.
  checker_ = std::thread([this, &loop, token = life_.token(), session = session_.get(), url = place_.storePage,
                          timeout = place_.reachTimeout] {
    const http::Result r = session->connectOnly(url, timeout);
    // `this` is used only on the loop's thread, and only while the service lives.
    loop.post([this, token, ok = r.answered, why = r.error] {
      if (!token.expired()) checked(ok, why);
    });
  });
}

void RatingPrompt::checked(bool reachable, const std::string& why) {
  // Cleared before any return, since askIfDue refuses to start while it is set. An unreachable
  // store leaves the counts as they are, so the next event checks again.
  checking_ = false;
  if (!conditionsMet() || showing()) return;  // answered or reset meanwhile
  if (!reachable) {
    trace(std::string(kTag) + "the store at " + http::describe(place_.storePage) + " cannot be reached (" + why + ")");
    emit(Outcome::NetworkUnavailable);
    return;
  }
  show();
  emit(Outcome::Displayed);
}

void RatingPrompt::emit(Outcome o) {
  if (onOutcome) onOutcome(o);
}

// --- the dialog --------------------------------------------------------------------------------

void RatingPrompt::show() {
  // The card is built before any member changes, so a clip that fails to load leaves root_ null
  // and the stage untouched.
  std::unique_ptr<Clip> card;
  try {
    card = Clip::create(place_.dialogClip);
  } catch (const std::exception& e) {
    trace(std::string(kTag) + "the dialog cannot be built: " + e.what());
    return;
  }
  auto root = std::make_unique<Container>();
  root->setName("ratingPrompt");
  auto backdrop = std::make_unique<Shape>(1, 1, kBackdrop);
  backdrop->setName("backdrop");
  backdrop_ = root->addChild(std::move(backdrop));
  card->setName("card");
  card_ = root->addChild(std::move(card));

  auto setText = [&](const char* path, const std::string& text) {
    // A card without one of these children is accepted; that text is just not shown. The buttons
    // below are treated the same way.
    if (auto* tf = card_->findAs<TextField>(path)) tf->setText(text);
  };
  setText("title_txt", settings_.rateTitle);
  setText("message_txt", settings_.rateMessage);
  setText("rate_btn/label_txt", settings_.rateNowLabel);
  setText("later_btn/label_txt", settings_.declineLabel);
  setText("never_btn/label_txt", settings_.neverAgainLabel);
  const std::pair<const char*, Outcome> buttons[] = {
      {"rate_btn", Outcome::Rated}, {"later_btn", Outcome::Declined}, {"never_btn", Outcome::NeverAgain}};
  for (const auto& [name, outcome] : buttons) {
    if (auto* b = card_->find(name)) {
      const Outcome o = outcome;
      b->setTapListener([this, o] { answer(o); });
    }
  }

  Stage& stage = rt_.stage();
  root_ = stage.addChild(std::move(root));
  layout();
  resizeSub_ = stage.resized.connect([this] { layout(); });
  // Over everything, also over a screen that brings itself to the front while the prompt is up.
  tickSub_ = rt_.loop().onTick([this](TimePoint) {
    // Reorders only when something else is on top, so most ticks change nothing on the stage.
    Stage& st = rt_.stage();
    if (root_ && st.numChildren() > 0 && st.childAt(st.numChildren() - 1) != root_) st.bringToFront(root_);
  });

  // layout() has to run first, because the scale it chose is where the entrance ends. The card
  // starts at 92 percent of it, so a scale of 0.5 grows from 0.46.
  const double s = card_->scaleX();
  backdrop_->setAlpha(0);
  card_->setAlpha(0);
  card_->setScale(s * 0.92);
  rt_.tweens().to(backdrop_, kFadeIn, {.alpha = kBackdropAlpha}).ease(Ease::SineOut);
  rt_.tweens().to(card_, kFadeIn, {.scaleX = s, .scaleY = s, .alpha = 1.0}).ease(Ease::BackOut);
}

void RatingPrompt::layout() {
  if (!root_) return;
  Stage& stage = rt_.stage();
  const double W = stage.stageWidth(), H = stage.stageHeight();
  // The backdrop is a 1 by 1 shape, so its scale is directly its size in stage units.
  backdrop_->setScaleX(W);
  backdrop_->setScaleY(H);
  // The card takes the screens' scale (the design frame fills the height), and shrinks further
  // when the stage is too narrow to show it whole.
  const Rect b = card_->localBounds();
  // An empty card would have zero width, and the division below needs at least 1.
  const double cardW = std::max(1.0, b.width), cardH = std::max(1.0, b.height);
  double s = H / place_.designFrame.height;
  // With a 1136 high frame and a 640 by 1136 stage, the height gives 1.0; a card 800 wide is then
  // cut to 0.96 * 640 / 800 = 0.768, leaving a small margin at the sides.
  s = std::min(s, 0.96 * W / cardW);
  // The bounds need not start at 0, so the pivot is their middle; position and scaling then both
  // work from the card's centre.
  card_->setPivot({b.x + cardW / 2, b.y + cardH / 2});
  card_->setPosition(W / 2, H / 2);
  card_->setScale(s);
}

void RatingPrompt::answer(Outcome o) {
  if (!root_ || !card_) return;
  // Each button acts once.
  for (const char* name : {"rate_btn", "later_btn", "never_btn"})
    if (auto* b = card_->find(name)) b->removeTapListener();
  if (o == Outcome::Rated) {
    // Stored before the browser opens, because the app may go to the background there and be ended
    // without returning.
    state_.rated = true;
    save();
    if (!rt_.browser().open(place_.storePage)) trace(std::string(kTag) + "the store page could not be opened");
  } else if (o == Outcome::NeverAgain) {
    state_.neverAgain = true;
    save();
  } else if (o == Outcome::Declined) {
    // Starts the cool-down that conditionsMet tests. Launches and events are kept.
    state_.declined = now();
    save();
  }
  // The dialog fades away; the answer is given at once.
  removeLeaving();  // one that is still fading goes now
  leaving_ = root_;
  // From here showing() is false, although the old dialog is still fading. leaving_ keeps it
  // apart, so a new dialog can go up without the two sharing pointers.
  root_ = nullptr;
  backdrop_ = nullptr;
  card_ = nullptr;
  tickSub_.disconnect();
  resizeSub_.disconnect();
  leaving_->setMouseChildren(false);
  rt_.tweens()
      .to(leaving_, kFadeOut, {.alpha = 0.0})
      .ownedBy(life_.token())
      .onComplete([this] { removal_ = rt_.loop().delay(Duration(0), [this] { removeLeaving(); }); });
  // Last, so that a handler that resets the conditions or logs an event finds the dialog's state
  // already settled.
  emit(o);
}

void RatingPrompt::removeLeaving() {
  // Only what is still the stage's: nothing is touched through a pointer that went stale.
  Stage& stage = rt_.stage();
  if (leaving_ && stage.childIndex(leaving_) >= 0) stage.removeChild(leaving_);
  leaving_ = nullptr;
}

void RatingPrompt::close() {
  removeLeaving();
  Stage& stage = rt_.stage();
  if (root_ && stage.childIndex(root_) >= 0) stage.removeChild(root_);
  root_ = nullptr;
  backdrop_ = nullptr;
  card_ = nullptr;
  tickSub_.disconnect();
  resizeSub_.disconnect();
}

}  // namespace platform
