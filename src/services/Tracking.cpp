#include "services/Tracking.h"

namespace vz {

Tracking::Tracking() : SingleInstance<Tracking>("Tracking... use getInstance()") {
}

void Tracking::setInstances() {

}


void Tracking::startIt() { started_ = true; }

void Tracking::changeScene(const std::string& scene, bool report) {
  currentScene_ = scene;
  if (report) reportedScenes_.push_back(scene);
}

}  // namespace vz
