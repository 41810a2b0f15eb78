// Reviewed exceptions to the giveaway checks: a record whose answer stands
// in its own title or in another record's title, kept on purpose, with the
// reason a person wrote down. Entries name the questions by their titles,
// so they survive renumbering.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vi::bank {

inline constexpr std::string_view kOwnTitleCheck = "own title";
inline constexpr std::string_view kSiblingCheck = "sibling";

struct Allowance {
  std::string check;     // kOwnTitleCheck or kSiblingCheck
  std::string question;  // title of the record whose answer is given away
  std::string other;     // for kSiblingCheck: title of the record that gives it away
  std::string reason;    // why it stays
};

struct AllowList {
  std::vector<Allowance> entries;

  // Parses a JSON array of {"check", "question", ["other",] "reason"}
  // objects. Throws std::runtime_error naming the entry that is malformed
  // or has no reason.
  static AllowList parse(std::string_view json);

  // Index of the entry that allows this finding, or -1. Titles compare as
  // duplicates do: spaces and letter case ignored.
  int find(std::string_view check, std::string_view question, std::string_view other = {}) const;
};

}  // namespace vi::bank
