#pragma once
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"

namespace vz {

// The game's tunable values and the information panel's texts and links, from data/config.txt.
class Config : public VezurIzavur, public SingleInstance<Config> {
 public:
  static constexpr const char* kFile = "data/config.txt";
  // The settings are a couple of kilobytes; anything near this is no settings file.
  static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

  Config();

  // Reads, parses and checks the settings, then runs the callback once. Throws ContentError
  // when the file is missing, too large, not JSON, or a setting is of the wrong kind or out of
  // its range (see check); then nothing new is loaded and the callback never runs.
  void openFile(std::function<void()> callback);
  bool isLoaded() const { return loaded_; }

  std::string getBuildNumber() const;
  std::string getQuitBtnTxt() const { return infoText("quitBtn"); }
  std::string getParentsBtnTxt() const { return infoText("parentsBtn"); }
  std::string getContactBtnTxt() const { return infoText("contactBtn"); }
  std::string getTermsBtnTxt() const { return infoText("termsBtn"); }
  std::string getPrivacyBtnTxt() const { return infoText("privacyBtn"); }
  std::string getBibleAppBtnTxt() const { return infoText("bibleAppBtn"); }
  std::string getBibleErrTxt() const;
  // "A".."E" give the information links, "AD" the advert page; anything else nothing.
  std::optional<std::string> getDataURL(const std::string& key) const;
  // The maker's web site that serves the end screen's gospel page ("https://host", no path);
  // empty when the setting is missing.
  std::string getGospelHost() const;

  int getLLUnlockPointLimit(const std::string& lifeline) const;
  int getLLUsagePrice(const std::string& lifeline, const std::string& level) const;
  std::string getLLMBSize(const std::string& lifeline) const;

  int getLevelTime(const std::string& level) const { return levelValue(level, "QuestionTime"); }
  int getBibleTime(const std::string& level) const { return levelValue(level, "BibleTime"); }
  int getBibleHelpTime(const std::string& level) const { return levelValue(level, "BibleHelp"); }
  int getLevelPoint(const std::string& level) const { return levelValue(level, "Point"); }

  // The analytics collector's tracking address ("" or missing: no analytics, nothing is sent)
  // and the site the reports belong to there.
  std::string getAnalyticsCollector() const { return sectionText("analytics", "collector"); }
  std::string getAnalyticsSiteId() const { return sectionText("analytics", "siteId"); }
  // The app's identifier in the store, and the store page the rating prompt opens ("" or
  // missing: no rating prompt).
  std::string getRateAppId() const { return sectionText("rating", "appId"); }
  std::string getRateStorePage() const { return sectionText("rating", "storePage"); }

  // Checks the whole tree: its shape, the kind of every setting the game reads and the range of
  // every number. Throws ContentError naming the first setting that is wrong.
  static void check(const nlohmann::json& tree);

  // A stored number or text read as a base-10 integer from its leading digits; else 0.
  static int toInt(const nlohmann::json* value);

 private:
  const nlohmann::json* settings() const;
  const nlohmann::json* section(const char* key) const;
  const nlohmann::json* lifeline(const std::string& name) const;
  std::string infoText(const char* key) const;
  std::string sectionText(const char* sectionKey, const char* key) const;
  int levelValue(const std::string& level, const char* suffix) const;

  nlohmann::json defaults_ = nlohmann::json::object();
  bool loaded_ = false;
  bool fileReadComplete_ = true;
  std::function<void()> callBack_;
};

}  // namespace vz
