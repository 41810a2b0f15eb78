// The rules a question bank, and a question source file, must keep.
#pragma once

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bank/AllowList.h"
#include "bank/Kjv.h"
#include "bank/Patterns.h"
#include "bank/Record.h"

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
  Figures figures;
  std::size_t ownTitleGiveaways = 0;  // found, the allowed ones included
  std::size_t siblingLeaks = 0;
  std::vector<std::string> allowed;  // giveaways kept by the allow-list, with their reasons

  bool reportTooLarge() const;
  bool ok() const { return problems.empty() && !reportTooLarge(); }
};

// Another source file whose questions a source is compared with for duplicates.
struct Sibling {
  std::string name;
  std::string text;
};

// Besides the rules of each record, a bank must give no answer away (own
// title, sibling title; the allow-list may keep reviewed ones) and keep the
// bounds of Patterns.h on its figures. A source file is held to the
// giveaway checks too (against its sibling files as well); its figures are
// only printed.
CheckResult checkBank(std::string_view file, std::string_view json, const Kjv& kjv, const AllowList& allow = {});
CheckResult checkSource(std::string_view file, std::string_view json, const Kjv& kjv,
                        const std::vector<Sibling>& siblings = {}, const AllowList& allow = {});

// Human-readable counts, distribution and the review report.
std::string summary(const CheckResult& result);

// Where a reference fails to resolve, in words ("Psalms has 150 chapters").
std::string whyNotInKjv(const Reference& ref, const Kjv& kjv);

}  // namespace vi::bank
