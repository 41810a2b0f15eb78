#pragma once
#include <memory>
#include <string>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"
#include "platform/loop/Signal.h"

namespace platform {
class RatingPrompt;
}

namespace vz {

class SoundControl;

// Asks the player now and then to rate the app: sets up the rating prompt once at start, tells
// it of every launch and of each finished game, and keeps the game silent while the prompt is
// on screen.
class Rating : public VezurIzavur, public SingleInstance<Rating> {
 public:
  // Where the prompt keeps its counts, in the storage folder.
  static constexpr const char* kStateFile = "rating_prompt.json";
  // The card the prompt shows (assets/clips).
  static constexpr const char* kDialogClip = "RatingDialog";

  Rating();
  ~Rating() override;
  void setInstances(SoundControl* sound);

  // Sets up the rating prompt (once).
  void startIt();
  // A game has ended with no lifeline reminder: counts one event toward the prompt, until its
  // conditions are met.
  void incrementRate();
  // Whether the rating service's conditions for the prompt are met.
  bool checkStatus() const;

  // Whether the rating prompt is there; its service (tests).
  bool available() const { return prompt_ != nullptr; }
  platform::RatingPrompt* service() const { return prompt_.get(); }

 private:
  SoundControl* sound_ = nullptr;
  bool started_ = false;
  std::unique_ptr<platform::RatingPrompt> prompt_;
  platform::Signal<>::Subscription activateSub_;
};

}  // namespace vz
