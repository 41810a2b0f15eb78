/*
 * Answers a loosely written query with verse lines taken from the KJV text. lookup splits the
 * trimmed query at its last space, lets guessBook turn the left part into a book, and reads the
 * right part as a chapter, a verse or a range of verses. Bad input is not thrown but described in
 * the result's error text, and then lines stays empty.
 */
#include "bank/Lookup.h"

#include <charconv>

#include "bank/Rules.h"

namespace vi::bank {

namespace {

std::string squash(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// Returns 0 for empty, negative, overflowing or partly numeric text such as "16a", so callers have
// a single value to test.
int number(std::string_view digits) {
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return (ec == std::errc() && end == digits.data() + digits.size() && value > 0) ? value : 0;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

}  // namespace

const Book* guessBook(std::string_view name, std::vector<const Book*>* candidates) {
  if (const Book* exact = findBook(name)) return exact;
  const std::string wanted = squash(name);
  if (wanted.empty()) return nullptr;
  std::vector<const Book*> prefixed;
  for (const Book& book : books()) {
    if (squash(book.name) == wanted) return &book;
    // Works both ways: "gen" is the start of Genesis, and a longer spelling such as "psalmsof"
    // begins with a full name.
    if (squash(book.name).starts_with(wanted) || (wanted.size() >= 3 && wanted.starts_with(squash(book.name)))) {
      prefixed.push_back(&book);
    }
  }
  // One or two letters are not enough to pick a book, even with a single hit; the hit is then
  // offered as a candidate.
  if (prefixed.size() == 1 && wanted.size() >= 3) return prefixed.front();
  if (candidates) *candidates = prefixed;
  return nullptr;
}

LookupResult lookup(std::string_view query, const Kjv& kjv) {
  LookupResult result;
  query = trim(query);
  // The last space is the split because book names hold spaces: "1 Samuel 17:49" gives "1 Samuel"
  // and "17:49".
  const std::size_t space = query.rfind(' ');
  if (space == std::string_view::npos) {
    result.error = "write a reference as \"Book Chapter:Verse\", e.g. \"1 Samuel 17:49\"";
    return result;
  }
  const std::string_view bookPart = trim(query.substr(0, space));
  const std::string_view place = query.substr(space + 1);

  std::vector<const Book*> candidates;
  const Book* book = guessBook(bookPart, &candidates);
  if (!book) {
    result.error = "no book \"" + std::string(bookPart) + "\"";
    if (!candidates.empty()) {
      result.error += "; did you mean";
      for (std::size_t i = 0; i < candidates.size(); ++i) {
        result.error += (i == 0 ? " " : ", ") + std::string(candidates[i]->name);
      }
      result.error += "?";
    }
    return result;
  }
  result.book = book;

  const std::size_t colon = place.find(':');
  // Without a colon substr takes the whole part, so "23" is read as a chapter.
  const int chapter = number(place.substr(0, colon));
  int first = 1;
  int last = kjv.verses(*book, chapter);
  if (colon != std::string_view::npos) {
    const std::string_view verses = place.substr(colon + 1);
    const std::size_t dash = verses.find('-');
    first = number(verses.substr(0, dash));
    last = dash == std::string_view::npos ? first : number(verses.substr(dash + 1));
  }
  if (chapter == 0 || first == 0 || last < first) {
    result.error = "cannot read \"" + std::string(place) + "\" as Chapter:Verse, Chapter:Verse-Verse or Chapter";
    return result;
  }
  for (int verse = first; verse <= last; ++verse) {
    const Reference ref{book, chapter, verse};
    const std::string* text = kjv.find(ref);
    if (!text) {
      // A range that runs past the end of the chapter keeps the verses already found; an error is
      // set when the first one is missing.
      if (result.lines.empty()) result.error = ref.text() + " is not in the KJV (" + whyNotInKjv(ref, kjv) + ")";
      break;
    }
    result.lines.push_back(ref.text() + " " + *text);
  }
  return result;
}

}  // namespace vi::bank
