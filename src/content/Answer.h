#pragma once
#include <optional>
#include <string>

namespace vz {

// Decides whether a chosen answer text is the correct one: equal once every whitespace
// character is gone from both; case and punctuation count.
class Answer {
 public:
  // A missing text (no value at all) never matches.
  bool isCorrect(const std::optional<std::string>& correct, const std::optional<std::string>& chosen) const;
  // The text with every whitespace character removed: ASCII blanks, no-break spaces and the
  // other Unicode spaces that pasted text brings along.
  static std::string stripWhitespace(const std::string& s);
};

}  // namespace vz
