#pragma once
#include <cstdint>
#include <optional>
#include <vector>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "content/Bank.h"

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
  // A data file of the application folder, whole, for a loader: throws ContentError saying
  // plainly that it is missing, cannot be read, or is larger than `maxBytes` (checked before
  // anything is read).
  static std::string readDataFile(const std::string& relativePath, std::uintmax_t maxBytes);
  // Parses JSON; throws ContentError saying where the text stops being JSON or UTF-8, or where
  // it nests deeper than `maxDepth`. `fileName` names the file in that message.
  static nlohmann::json decodeJsonFromFile(const std::string& text, const std::string& fileName = "the file",
                                           int maxDepth = 64);
  // Shuffles the records in place (Fisher-Yates) and returns them.
  static std::vector<BankRecord>& shuffleObject(std::vector<BankRecord>& records);
  // Where the text stops being UTF-8 (a byte offset), or none when all of it is.
  static std::optional<std::size_t> firstBadUtf8(std::string_view text);
};

}  // namespace vz
