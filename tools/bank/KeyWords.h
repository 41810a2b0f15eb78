// A rough check that a question's answer is really found in its verse: the
// answer's key words (or, for true-or-false questions, the question's) are
// looked up among the verse's words. It only picks records for a person to
// review; it decides nothing on its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vi::bank {

// Lower-cased words of a text in order, repeats and stop words kept; an
// apostrophe inside a word stays ("solomon's").
std::vector<std::string> words(std::string_view text);

// Lower-cased words of a text with stop words dropped and plain numbers
// spelled out ("40" -> "forty"), in order, without repeats.
std::vector<std::string> keyWords(std::string_view text);

// Folds plural, possessive, -ed, -ing and -eth forms onto one stem so that
// "loveth", "loved" and "love" compare equal. Expects a lower-cased word.
std::string stem(std::string_view word);

bool isStopWord(std::string_view lowerWord);

// 0..9999 in words much as the KJV writes them ("nine hundred and sixty and
// nine", "an hundred and twenty").
std::string numberInWords(int value);

struct KeyWordResult {
  std::vector<std::string> words;    // the key words looked for
  std::vector<std::string> missing;  // those not found in the verse
  bool flagged = false;
};

// The text with its glosses in parentheses left out: "Esaias (Isaiah)" ->
// "Esaias ".
std::string withoutGlosses(std::string_view text);

// For "MC" the correct answer's key words must all be in the verse; for "TF"
// at least half of the question's key words must be. A gloss in
// parentheses, such as the modern form of a KJV name, is not looked for.
KeyWordResult checkKeyWords(std::string_view type, std::string_view title, std::string_view correct,
                            std::string_view verse);

}  // namespace vi::bank
