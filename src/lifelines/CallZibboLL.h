#pragma once
#include <functional>

#include "app/VezurIzavur.h"

namespace vz {

class GameTimer;
class LifeLines;
class SoundControl;

// Zibbo's call: played from "play", it sounds at frame 26, reveals the answer at frame 75
// ("showAnswer") and ends at frame 122 ("clipStopped"); "idle" is its resting look.
class CallZibboLL : public VezurIzavur {
 public:
  CallZibboLL();
  // `revealAction` runs at the answer moment (the manager's showCorrectAnswer).
  void setInstances(GameTimer* timer, LifeLines* lifeLines, SoundControl* sound, std::function<void()> revealAction);

  // The profile's downloaded flag for the call. Attaches the clip to the stage first.
  bool isDownloaded();
  // After a download: attaches the clip once more if it is downloaded.
  void setUpStage();
  // True when the call has no credit on the current level.
  bool isRefillEmpty() const;
  // Starts the effect, unless there is no credit (then nothing shows).
  void callMe();

 // True from the start of a use until its end (the Bible device: until it is closed). Attaching
  // leaves a clip in use alone: it is on the stage already, and a restart would hide it.
  bool inUse() const { return inUse_; }

 private:
  // Adds the clip to the stage, full stage at 0, 0, at the back, and runs it once hidden.
  void addClipToStage();
  // The end of a use: hides the clip and hands control back to the manager.
  void hideItForReal();

  GameTimer* timer_ = nullptr;
  LifeLines* lifeLines_ = nullptr;
  SoundControl* sound_ = nullptr;
  std::function<void()> revealAction_;
  bool inUse_ = false;
};

}  // namespace vz
