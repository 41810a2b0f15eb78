/*
 * Turns a JSON text into a checked list of allowances and looks findings up in it. Parsing throws
 * at the first bad entry, so a caller gets a complete list or none. Lookup folds the titles on
 * both sides with the same function and scans the entries in file order.
 */
#include "bank/AllowList.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "bank/Text.h"

namespace vi::bank {

AllowList AllowList::parse(std::string_view json) {
  using Json = nlohmann::json;
  Json doc;
  try {
    doc = Json::parse(json);
  } catch (const Json::exception& e) {
    throw std::runtime_error(std::string("allow-list is not valid JSON: ") + e.what());
  }
  if (!doc.is_array()) throw std::runtime_error("allow-list must be a JSON array");
  AllowList list;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const std::string where = "allow-list entry " + std::to_string(i + 1);
    const Json& e = doc[i];
    if (!e.is_object()) throw std::runtime_error(where + " is not an object");
    const auto text = [&](const char* key, bool required) {
      const auto it = e.find(key);
      if (it == e.end()) {
        if (required) throw std::runtime_error(where + " has no \"" + key + "\"");
        return std::string();
      }
      if (!it->is_string()) throw std::runtime_error(where + ": \"" + key + "\" is not a text");
      return it->get<std::string>();
    };
    // Without this loop a stray key would be dropped silently, since the reads below ask just for
    // the four known names.
    for (const auto& [key, value] : e.items()) {
      if (key != "check" && key != "question" && key != "other" && key != "reason") {
        throw std::runtime_error(where + " has an unknown key \"" + key + "\"");
      }
    }
    Allowance a{text("check", true), text("question", true), text("other", false), text("reason", true)};
    if (a.check != kOwnTitleCheck && a.check != kSiblingCheck) {
      throw std::runtime_error(where + ": check must be \"own title\" or \"sibling\", not \"" + a.check + "\"");
    }
    // Both sides are equal exactly when the entry is wrong: a sibling entry with a blank "other"
    // gives true == true, and an own-title entry with a filled one gives false == false.
    if ((a.check == kSiblingCheck) == removeSpaces(a.other).empty()) {
      throw std::runtime_error(where + ": \"other\" is needed for a sibling entry, and only there");
    }
    if (removeSpaces(a.question).empty()) throw std::runtime_error(where + " names no question");
    if (removeSpaces(a.reason).empty()) throw std::runtime_error(where + " gives no reason");
    list.entries.push_back(std::move(a));
  }
  return list;
}

int AllowList::find(std::string_view check, std::string_view question, std::string_view other) const {
  const std::string q = foldForDuplicates(question);
  const std::string o = foldForDuplicates(other);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Allowance& a = entries[i];
    // The check name must match exactly, while titles match folded. If two entries cover the same
    // finding, the earlier index is returned.
    if (a.check == check && foldForDuplicates(a.question) == q && foldForDuplicates(a.other) == o) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace vi::bank
