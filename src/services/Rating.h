#pragma once
#include "app/VezurIzavur.h"
#include "app/SingleInstance.h"

namespace vz {

class SoundControl;

class Rating : public VezurIzavur, public SingleInstance<Rating> {
 public:
  // Sets up the rating prompt.
  void startIt();
  // A game has ended with no lifeline reminder: counts one event toward the prompt, until its
  // conditions are met.
  void incrementRate();
  // Whether the rating service's conditions for the prompt are met.
  bool checkStatus() const;
  Rating();
  void setInstances(SoundControl* sound);

 private:
  bool started_ = false;
  SoundControl* sound_ = nullptr;
};

}  // namespace vz
