#include "services/Rating.h"

#include "app/Utility.h"
#include "content/Config.h"
#include "platform/services/RatingPrompt.h"
#include "platform/system/Assets.h"
#include "platform/system/DebugLog.h"
#include "platform/system/Runtime.h"
#include "sound/SoundControl.h"

namespace vz {
namespace {

void say(const std::string& line) { platform::trace("[RatingPrompt] " + line); }

// The services start before the loader reads the settings, so they read them first; a file
// that cannot be read is the loader's to report, and leaves the prompt off.
const Config& loadedSettings() {
  Config& config = Config::getInstance();
  if (!config.isLoaded()) {
    try {
      config.openFile(nullptr);
    } catch (const ContentError&) {
    }
  }
  return config;
}

}  // namespace

Rating::Rating() : SingleInstance<Rating>("Rate... use getInstance()") {}

Rating::~Rating() = default;

void Rating::setInstances(SoundControl* sound) { sound_ = sound; }

void Rating::startIt() {
  if (started_) return;
  started_ = true;
  const Config& config = loadedSettings();
  const std::string storePage = config.getRateStorePage();
  if (!platform::RatingPrompt::availableFor(storePage) || !platform::Runtime::exists()) {
    say("not available: the settings name no store page to rate the game on, so the game runs without the prompt");
    return;
  }
  auto& rt = platform::Runtime::current();
  platform::RatingPromptSettings settings{
      .appID = config.getRateAppId(),
      .rateTitle = "Rate This App",
      .rateMessage = "If you like the Velmora Vezur Izavur Game please rate the app. Thanks!",
      .rateNowLabel = "Rate Now",
      .declineLabel = "Ask Me Later",
      .neverAgainLabel = "Don't ask again",
      .minLaunchesTilPrompt = 0,
      .minEventsTilPrompt = 5,
      .minDaysTilPrompt = 0,
      .coolDownDays = 0,
  };
  platform::RatingPromptPlace place;
  place.stateFile = platform::Assets::storageDir() / kStateFile;
  place.storePage = storePage;
  place.dialogClip = kDialogClip;
  prompt_ = std::make_unique<platform::RatingPrompt>(rt, std::move(settings), std::move(place));

  using Outcome = platform::RatingPrompt::Outcome;
  prompt_->onOutcome = [this](Outcome o) {
    switch (o) {
      case Outcome::Displayed:
        say("Prompt is showing");
        // Silent while the prompt is up, with the music's marker kept for afterwards.
        if (sound_) sound_->holdSound();
        return;
      case Outcome::Rated:
        say("User did rate!");
        break;
      case Outcome::Declined:
        prompt_->resetConditions();
        say("user declined to rate.");
        break;
      case Outcome::NeverAgain:
        say("user will never rate!");
        break;
      case Outcome::NetworkUnavailable:
        say("Prompt could not be shown (internet connection?)");
        break;
    }
    if (sound_) sound_->resumeSound();
  };
  // Every activation is a launch; the start is the first (the window starts in front, so no
  // activation event comes for it).
  activateSub_ = rt.activated.connect([this] { prompt_->appLaunched(); });
  prompt_->appLaunched();
}

void Rating::incrementRate() {
  if (prompt_ && !checkStatus()) prompt_->logEvent();
}

bool Rating::checkStatus() const { return prompt_ && prompt_->conditionsMet(); }

}  // namespace vz
