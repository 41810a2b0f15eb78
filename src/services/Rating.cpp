#include "services/Rating.h"

namespace vz {

Rating::Rating() : SingleInstance<Rating>("Rate... use getInstance()") {
}

void Rating::setInstances(SoundControl* sound) {
  sound_ = sound;
}


void Rating::startIt() { started_ = true; }

void Rating::incrementRate() {}

bool Rating::checkStatus() const { return false; }

}  // namespace vz
