// The rules a question bank, and a question source file, must keep.
#pragma once

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bank/Kjv.h"

namespace vi::bank {

// Keys of a bank record, in the order the bank writes them.
inline constexpr std::array<std::string_view, 11> kBankKeys{
    "id", "question_title", "question_type", "option_1", "option_2", "option_3",
    "option_4", "correct_answer_value", "bible_ref", "verse", "points"};

// Keys of a source entry (no id, verse or points: the builder adds them).
inline constexpr std::array<std::string_view, 8> kSourceKeys{
    "question_title", "question_type", "option_1", "option_2",
    "option_3", "option_4", "correct_answer_value", "bible_ref"};

inline constexpr std::string_view kPoints = "10";

// TF share of the bank and the allowed spread of the correct MC position.
inline constexpr double kMinTfShare = 0.25;
inline constexpr double kMaxTfShare = 0.334;
inline constexpr double kPositionTolerance = 0.02;  // of a quarter of the MC records
// The key-word report fails the check from this share of the records up.
inline constexpr double kReportLimit = 0.05;

struct Problem {
  std::string file;
  std::string where;  // "id 12", "entry 3", or empty for the whole file
  std::string what;
  std::string line() const;
};

struct Record {
  std::string where;
  std::string id, title, type, correct, ref, verse, points;
  std::array<std::string, 4> options;
  int correctPosition = 0;       // 1..4 when exactly one option matches
  const Book* book = nullptr;    // set when the reference parsed
  const std::string* kjvText = nullptr;  // set when the reference is in the KJV
};

struct ReportLine {
  std::string where;
  std::string ref;
  std::string detail;
  std::string line(std::string_view file) const;
};

struct Stats {
  std::size_t records = 0, mc = 0, tf = 0;
  std::array<std::size_t, 4> positions{};  // correct position of MC records
  std::set<std::size_t> books;             // indexes into books()
  std::size_t oldTestament = 0, newTestament = 0;
};

enum class Kind { Bank, Source };

struct CheckResult {
  std::string file;
  Kind kind = Kind::Bank;
  std::vector<Problem> problems;
  std::vector<Record> records;
  Stats stats;
  std::vector<ReportLine> report;

  bool reportTooLarge() const;
  bool ok() const { return problems.empty() && !reportTooLarge(); }
};

// Another source file whose questions a source is compared with for duplicates.
struct Sibling {
  std::string name;
  std::string text;
};

CheckResult checkBank(std::string_view file, std::string_view json, const Kjv& kjv);
CheckResult checkSource(std::string_view file, std::string_view json, const Kjv& kjv,
                        const std::vector<Sibling>& siblings = {});

// Human-readable counts, distribution and the review report.
std::string summary(const CheckResult& result);

// Where a reference fails to resolve, in words ("Psalms has 150 chapters").
std::string whyNotInKjv(const Reference& ref, const Kjv& kjv);

}  // namespace vi::bank
