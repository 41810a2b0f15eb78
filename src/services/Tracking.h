#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"

namespace platform {
class AnalyticsClient;
}

namespace vz {

// Which scene the player is in, and what the player sees and does, reported to the analytics
// collector set in the settings. With no collector set the analytics are "not available": the
// scenes are still kept (the game's own logic reads them) and nothing leaves the machine.
class Tracking : public VezurIzavur, public SingleInstance<Tracking> {
 public:
  // Where the visitor id is kept, in the storage folder.
  static constexpr const char* kVisitorFile = "analytics_visitor_id";

  Tracking();
  ~Tracking() override;
  void setInstances();

  // Sets up the analytics client from the settings (once).
  void startIt();
  // Records the scene the player sees; reports it as a screen view when `report` is true.
  void changeScene(const std::string& scene, bool report);
  const std::string& getCurrentScene() const { return currentScene_; }
  // The music that belongs to the current scene: "Game" gives "ingame", "Main Menu" "intro",
  // "END GAME" and "GameOver" "end"; any other scene its own name ("" before the first).
  std::string getSceneToSoundMatch() const;
  // Reports a screen view of that name, as changeScene does when asked to report.
  void trackScene(const std::string& scene);

  struct Event {
    std::string category, action, label;
    bool operator==(const Event&) const = default;
  };
  // Reports an event; the label may be empty.
  void trackEvent(const std::string& category, const std::string& action, const std::string& label = "");

  // Whether reports leave for a collector.
  bool available() const { return client_ != nullptr; }
  platform::AnalyticsClient* client() const { return client_.get(); }

  // What the game asked to report so far, oldest first, whether or not a collector is set.
  const std::vector<std::string>& reportedScenes() const { return reportedScenes_; }
  const std::vector<Event>& trackedEvents() const { return trackedEvents_; }

 private:
  std::string currentScene_;
  bool started_ = false;
  std::unique_ptr<platform::AnalyticsClient> client_;
  std::vector<std::string> reportedScenes_;
  std::vector<Event> trackedEvents_;
};

}  // namespace vz
