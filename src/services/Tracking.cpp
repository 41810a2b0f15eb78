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

std::string Tracking::getSceneToSoundMatch() const {
  if (currentScene_ == "Game") return "ingame";
  if (currentScene_ == "Main Menu") return "intro";
  if (currentScene_ == "END GAME" || currentScene_ == "GameOver") return "end";
  return currentScene_;
}

void Tracking::trackEvent(const std::string& category, const std::string& action, const std::string& label) {
  trackedEvents_.push_back({category, action, label});
}

void Tracking::trackScene(const std::string& /*scene*/) {}

}  // namespace vz
