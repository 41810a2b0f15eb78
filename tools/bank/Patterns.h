// What lets a player guess instead of know: an answer given away by its own
// question or by another question on the same story, true-or-false
// statements whose framing tells whether they are true, and options whose
// length or capitals point at the right one.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "bank/Record.h"

namespace vi::bank {

// --- answers given away ------------------------------------------------------

struct OwnTitleGiveaway {
  std::size_t record = 0;          // index into the records
  std::vector<std::string> words;  // the answer's words that stand in the title
};

// MC records whose correct answer echoes their own title: one of its key
// words (all its words, when none is a key word, as in "AM") stands in the
// title while no wrong option has a word there.
std::vector<OwnTitleGiveaway> ownTitleGiveaways(const std::vector<Record>& records);

struct SiblingLeak {
  std::size_t record = 0;           // the MC record whose answer leaks
  std::size_t sibling = 0;          // the record whose title gives it away
  std::vector<std::string> shared;  // telling words the two titles share
};

// MC answers written word for word (a leading article dropped) in the title
// of another record on the same story: same book, chapters at most one
// apart, and the two titles share a telling word besides the answer (words
// found everywhere, such as "God", "king" or "son", do not count). Only
// pairs in which one side has an index below `checked` are returned.
std::vector<SiblingLeak> siblingLeaks(const std::vector<Record>& records,
                                      std::size_t checked = std::numeric_limits<std::size_t>::max());

// --- true-or-false framings -------------------------------------------------

enum class Framing {
  Says,     // put in someone's mouth or book: "Proverbs says, ...", "Jesus said ..."
  Quote,    // the verse's own words, nearly all of them in order
  Negated,  // holds "not", "never", "no", ...
  Number,   // holds a number
  Plain,    // none of the above
};
inline constexpr std::array<Framing, 5> kFramings{Framing::Says, Framing::Quote, Framing::Negated, Framing::Number,
                                                  Framing::Plain};
std::string_view framingName(Framing framing);

// The framings a statement is cast in (Plain alone when it is in none of
// the others). `verse` is the KJV text it is checked against.
std::vector<Framing> framingsOf(std::string_view statement, std::string_view verse);

// --- the shape of the options ---------------------------------------------

// True when the correct option is longer than each of the three others
// (code points, runs of spaces counted as one).
bool correctIsLongest(const Record& record);

// The one option (0..3) whose capitals differ from the three others: the
// only one with a capitalised word, or the only one without; -1 if none.
int capitalOddOneOut(const Record& record);

// --- figures ------------------------------------------------------------------

struct Share {
  std::size_t hits = 0;
  std::size_t total = 0;
  double value() const { return total == 0 ? 0.0 : static_cast<double>(hits) / static_cast<double>(total); }
};

struct Figures {
  std::array<Share, kFramings.size()> trueByFraming;  // "True" statements of each framing
  Share longest;     // MC records whose correct answer is the longest option
  Share capitalOdd;  // MC records with a capital odd one out, hits where it is the answer
};

// Measured over the MC and TF records with a resolved verse.
Figures measure(const std::vector<Record>& records);

// Bounds the shipped bank keeps; a share is only judged from this many records.
inline constexpr std::size_t kMinJudgedRecords = 20;
inline constexpr double kMinTrueShare = 0.45;
inline constexpr double kMaxTrueShare = 0.55;
inline constexpr double kMaxLongestShare = 0.27;
inline constexpr double kMaxCapitalOddShare = 0.27;

}  // namespace vi::bank
