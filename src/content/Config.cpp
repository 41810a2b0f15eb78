/*
 * Loads the settings tree once through openFile() and answers each getter by walking that tree
 * afresh. Lookups chain first() and member(), which pass nullptr along, so a getter called before
 * loading, or for an absent key, falls back to 0, empty text or no value. Numbers go through
 * toInt(), which accepts both JSON numbers and text.
 */
#include "content/Config.h"

#include "BuildInfo.h"
#include "app/Utility.h"
#include "platform/system/DebugLog.h"

namespace vz {
namespace {

bool isLevel(const std::string& l) { return l == "easy" || l == "med" || l == "hard"; }
bool isLifeline(const std::string& n) { return n == "bible" || n == "shock" || n == "freeze" || n == "call"; }

// Every level below the top is a one-element array holding the object meant.
const nlohmann::json* first(const nlohmann::json* v) {
  if (!v) return nullptr;
  if (v->is_array()) return v->empty() ? nullptr : &(*v)[0];
  return v;
}

// Accepts nullptr and non-objects so that calls can be nested without checks; a gap at any level
// comes out as nullptr instead of an exception.
const nlohmann::json* member(const nlohmann::json* obj, const std::string& key) {
  if (!obj || !obj->is_object()) return nullptr;
  auto it = obj->find(key);
  return it == obj->end() ? nullptr : &*it;
}

}  // namespace

Config::Config() : SingleInstance<Config>("Config... use getInstance()") {}

void Config::openFile(std::function<void()> callback) {
  callBack_ = std::move(callback);
  // The flag is false only while a read is under way, so every exit below has to set it back or
  // later calls would be refused.
  if (!fileReadComplete_) {
    platform::trace(std::string("loadSettingsFile") + "() method failed becuase loadComplete = FALSE");
    return;
  }
  fileReadComplete_ = false;
  auto text = Utility::readFile(kFile);
  if (!text) {
    fileReadComplete_ = true;
    throw ContentError(std::string(kFile) + " is missing.");
  }
  try {
    // Assigned only after parsing succeeds, so a failed reload keeps the values already held.
    defaults_ = Utility::decodeJsonFromFile(*text, kFile);
  } catch (...) {
    fileReadComplete_ = true;
    throw;
  }
  loaded_ = true;
  fileReadComplete_ = true;
  if (callBack_) {
    // Moved to a local first because the callback may call openFile() again, which assigns
    // callBack_ and would otherwise replace the function while it runs.
    auto cb = std::move(callBack_);
    callBack_ = nullptr;
    cb();
  }
}

std::string Config::getBuildNumber() const { return platform::build::kVersion; }

int Config::toInt(const nlohmann::json* value) {
  if (!value) return 0;
  std::string s;
  if (value->is_string()) s = value->get<std::string>();
  else if (value->is_number_integer()) return static_cast<int>(value->get<long long>());
  else if (value->is_number()) s = value->dump();
  else return 0;
  // Like parseInt: optional blanks and sign, then the leading digits.
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  long long n = 0;
  bool any = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    any = true;
    n = n * 10 + (s[i] - '0');
    // Clamping at every digit keeps the next multiplication by ten well inside long long, however
    // long the text is. A negative value therefore stops at -2147483647.
    if (n > 2147483647LL) n = 2147483647LL;
  }
  // Text without leading digits, such as "abc" or "-", gives 0; "-12px" gives -12.
  if (!any) return 0;
  return static_cast<int>(neg ? -n : n);
}

const nlohmann::json* Config::settings() const { return first(member(&defaults_, "config")); }
const nlohmann::json* Config::section(const char* key) const { return first(member(settings(), key)); }

const nlohmann::json* Config::lifeline(const std::string& name) const {
  // An unknown name ends as nullptr here, which the price and unlock getters turn into 0.
  if (!isLifeline(name)) return nullptr;
  return first(member(section("lifelines"), name));
}

std::string Config::infoText(const char* key) const {
  const auto* v = member(section("info"), key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::string Config::sectionText(const char* sectionKey, const char* key) const {
  const auto* v = member(section(sectionKey), key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::string Config::getBibleErrTxt() const {
  const auto* v = member(settings(), "bible_err");
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::optional<std::string> Config::getDataURL(const std::string& key) const {
  const nlohmann::json* v = nullptr;
  if (key == "AD") v = member(settings(), "ad_url");
  else if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'E') v = member(section("info"), "url" + key);
  else return std::nullopt;
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::string Config::getGospelHost() const {
  const auto* v = member(settings(), "gospel_host");
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

int Config::getLLUnlockPointLimit(const std::string& name) const { return toInt(member(lifeline(name), "awarded")); }

int Config::getLLUsagePrice(const std::string& name, const std::string& level) const {
  // The bible lifeline costs 0 whatever the file says.
  if (name == "bible" || !isLevel(level)) return 0;
  return toInt(member(first(member(lifeline(name), "pricing")), level));
}

std::string Config::getLLMBSize(const std::string& name) const {
  const auto* v = member(lifeline(name), "size");
  std::string s;
  if (v && v->is_string()) s = v->get<std::string>();
  else if (v && v->is_number_integer()) s = std::to_string(v->get<long long>());
  else if (v && v->is_number()) s = v->dump();
  return s + " MB";
}

int Config::levelValue(const std::string& level, const char* suffix) const {
  if (!isLevel(level)) return 0;
  // The key is level plus suffix: "easy" with "Point" reads "easyPoint".
  return toInt(member(section("level"), level + suffix));
}

}  // namespace vz
