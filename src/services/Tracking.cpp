/*
 * Holds the current scene and a record of reported scenes and events, and passes the same reports
 * on to the analytics client when there is one. startIt() creates the client only if the settings
 * and the runtime allow it; until then client_ is null and only the records grow. SoundControl
 * reads the scene through getSceneToSoundMatch() to choose which music to resume.
 */
#include "services/Tracking.h"

#include "BuildInfo.h"
#include "app/Utility.h"
#include "content/Config.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/system/Assets.h"
#include "platform/system/DebugLog.h"
#include "platform/system/Runtime.h"

namespace vz {
namespace {
// The records keep the latest entries only, so that a game left running for days does not grow.
constexpr std::size_t kKept = 5000;
template <typename T>
void keepLatest(std::vector<T>& v, T item) {
  // Trimming in bulk saves shifting the whole vector on each new entry. At 10001 entries the
  // oldest 5000 go and 5001 stay, so the record holds at most 10000 between calls.
  v.push_back(std::move(item));
  if (v.size() > 2 * kKept) v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(kKept));
}
}  // namespace

namespace {

// The services start before the loader reads the settings, so they read them first; a file
// that cannot be read is the loader's to report, and leaves the analytics off.
const Config& loadedSettings() {
  Config& config = Config::getInstance();
  if (!config.isLoaded()) {
    try {
      config.openFile(nullptr);
    } catch (const ContentError&) {
    }
  }
  return config;
}

}  // namespace

Tracking::Tracking() : SingleInstance<Tracking>("Tracking... use getInstance()") {}

// Defined here because the unique_ptr needs the complete AnalyticsClient type, which the header
// only declares.
Tracking::~Tracking() = default;

void Tracking::setInstances() {}

void Tracking::startIt() {
  if (started_) return;
  // Set before the checks, so a start that finds no usable collector is not tried again by a later
  // call.
  started_ = true;
  const Config& config = loadedSettings();
  const std::string collector = config.getAnalyticsCollector();
  const std::string site = config.getAnalyticsSiteId();
  if (collector.empty() || site.empty() || !platform::AnalyticsClient::usableCollector(collector) ||
      !platform::Runtime::exists()) {
    platform::trace(collector.empty() ? "[Analytics] not available: no collector is set, so nothing is reported"
                                      : "[Analytics] not available: the collector address or site id in the settings cannot be used");
    return;
  }
  platform::AnalyticsSettings s;
  s.collector = collector;
  s.siteId = site;
  s.visitorId = platform::AnalyticsClient::visitorIdIn(platform::Assets::storageDir() / kVisitorFile);
  s.appUrl = "app://vezur-izavur/";
  s.userAgent = std::string("VezurIzavur/") + platform::build::kVersion;
  client_ = std::make_unique<platform::AnalyticsClient>(platform::Runtime::current().loop(), std::move(s));
  platform::trace("[Analytics] reporting to " + platform::http::describe(collector));
}

void Tracking::changeScene(const std::string& scene, bool report) {
  // The scene changes even when it is not reported, since the choice of music depends on it.
  currentScene_ = scene;
  if (report) trackScene(scene);
}

std::string Tracking::getSceneToSoundMatch() const {
  if (currentScene_ == "Game") return "ingame";
  if (currentScene_ == "Main Menu") return "intro";
  if (currentScene_ == "END GAME" || currentScene_ == "GameOver") return "end";
  // SoundControl::resume() starts nothing for a name that is not one of the three music markers.
  return currentScene_;
}

void Tracking::trackScene(const std::string& scene) {
  keepLatest(reportedScenes_, scene);
  if (client_) client_->screenView(scene);
}

void Tracking::trackEvent(const std::string& category, const std::string& action, const std::string& label) {
  keepLatest(trackedEvents_, Event{category, action, label});
  if (client_) client_->event(category, action, label);
}

}  // namespace vz
