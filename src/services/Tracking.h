#pragma once
#include <string>
#include <vector>

#include "app/VezurIzavur.h"
#include "app/SingleInstance.h"

namespace vz {


class Tracking : public VezurIzavur, public SingleInstance<Tracking> {
 public:
  // Sets up the analytics client.
  void startIt();
  // Records the scene the player sees; reports it as a screen view when `report` is true.
  void changeScene(const std::string& scene, bool report);
  const std::string& getCurrentScene() const { return currentScene_; }
  // The music that belongs to the current scene: "Game" gives "ingame", "Main Menu" "intro",
  // "END GAME" and "GameOver" "end"; any other scene its own name ("" before the first).
  std::string getSceneToSoundMatch() const;
  Tracking();
  void setInstances();

 // Screen views reported so far, oldest first.
  const std::vector<std::string>& reportedScenes() const { return reportedScenes_; }

 private:
  std::string currentScene_;
  std::vector<std::string> reportedScenes_;
  bool started_ = false;


 public:
  struct Event {
    std::string category, action, label;
  };
  // Reports an event; the label may be empty.
  void trackEvent(const std::string& category, const std::string& action, const std::string& label = "");
  // Events reported so far, oldest first.
  const std::vector<Event>& trackedEvents() const { return trackedEvents_; }
  // Reports a screen view of that name, as changeScene does when asked to report.
  void trackScene(const std::string& scene);

 private:
  std::vector<Event> trackedEvents_;
};

}  // namespace vz
