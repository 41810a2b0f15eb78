#pragma once
#include "app/VezurIzavur.h"

namespace vz {

class LifeLines;
class SoundControl;

// Zibbo's shock: played from "play", it sounds at frame 10, burns a wrong answer at frame 66
// ("lighting") and ends at frame 150 ("clipStopped"); "idle" is its resting look.
class ShockLL : public VezurIzavur {
 public:
  ShockLL();
  void setInstances(LifeLines* lifeLines, SoundControl* sound);

  // The profile's downloaded flag for the shock. Attaches the clip to the stage first.
  bool isDownloaded();
  // After a download: attaches the clip once more if it is downloaded.
  void setUpStage();
  // True when the shock has no credit on the current level.
  bool isRefillEmpty() const;
  // Starts the effect, unless there is no credit (then nothing shows).
  void shock();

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
  bool inUse_ = false;
};

}  // namespace vz
