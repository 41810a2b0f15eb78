/*
 * Loads the settings tree, refuses it unless every checked value has the right kind and range, and
 * then answers lookups from it. openFile parses into a local tree, runs check over it and only
 * then moves it into defaults_, so a refused file leaves the earlier settings in place. The
 * getters walk defaults_ through first and member, which pass null along, so a missing step ends
 * as 0, an empty text or no value. Before the first successful load defaults_ is an empty object,
 * and the same fallbacks apply.
 */
#include "content/Config.h"

#include <algorithm>
#include <cmath>

#include "BuildInfo.h"
#include "app/Utility.h"
#include "platform/system/DebugLog.h"

namespace vz {
namespace {

bool isLevel(const std::string& l) { return l == "easy" || l == "med" || l == "hard"; }
bool isLifeline(const std::string& n) { return n == "bible" || n == "shock" || n == "freeze" || n == "call"; }

// Every level below the top is a one-element array holding the object meant.
const nlohmann::json* first(const nlohmann::json* v) {
  // Null goes in and comes out, so lookups can be chained without a test at each step; an empty
  // array counts as missing too.
  if (!v) return nullptr;
  if (v->is_array()) return v->empty() ? nullptr : &(*v)[0];
  return v;
}

const nlohmann::json* member(const nlohmann::json* obj, const std::string& key) {
  // The type test comes first because find is only meaningful on an object; a text or number here
  // reads as "no such key".
  if (!obj || !obj->is_object()) return nullptr;
  auto it = obj->find(key);
  return it == obj->end() ? nullptr : &*it;
}

// Being noreturn lets group end on a call to this without returning a value after it.
[[noreturn]] void refuse(const std::string& what) { throw ContentError(std::string(Config::kFile) + ": " + what + "."); }

std::string quoted(const std::string& key) { return "\"" + key + "\""; }

// A value as a message shows it (the tree nests at most a few levels, so printing is safe).
std::string shown(const nlohmann::json& v) {
  std::string s = v.dump();
  // A longer print is cut to 37 characters plus three dots, so 50 characters become exactly 40.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return s;
}

// A group of settings: a list whose element 0 is an object (as the file has them), or the object.
const nlohmann::json* group(const nlohmann::json& parent, const char* key, const std::string& name, bool required) {
  // The parent must already be known to be an object. Null comes back only when an optional group
  // is absent; a group that is present in the wrong shape is refused even when it is optional.
  auto it = parent.find(key);
  if (it == parent.end()) {
    if (required) refuse(name + " is missing");
    return nullptr;
  }
  if (it->is_object()) return &*it;
  if (it->is_array() && !it->empty() && (*it)[0].is_object()) return &(*it)[0];
  refuse(name + " must be a list holding one group of settings, not " + shown(*it));
}

void text(const nlohmann::json* obj, const char* key) {
  // Null stands for an optional group that was left out, so there is nothing to check. A missing
  // key passes as well; only a value of another kind is refused.
  if (!obj) return;
  auto it = obj->find(key);
  if (it != obj->end() && !it->is_string()) refuse(quoted(key) + " must be a text, not " + shown(*it));
}

// A whole number, written as a number or as a text of digits, from `lo` to `hi`.
// Returns `lo` - 1 when it is missing and not required.
long long whole(const nlohmann::json* obj, const std::string& key, const std::string& name, long long lo,
                long long hi, const char* unit, bool required = true) {
  // The object must not be null. The result for a missing optional value, lo - 1, lies outside the
  // accepted range, so it can't be mistaken for a real setting.
  auto it = obj->find(key);
  const std::string range = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + unit;
  if (it == obj->end()) {
    if (required) refuse(name + " is missing (" + range + ")");
    return lo - 1;
  }
  const nlohmann::json& v = *it;
  long long n = 0;
  bool ok = false;
  constexpr long long kHuge = 1'000'000'000'000LL;  // far beyond every range, and no overflow
  if (v.is_number_integer()) {
    // An unsigned value is capped before the cast, since one above the signed range would
    // otherwise turn negative and be reported wrongly.
    const long long raw = v.is_number_unsigned() ? static_cast<long long>(std::min<std::uint64_t>(v.get<std::uint64_t>(), kHuge))
                                                 : v.get<long long>();
    n = std::clamp(raw, -kHuge, kHuge);
    ok = true;
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    // 30.0 counts as whole and 30.5 does not. The clamp comes before the cast because converting a
    // double such as 1e300 to an integer type that can't hold it is undefined.
    if (std::isfinite(d) && d == std::floor(d)) {
      n = static_cast<long long>(std::clamp(d, -1e12, 1e12));
      ok = true;
    }
  } else if (v.is_string()) {
    // Digits, with blanks around them and a sign before them allowed.
    const std::string& t = v.get_ref<const std::string&>();
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
    std::size_t digits = 0;
    // Capping at each digit keeps n * 10 + 9 near 1e13 at most, so a text of any length can't
    // overflow; it merely ends up out of range below.
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digits) n = std::min(kHuge, n * 10 + (t[i] - '0'));
    while (i < t.size() && t[i] == ' ') ++i;
    // The whole text must be used up: " +30 " gives 30, while "30s" stops at the s and "" has no
    // digits, so both are refused.
    ok = digits > 0 && i == t.size();
    if (neg) n = -n;
  }
  if (!ok) refuse(name + " must be " + range + ", not " + shown(v));
  // The message prints the stored value rather than n, because n may have been capped.
  if (n < lo || n > hi) refuse(name + " must be from " + std::to_string(lo) + " to " + std::to_string(hi) + unit + " (it is " + shown(v) + ")");
  return n;
}

}  // namespace

// Goes from the outside in, since each group is looked up in the one before it. Groups asked for
// as required are never null afterwards, which is why they are dereferenced without a test.
void Config::check(const nlohmann::json& tree) {
  if (!tree.is_object()) refuse("the settings must be an object holding \"config\", not " + shown(tree));
  const auto* settings = group(tree, "config", "\"config\"", true);
  for (const char* key : {"ad_url", "bible_err", "gospel_host"}) text(settings, key);
  const auto* info = group(*settings, "info", "\"info\"", false);
  for (const char* key : {"quitBtn", "parentsBtn", "urlA", "contactBtn", "urlB", "termsBtn", "urlC", "privacyBtn",
                          "urlD", "bibleAppBtn", "urlE"})
    text(info, key);
  const auto* analytics = group(*settings, "analytics", "\"analytics\"", false);
  for (const char* key : {"collector", "siteId"}) text(analytics, key);
  const auto* rating = group(*settings, "rating", "\"rating\"", false);
  for (const char* key : {"appId", "storePage"}) text(rating, key);

  const auto* lifelines = group(*settings, "lifelines", "\"lifelines\"", true);
  for (const char* name : {"bible", "shock", "freeze", "call"}) {
    // The Bible lifeline has no price and is never unlocked: its entry may be left out.
    const bool needed = std::string(name) != "bible";
    const auto* ll = group(*lifelines, name, quoted(name) + " of \"lifelines\"", needed);
    if (!ll) continue;
    const std::string of = " of " + quoted(name);
    // The size is optional for each lifeline, but when present it must still be a whole number
    // from 0 to 10,000.
    whole(ll, "size", quoted("size") + of, 0, 10'000, " MB", false);
    // For "bible" a missing value passes, yet one that is written down is held to the same range
    // as the others.
    whole(ll, "awarded", quoted("awarded") + of, 1, 100'000, "", needed);
    const auto* pricing = group(*ll, "pricing", quoted("pricing") + of, needed);
    if (!pricing) continue;
    for (const char* level : {"easy", "med", "hard"})
      whole(pricing, level, quoted(level) + " of the pricing" + of, 0, 1'000'000, " credits", needed);
  }

  const auto* level = group(*settings, "level", "\"level\"", true);
  for (const std::string l : {"easy", "med", "hard"}) {
    // The question time is read first because it is the upper limit of the Bible help time: with
    // easyQuestionTime at 30, an easyBibleHelp of 31 is refused.
    const long long question = whole(level, l + "QuestionTime", quoted(l + "QuestionTime"), 1, 300, " seconds");
    whole(level, l + "BibleHelp", quoted(l + "BibleHelp"), 1, question, " seconds");
    whole(level, l + "BibleTime", quoted(l + "BibleTime"), 1, 300, " seconds");
    whole(level, l + "Point", quoted(l + "Point"), 1, 1'000, " points");
  }
}

Config::Config() : SingleInstance<Config>("Config... use getInstance()") {}

void Config::openFile(std::function<void()> callback) {
  callBack_ = std::move(callback);
  if (!fileReadComplete_) {
    platform::trace(std::string("loadSettingsFile") + "() method failed becuase loadComplete = FALSE");
    return;
  }
  // Marks a read in progress, so a nested call turns back at the test above. Both ways out must
  // set it again, or no later read could start.
  fileReadComplete_ = false;
  try {
    auto tree = Utility::decodeJsonFromFile(Utility::readDataFile(kFile, kMaxFileBytes), kFile);
    check(tree);
    // Replacing the tree invalidates pointers into the old one, so the getters hand out copies and
    // keep none.
    defaults_ = std::move(tree);
  } catch (...) {
    fileReadComplete_ = true;
    throw;
  }
  loaded_ = true;
  fileReadComplete_ = true;
  if (callBack_) {
    // The callback is moved out and the member cleared before the call, so it runs once and may
    // itself call openFile with a new callback without destroying the one that is running.
    auto cb = std::move(callBack_);
    callBack_ = nullptr;
    cb();
  }
}

std::string Config::getBuildNumber() const { return platform::build::kVersion; }

// More lenient than whole: "12abc" gives 12, "abc" gives 0, and a fractional number is printed
// first, so 2.75 gives 2.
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
    // Capping inside the loop keeps both the next multiplication and the final cast within range:
    // "99999999999" gives 2147483647.
    if (n > 2147483647LL) n = 2147483647LL;
  }
  if (!any) return 0;
  return static_cast<int>(neg ? -n : n);
}

const nlohmann::json* Config::settings() const { return first(member(&defaults_, "config")); }
// Unwraps two levels: the first element of "config", then the first element of the named group.
// Null if either is absent.
const nlohmann::json* Config::section(const char* key) const { return first(member(settings(), key)); }

const nlohmann::json* Config::lifeline(const std::string& name) const {
  // Any other name yields null, which the callers turn into 0 or an empty size.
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
  // "C" is looked up as "urlC" in the info group, while the advert address lies directly in the
  // settings. A link stored as an empty text is still returned as a value; only a missing or
  // unknown one gives nothing.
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
  // The Bible lifeline costs 0 even if the file holds prices for it.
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
  // Builds the same key that check verified: "med" with "BibleTime" reads "medBibleTime".
  return toInt(member(section("level"), level + suffix));
}

}  // namespace vz
