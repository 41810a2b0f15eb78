#pragma once
#include "app/VezurIzavur.h"

namespace vz {

class SoundControl;

// The Bible device that opens over the game screen while the Bible lifeline is in use. Played
// from "start", it opens and then loops frames 65 to 240 until it is closed; "idle" is its
// resting look.
class BibleLL : public VezurIzavur {
 public:
  BibleLL();
  void setInstances(SoundControl* sound);

  // Always true: the Bible comes with every profile. Attaches the clip to the stage first.
  bool isDownloaded();
  // Always false: the Bible never runs out.
  bool isRefillEmpty() const;
  // Shows the device in front, starts its opening sound and plays it from "start".
  void openDevice();
  // Stops the device and its sound, shows "idle", hides it and sends it to the back.
  void closeDevice();

 // True from the start of a use until its end (the Bible device: until it is closed). Attaching
  // leaves a clip in use alone: it is on the stage already, and a restart would hide it.
  bool inUse() const { return inUse_; }

 private:
  // Adds the clip to the stage, full stage at 0, 0, on top and hidden.
  void addClipToStage();

  SoundControl* sound_ = nullptr;
  bool inUse_ = false;
};

}  // namespace vz
