#pragma once
#include "app/VezurIzavur.h"
#include "app/SingleInstance.h"

namespace vz {

class SoundControl;

class Rating : public VezurIzavur, public SingleInstance<Rating> {
 public:
  // Sets up the rating prompt.
  void startIt();
  Rating();
  void setInstances(SoundControl* sound);

 private:
  bool started_ = false;
  SoundControl* sound_ = nullptr;
};

}  // namespace vz
