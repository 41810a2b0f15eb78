// The King James text, read from Debian's `bible` program (package bible-kjv),
// and the references that point into it.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace vi::bank {

enum class Testament { Old, New };

struct Book {
  std::string_view name;    // the standard English name used in the bank
  std::string_view abbrev;  // what `bible` accepts and prints for this book
  Testament testament;
};

// The 66 books in canonical order.
const std::array<Book, 66>& books();

// Exact standard name -> book, or nullptr.
const Book* findBook(std::string_view name);

// Index of a book in books().
std::size_t bookIndex(const Book& book);

struct Reference {
  const Book* book = nullptr;
  int chapter = 0;
  int verse = 0;

  std::string text() const;  // "Book C:V"
  auto key() const { return std::make_tuple(bookIndex(*book), chapter, verse); }
};

enum class RefError { None, Form, UnknownBook };

struct ParsedRef {
  std::optional<Reference> ref;
  RefError error = RefError::None;
  std::string bookText;  // the book part as written, for messages
};

// Parses "Book C:V": the exact standard book name, one space, chapter and
// verse as decimal numbers without leading zeros.
ParsedRef parseReference(std::string_view text);

// Where the `bible` program and its data live.
struct KjvProgram {
  std::string program = "/usr/bin/bible";
  std::string dataDir = "/usr/lib";
};

// Runs a program with an argument vector (no shell), stdin from /dev/null,
// and returns what it wrote to stdout. Throws std::runtime_error when it
// cannot be started or exits with a non-zero status.
std::string runProgram(const std::vector<std::string>& argv);

// Asks `bible` for the verses of one of its own references, such as "SSol2:1",
// with pretty-printing off; returns its raw output.
std::string queryBible(const KjvProgram& program, std::string_view bibleRef);

class Kjv {
 public:
  // Reads the whole text with one run of the program. Throws
  // std::runtime_error when the program fails or prints something unexpected.
  static Kjv load(const KjvProgram& program = {});

  // Parses output of `bible -f` (one "AbbrC:V text" line per verse).
  // Throws std::runtime_error on a line it does not understand.
  static Kjv parse(std::string_view output);

  // The verse text, exactly as the program prints it apart from trailing
  // spaces, or nullptr when the reference is not in the text.
  const std::string* find(const Reference& ref) const;

  std::size_t size() const { return verses_.size(); }
  // Number of chapters of a book, and of verses of a chapter (0 if none).
  int chapters(const Book& book) const;
  int verses(const Book& book, int chapter) const;

 private:
  std::map<std::tuple<std::size_t, int, int>, std::string> verses_;
  std::map<std::pair<std::size_t, int>, int> chapterSizes_;
};

// The verse as stored in the bank: the KJV text, HTML-escaped.
std::string bankVerse(const std::string& kjvText);

}  // namespace vi::bank
