#pragma once
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace vz {

// A data file that could not be used; what() is a short sentence a player can read.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Small services several screens share. Keeps no shared state: anyone may make one.
class Utility {
 public:
  // Opens an http or https address in the system browser; any other address is refused with a
  // trace line. A refusal of the browser is swallowed.
  void openExternalURL(const std::string& address);
  // The vertical offset of a progress gauge: 0 empty, -100 full.
  double convertTallyToYPos(double tally, double target) const;

  // Reads a file of the application folder as UTF-8. No text when it is missing (with a trace
  // line) or cannot be read.
  static std::optional<std::string> readFile(const std::string& relativePath);
  // Parses JSON; throws ContentError saying where the text stops being JSON. `fileName` names
  // the file in that message.
  static nlohmann::json decodeJsonFromFile(const std::string& text, const std::string& fileName = "the file");
  // Shuffles the "question" array of the tree in place (Fisher-Yates) and returns the tree.
  static nlohmann::json& shuffleObject(nlohmann::json& tree);
};

}  // namespace vz
