/*
 * Judges whether the words of an answer or a statement occur in a verse. Text is split into
 * lower-cased words, stop words are dropped, short numbers are spelled out and what remains is
 * compared by stem. Both sides go through the same steps, so a stem need not be a real word; it
 * only has to come out the same for related forms.
 */
#include "bank/KeyWords.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_set>

#include "bank/Text.h"

namespace vi::bank {

namespace {

// The set holds views of string literals, which live as long as the program. Entries must be
// written as rawWords yields them: lower case, with a plain apostrophe as in "one's".
const std::unordered_set<std::string_view>& stopWords() {
  static const std::unordered_set<std::string_view> words{
      "a", "about", "after", "again", "against", "all", "also", "am", "an", "and", "any", "are", "art",
      "as", "at", "be", "because", "been", "before", "being", "both", "but", "by", "can", "could",
      "did", "didst", "do", "does", "doth", "each", "even", "every", "for", "from", "had", "hadst",
      "has", "hast", "hath", "have", "he", "her", "hers", "him", "himself", "his", "how", "i", "if",
      "in", "into", "is", "it", "its", "itself", "let", "may", "me", "might", "mine", "more", "most",
      "must", "my", "myself", "no", "nor", "not", "now", "o", "of", "off", "oh", "on", "one's", "only",
      "or", "other", "our", "ours", "out", "over", "own", "same", "shall", "shalt", "she", "should",
      "so", "some", "such", "than", "that", "the", "thee", "their", "theirs", "them", "themselves",
      "then", "there", "these", "they", "thine", "this", "those", "thou", "through", "thy", "thyself",
      "to", "too", "unto", "up", "upon", "us", "very", "was", "wast", "we", "were", "wert", "what",
      "when", "where", "which", "while", "who", "whom", "whose", "why", "will", "wilt", "with",
      "would", "ye", "yet", "you", "your", "yours", "yourself", "true", "false", "according",
      "bible", "verse", "said", "say", "says", "done", "name", "named", "called"};
  return words;
}

// 0xD7 and 0xF7 are the multiplication and division signs, which sit among the letters. The upper
// bound 0x24F keeps every accepted letter within the one-byte and two-byte branches of appendUtf8.
bool isWordChar(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  // Latin letters with marks; punctuation, spaces and symbols separate words.
  return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// Curly marks count too, and rawWords writes them all as a plain one, so both spellings of
// "Solomon's" give the same word.
bool isApostrophe(char32_t c) { return c == '\'' || c == 0x2019 || c == 0x2018; }

// Only A to Z are lower-cased here; an accented capital stays as it is and differs from its small
// form.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Lower-cased words; an apostrophe inside a word stays ("Solomon's").
std::vector<std::string> rawWords(std::string_view text) {
  std::vector<std::string> words;
  std::string current;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = nextCodePoint(text, pos);
    if (isWordChar(c)) {
      appendUtf8(current, c);
    } else if (isApostrophe(c) && !current.empty()) {
      // An apostrophe counts only once a word has begun, so an opening quotation mark is dropped.
      // A closing one gets in here and is trimmed after the loop.
      current += '\'';
    } else if (!current.empty()) {
      words.push_back(current);
      current.clear();
    }
  }
  if (!current.empty()) words.push_back(current);
  for (std::string& word : words) {
    while (!word.empty() && word.back() == '\'') word.pop_back();
  }
  std::erase_if(words, [](const std::string& w) { return w.empty(); });
  return words;
}

bool allDigits(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool endsWith(std::string_view word, std::string_view suffix) {
  return word.size() >= suffix.size() && word.substr(word.size() - suffix.size()) == suffix;
}

}  // namespace

std::vector<std::string> words(std::string_view text) { return rawWords(text); }

bool isStopWord(std::string_view lowerWord) { return stopWords().contains(lowerWord); }

// Takes off the thousands, then the hundreds, and joins a remainder with "and" if anything stands
// before it. 1120 gives "a thousand an hundred and twenty", with no "and" between thousand and
// hundred.
std::string numberInWords(int value) {
  static constexpr std::array<std::string_view, 20> kSmall{
      "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
      "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  static constexpr std::array<std::string_view, 10> kTens{
      "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
  // The upper limit also keeps value / 1000 a single digit, as the lookup in kSmall expects.
  if (value < 0 || value > 9999) return std::to_string(value);
  if (value < 20) return std::string(kSmall[static_cast<std::size_t>(value)]);
  std::string out;
  const auto append = [&](std::string_view part) {
    if (!out.empty()) out += ' ';
    out += part;
  };
  // The KJV counts "a thousand" and "an hundred".
  if (value >= 1000) {
    append(value / 1000 == 1 ? "a" : kSmall[static_cast<std::size_t>(value / 1000)]);
    append("thousand");
    value %= 1000;
  }
  if (value >= 100) {
    append(value / 100 == 1 ? "an" : kSmall[static_cast<std::size_t>(value / 100)]);
    append("hundred");
    value %= 100;
  }
  if (value >= 20) {
    if (!out.empty()) append("and");
    append(kTens[static_cast<std::size_t>(value / 10)]);
    if (value % 10 != 0) {
      append("and");
      append(kSmall[static_cast<std::size_t>(value % 10)]);
    }
  } else if (value > 0) {
    if (!out.empty()) append("and");
    append(kSmall[static_cast<std::size_t>(value)]);
  }
  return out;
}

// Removes at most one verb or plural ending and then evens out what is left. "loveth" and "loved"
// are cut to "lov", and "love" meets them there by losing its final "e".
std::string stem(std::string_view input) {
  std::string word(input);
  // The possessive goes first so that the steps below see the bare word: "children's" becomes
  // "children" and then "child".
  if (endsWith(word, "'s")) word.resize(word.size() - 2);
  std::erase(word, '\'');

  static const std::array<std::pair<std::string_view, std::string_view>, 10> kIrregular{{
      {"men", "man"}, {"women", "woman"}, {"children", "child"}, {"feet", "foot"}, {"teeth", "tooth"},
      {"oxen", "ox"}, {"geese", "goose"}, {"mice", "mouse"}, {"brethren", "brother"}, {"lice", "louse"}}};
  // The singular still runs through the rules below, as it would when it stands in the other text:
  // "geese" becomes "goose" and ends as "goos", just like "goose" itself.
  for (const auto& [plural, single] : kIrregular) {
    if (word == plural) word = single;
  }

  // The first fitting branch wins, so "ies" must come before "es": "cities" becomes "city" rather
  // than "citi". The length limits leave short words such as "red" and "king" whole.
  if (word.size() > 4 && endsWith(word, "ies")) {
    word.resize(word.size() - 3);
    word += 'y';
  } else if (word.size() > 4 && endsWith(word, "eth")) {
    word.resize(word.size() - 3);
  } else if (word.size() > 5 && endsWith(word, "ing")) {
    word.resize(word.size() - 3);
  } else if (word.size() > 4 && endsWith(word, "ed")) {
    word.resize(word.size() - 2);
  } else if (word.size() > 4 && endsWith(word, "es")) {
    word.resize(word.size() - 2);
  } else if (word.size() > 3 && endsWith(word, "s") && !endsWith(word, "ss")) {
    word.resize(word.size() - 1);
  }
  // Undoubles the last letter, so "running" is cut to "runn" and then "run". This must come before
  // the final "e" is dropped: "agree" goes to "agre" and "agr", where "agreed" also ends.
  if (word.size() > 2 && word[word.size() - 1] == word[word.size() - 2]) word.pop_back();
  if (word.size() > 3 && word.back() == 'e') word.pop_back();
  return word;
}

std::vector<std::string> keyWords(std::string_view text) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  const auto add = [&](const std::string& word) {
    if (isStopWord(word)) return;
    if (seen.insert(word).second) out.push_back(word);
  };
  for (const std::string& word : rawWords(text)) {
    // Four digits at most keep the value within the range of numberInWords. "120" adds "hundred"
    // and "twenty", as "an" and "and" are stop words; longer numbers are compared as digits.
    if (allDigits(word) && word.size() <= 4) {
      for (const std::string& part : rawWords(numberInWords(std::stoi(word)))) add(part);
    } else {
      add(word);
    }
  }
  return out;
}

// Depth counts nested parentheses. A closing one with no partner is kept as text, while an opening
// one that is never closed drops everything after it.
std::string withoutGlosses(std::string_view text) {
  std::string out;
  int depth = 0;
  for (const char ch : text) {
    if (ch == '(') ++depth;
    else if (ch == ')' && depth > 0) --depth;
    else if (depth == 0) out += ch;
  }
  return out;
}

KeyWordResult checkKeyWords(std::string_view type, std::string_view title, std::string_view correct,
                            std::string_view verse) {
  KeyWordResult result;
  result.words = keyWords(withoutGlosses(type == "TF" ? title : correct));
  std::set<std::string> verseStems;
  for (const std::string& word : keyWords(verse)) verseStems.insert(stem(word));
  for (const std::string& word : result.words) {
    // Words are compared by stem but reported in full, so messages stay readable.
    if (!verseStems.contains(stem(word))) result.missing.push_back(word);
  }
  if (type == "TF") {
    // Doubling avoids fractions: 2 missing of 4 passes, since 4 > 4 is false, while 3 of 5 is
    // flagged. A text with no key words is not flagged for either type.
    result.flagged = result.missing.size() * 2 > result.words.size();
  } else {
    result.flagged = !result.missing.empty();
  }
  return result;
}

}  // namespace vi::bank
