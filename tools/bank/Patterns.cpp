/*
 * Looks for ways to guess an answer without knowing the Bible. Texts are reduced to comparison
 * keys (stems, with stop words marked by "#"), and ownTitleGiveaways and siblingLeaks compare
 * these keys between answers and titles. framingsOf classifies a true-or-false statement, while
 * correctIsLongest and capitalOddOneOut look at the shape of the options. measure runs these last
 * three over the records and gathers hits and totals. Nothing is judged here: the functions return
 * findings and counts, and the caller applies the bounds.
 */
#include "bank/Patterns.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <unordered_set>

#include "bank/KeyWords.h"
#include "bank/Text.h"

namespace vi::bank {

namespace {

// The limit of four digits keeps std::stoi well inside the range of int; longer figures stay as
// written.
bool allDigits(std::string_view word) {
  return !word.empty() && word.size() <= 4 &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Lower-cased words with plain numbers spelled out, so that "12" and
// "twelve" are the same words.
std::vector<std::string> spelledWords(std::string_view text) {
  std::vector<std::string> out;
  for (std::string& word : words(text)) {
    if (allDigits(word)) {
      // The spelled number is split again because it may hold more than one word, and each must be
      // compared on its own.
      for (std::string& part : words(numberInWords(std::stoi(word)))) out.push_back(std::move(part));
    } else {
      out.push_back(std::move(word));
    }
  }
  return out;
}

// What a word is compared by: its stem, but a stop word stays itself, so
// that "ass" (stem "as") does not meet the "as" of another text.
std::string matchKey(const std::string& word) { return isStopWord(word) ? "#" + word : stem(word); }

std::vector<std::string> stems(const std::vector<std::string>& list) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const std::string& word : list) out.push_back(matchKey(word));
  return out;
}

std::set<std::string> stemSet(const std::vector<std::string>& list) {
  std::set<std::string> out;
  for (const std::string& word : list) out.insert(matchKey(word));
  return out;
}

// The words an option is recognised by: its key words, or all its words
// when it has none ("AM", "What they do").
std::vector<std::string> answerWords(std::string_view text) {
  std::vector<std::string> key = keyWords(text);
  return key.empty() ? spelledWords(text) : key;
}

// Blank slots are not wrong options. The texts are compared instead of using correctPosition,
// which is 0 when the answer did not match exactly one option.
bool isWrongOption(const Record& r, std::size_t i) {
  return !removeSpaces(r.options[i]).empty() && !answersMatch(r.options[i], r.correct);
}

// Looks for the needle as an unbroken run of whole words. An empty needle is refused first,
// because std::search would find it in any list.
bool contains(const std::vector<std::string>& haystack, const std::vector<std::string>& needle) {
  if (needle.empty() || needle.size() > haystack.size()) return false;
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// Words that tie any two questions of a book together and so tell nothing.
const std::set<std::string>& everywhereStems() {
  static const std::set<std::string> stems = [] {
    std::set<std::string> out;
    for (const char* word : {"god", "lord", "jesus", "christ", "king", "israel", "people", "man", "son", "day",
                             "many", "go", "come", "came", "went"}) {
      out.insert(stem(word));
    }
    return out;
  }();
  return stems;
}

bool isSpeechWord(std::string_view word) {
  static const std::unordered_set<std::string_view> verbs{
      "says",     "said",   "saith",   "writes",   "wrote",     "tells",    "told",    "teaches", "taught",
      "asks",     "asked",  "answers", "answered", "replied",   "promises", "promised", "commands",
      "commanded", "sings", "sang",    "prays",    "prayed",    "cried",    "warns",   "warned",  "declares",
      "declared"};
  return verbs.contains(word);
}

bool isNegation(std::string_view word) {
  static const std::unordered_set<std::string_view> negations{"not",  "never",   "no",     "nor",   "neither",
                                                               "none", "nothing", "nobody", "cannot"};
  // Contractions such as "don't" are caught by their ending.
  return negations.contains(word) || (word.size() > 3 && word.substr(word.size() - 3) == "n't");
}

// The word "one" is not in the set, so "one man" claims no number, while the figure "1" does count
// here.
bool isNumberWord(std::string_view word) {
  static const std::unordered_set<std::string_view> numbers{
      "two",      "three",     "four",     "five",      "six",       "seven",    "eight",    "nine",
      "ten",      "eleven",    "twelve",   "thirteen",  "fourteen",  "fifteen",  "sixteen",  "seventeen",
      "eighteen", "nineteen",  "twenty",   "thirty",    "forty",     "fifty",    "sixty",    "seventy",
      "eighty",   "ninety",    "hundred",  "hundreds",  "thousand",  "thousands"};
  if (numbers.contains(word)) return true;
  if (word.size() >= 5 && word.substr(word.size() - 5) == "score") return true;  // threescore, fourscore
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// True when the statement holds a number word, or figures that are not part
// of a reference: "1 Corinthians", "Psalm 121" or "Genesis 30" name a
// place in the Bible and claim nothing.
bool claimsANumber(std::string_view statement) {
  struct Token {
    std::string word;  // lower-cased
    bool capital = false;
  };
  // The statement is split here by hand because the test below needs to know which words began
  // with a capital.
  std::vector<Token> tokens;
  std::size_t pos = 0;
  bool inWord = false;
  while (pos < statement.size()) {
    const char32_t c = nextCodePoint(statement, pos);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (letter) {
      if (!inWord) tokens.push_back({std::string(), c >= 'A' && c <= 'Z'});
      tokens.back().word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    } else if (inWord && (c == '\'' || c == 0x2019)) {
      // The continue leaves inWord set, so "David's" stays one token and the "s" does not start
      // another.
      tokens.back().word += '\'';
      continue;
    }
    inWord = letter;
  }
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& w = tokens[i].word;
    if (!isNumberWord(w)) continue;
    // Figures next to a capitalised word are taken for a reference: "Psalm 121" is passed over,
    // but "He chose 12 men" counts. Spelled numbers get no such exemption, so "Twelve" beside a
    // name still counts.
    const bool figures = std::isdigit(static_cast<unsigned char>(w.front())) != 0;
    const bool besideName =
        (i > 0 && tokens[i - 1].capital) || (i + 1 < tokens.size() && tokens[i + 1].capital);
    if (!figures || !besideName) return true;
  }
  return false;
}

// Length of the longest common subsequence of two word lists.
std::size_t commonSubsequence(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // Two rows are enough, since a cell depends on the row before and on its left neighbour. Slot 0
  // stays 0 in both as the empty prefix. For {a, b, c} against {a, c} the result is 2.
  std::vector<std::size_t> previous(b.size() + 1, 0), current(b.size() + 1, 0);
  for (const std::string& x : a) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      current[j + 1] = x == b[j] ? previous[j] + 1 : std::max(previous[j + 1], current[j]);
    }
    // After the swap the finished row is in previous, which is why the result is read from there.
    // The stale row in current is overwritten from slot 1 on.
    std::swap(previous, current);
  }
  return previous[b.size()];
}

// Code points, spaces at the ends dropped and runs of spaces counted once.
std::size_t visibleLength(std::string_view text) {
  std::size_t length = 0, pendingSpaces = 0, pos = 0;
  bool started = false;
  while (pos < text.size()) {
    if (isMatchSpace(nextCodePoint(text, pos))) {
      // A space is held back until another visible character follows, so trailing spaces are not
      // counted. "  a  b " gives 1 for "a", then 2 for the held space and "b", 3 in all.
      if (started) pendingSpaces = 1;
    } else {
      length += pendingSpaces + 1;
      pendingSpaces = 0;
      started = true;
    }
  }
  return length;
}

// Beyond ASCII this takes the accented Latin letters and leaves out the multiplication and
// division signs that sit among them.
bool isLetterOrDigit(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// True when a word of the text begins with a capital letter.
bool hasCapitalisedWord(std::string_view text) {
  bool inWord = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = nextCodePoint(text, pos);
    if (!inWord && c >= 'A' && c <= 'Z') return true;
    // An apostrophe inside a word keeps it open, so a capital after it does not count as the start
    // of a new word.
    inWord = isLetterOrDigit(c) || (inWord && (c == '\'' || c == 0x2019));
  }
  return false;
}

}  // namespace

std::vector<OwnTitleGiveaway> ownTitleGiveaways(const std::vector<Record>& records) {
  std::vector<OwnTitleGiveaway> out;
  for (std::size_t index = 0; index < records.size(); ++index) {
    const Record& r = records[index];
    if (r.type != "MC" || removeSpaces(r.correct).empty()) continue;
    const std::set<std::string> title = stemSet(spelledWords(r.title));
    std::vector<std::string> echoed;
    for (const std::string& word : answerWords(r.correct)) {
      // The comparison uses the key, but the word itself is kept for the message.
      if (title.contains(matchKey(word))) echoed.push_back(word);
    }
    if (echoed.empty()) continue;
    bool wrongEchoes = false;
    for (std::size_t i = 0; i < 4 && !wrongEchoes; ++i) {
      if (!isWrongOption(r, i)) continue;
      for (const std::string& word : answerWords(r.options[i])) {
        // One wrong option with a word in the title is enough to clear the record, because the
        // echo then no longer points at a single option.
        if (title.contains(matchKey(word))) wrongEchoes = true;
      }
    }
    if (!wrongEchoes) out.push_back({index, std::move(echoed)});
  }
  return out;
}

// Works in two passes: keys are prepared once per record and the records grouped by book, then
// ordered pairs within a book are compared. Both (i, j) and (j, i) are tried, since either title
// may give away the other's answer.
std::vector<SiblingLeak> siblingLeaks(const std::vector<Record>& records, std::size_t checked) {
  struct Prepared {
    std::vector<std::string> titleWords;  // stems, in order
    std::set<std::string> titleKeys;      // stems of the key words
    std::vector<std::string> answer;      // stems, in order, leading article dropped
    std::set<std::string> context;        // telling stems of the title, the answer's left out
  };
  std::vector<Prepared> prepared(records.size());
  std::map<std::size_t, std::vector<std::size_t>> byBook;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    // A record without a book joins no group and so takes part in no pair.
    if (!r.book) continue;
    byBook[bookIndex(*r.book)].push_back(i);
    Prepared& p = prepared[i];
    p.titleWords = stems(spelledWords(r.title));
    p.titleKeys = stemSet(keyWords(r.title));
    // The title keys are already filled in at this point, because the title of a TF record can
    // leak an MC answer. An answer left empty here is skipped as a leak target in the second pass.
    if (r.type != "MC" || keyWords(r.correct).empty()) continue;
    p.answer = stems(spelledWords(r.correct));
    // The entries carry the "#" that matchKey puts before stop words; without it they would not
    // match. An answer made up of nothing but these words ends up empty and is skipped.
    static const std::set<std::string> kLeading{"#a", "#an", "#the", "#his", "#her", "#their", "#my", "#our", "#thy"};
    while (!p.answer.empty() && kLeading.contains(p.answer.front())) p.answer.erase(p.answer.begin());
    const std::set<std::string> answerKeys = stemSet(keyWords(r.correct));
    for (const std::string& key : p.titleKeys) {
      if (!answerKeys.contains(key) && !everywhereStems().contains(key)) p.context.insert(key);
    }
  }

  std::vector<SiblingLeak> out;
  for (const auto& [book, members] : byBook) {
    for (const std::size_t i : members) {
      const Prepared& p = prepared[i];
      if (p.answer.empty()) continue;
      for (const std::size_t j : members) {
        // Pairs lying wholly at or beyond `checked` are left out, so a caller can append other
        // files' records for comparison without getting findings between them.
        if (i == j || (i >= checked && j >= checked)) continue;
        // Chapters 17 and 18 are compared, 17 and 19 are not.
        if (std::abs(records[i].chapter - records[j].chapter) > 1) continue;
        const Prepared& q = prepared[j];
        if (!contains(q.titleWords, p.answer)) continue;
        std::vector<std::string> shared;
        // set_intersection needs both ranges sorted, which std::set guarantees. The shared entries
        // are stems, not the words as written.
        std::set_intersection(p.context.begin(), p.context.end(), q.titleKeys.begin(), q.titleKeys.end(),
                              std::back_inserter(shared));
        if (!shared.empty()) out.push_back({i, j, std::move(shared)});
      }
    }
  }
  // The pairs were found book by book; sorting puts them back into record order.
  std::sort(out.begin(), out.end(),
            [](const SiblingLeak& a, const SiblingLeak& b) { return std::tie(a.record, a.sibling) < std::tie(b.record, b.sibling); });
  return out;
}

std::string_view framingName(Framing framing) {
  switch (framing) {
    case Framing::Says: return "says";
    case Framing::Quote: return "quote";
    case Framing::Negated: return "negated";
    case Framing::Number: return "number";
    case Framing::Plain: return "plain";
  }
  return "?";
}

std::vector<Framing> framingsOf(std::string_view statement, std::string_view verse) {
  const std::vector<std::string> all = words(statement);
  std::vector<Framing> out;

  // "Isaiah says ...", "When Jesus said ...": a speech word among the first six.
  std::size_t bodyStart = 0;
  for (std::size_t i = 0; i < all.size() && i < 6; ++i) {
    if (isSpeechWord(all[i])) {
      out.push_back(Framing::Says);
      // In "Jesus said follow me" the speech word has index 1, so the body starts at index 2 and
      // the framing does not dilute the match with the verse.
      bodyStart = i + 1;
      break;
    }
  }

  // What is claimed, the framing words left out, against the verse.
  std::vector<std::string> body;
  for (std::size_t i = bodyStart; i < all.size(); ++i) {
    if (allDigits(all[i])) {
      for (std::string& part : words(numberInWords(std::stoi(all[i])))) body.push_back(matchKey(part));
    } else {
      body.push_back(matchKey(all[i]));
    }
  }
  // Bodies under four words are too short to tell a quotation from chance. With five words at
  // least four must appear in the verse in the same order, with ten at least eight.
  if (body.size() >= 4) {
    const std::vector<std::string> verseWords = stems(spelledWords(verse));
    if (static_cast<double>(commonSubsequence(body, verseWords)) >= 0.8 * static_cast<double>(body.size())) {
      out.push_back(Framing::Quote);
    }
  }

  if (std::any_of(all.begin(), all.end(), [](const std::string& w) { return isNegation(w); })) {
    out.push_back(Framing::Negated);
  }
  if (claimsANumber(statement)) out.push_back(Framing::Number);
  if (out.empty()) out.push_back(Framing::Plain);
  return out;
}

bool correctIsLongest(const Record& r) {
  // Position 0 means the answer is not tied to one option, so there is no length to compare.
  if (r.correctPosition < 1) return false;
  const std::size_t correct = static_cast<std::size_t>(r.correctPosition - 1);
  const std::size_t length = visibleLength(r.options[correct]);
  for (std::size_t i = 0; i < 4; ++i) {
    // A tie is enough to say no: the correct option must be strictly longer.
    if (i != correct && visibleLength(r.options[i]) >= length) return false;
  }
  return true;
}

int capitalOddOneOut(const Record& r) {
  std::array<bool, 4> capital{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    capital[i] = hasCapitalisedWord(r.options[i]);
    if (capital[i]) ++count;
  }
  if (count != 1 && count != 3) return -1;
  // The flag value that the odd option carries. With capitals in options 0, 1 and 3 the count is
  // 3, odd is false, and index 2 is returned.
  const bool odd = count == 1;
  for (std::size_t i = 0; i < 4; ++i) {
    if (capital[i] == odd) return static_cast<int>(i);
  }
  return -1;
}

Figures measure(const std::vector<Record>& records) {
  Figures figures;
  for (const Record& r : records) {
    // Framings need the verse to compare with, and skipping here keeps all totals on the same set
    // of resolved records.
    if (!r.kjvText) continue;
    if (r.type == "TF") {
      const bool isTrue = r.correct == "True";
      // A statement may have several framings and is then counted under each, so these totals can
      // add up to more than the number of TF records.
      for (const Framing framing : framingsOf(r.title, *r.kjvText)) {
        Share& share = figures.trueByFraming[static_cast<std::size_t>(framing)];
        ++share.total;
        if (isTrue) ++share.hits;
      }
    } else if (r.type == "MC" && r.correctPosition > 0) {
      ++figures.longest.total;
      if (correctIsLongest(r)) ++figures.longest.hits;
      const int odd = capitalOddOneOut(r);
      // The total grows just for records that have an odd one out, so this share has a smaller
      // base than the one for length.
      if (odd >= 0) {
        ++figures.capitalOdd.total;
        // odd counts from 0 and correctPosition from 1.
        if (odd + 1 == r.correctPosition) ++figures.capitalOdd.hits;
      }
    }
  }
  return figures;
}

}  // namespace vi::bank
