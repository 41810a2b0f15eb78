#pragma once
#include <functional>

#include "app/VezurIzavur.h"

namespace vz {

class LifeLines;
class SoundControl;

// Zibbo's freeze: played from "play", it sounds at frame 12, freezes the clock at frame 94
// ("playTimer") and ends at frame 211 ("clipStopped"); "idle" is its resting look.
class FreezeLL : public VezurIzavur {
 public:
  FreezeLL();
  // `freezeAction` runs at the freeze moment (the manager's freezeEffect).
  void setInstances(LifeLines* lifeLines, SoundControl* sound, std::function<void()> freezeAction);

  // The profile's downloaded flag for the freeze. Attaches the clip to the stage first.
  bool isDownloaded();
  // After a download: attaches the clip once more if it is downloaded.
  void setUpStage();
  // True when the freeze has no credit on the current level.
  bool isRefillEmpty() const;
  // Starts the effect, unless there is no credit (then nothing shows).
  void freeze();

 // True from the start of a use until its end (the Bible device: until it is closed). Attaching
  // leaves a clip in use alone: it is on the stage already, and a restart would hide it.
  bool inUse() const { return inUse_; }

 private:
  // Adds the clip to the stage, full stage at 0, 0, at the back, and runs it once hidden.
  void addClipToStage();
  // The end of a use: hides the clip and hands control back to the manager.
  void hideItForReal();

  LifeLines* lifeLines_ = nullptr;
  SoundControl* sound_ = nullptr;
  std::function<void()> freezeAction_;
  bool inUse_ = false;
};

}  // namespace vz
