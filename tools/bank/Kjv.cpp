/*
 * Fetches the KJV text from an external program and answers lookups by book, chapter and verse.
 * Loading runs the program once for the whole range, then parses its output line by line into a
 * verse map and a table of the highest verse in each chapter. References in questions use full
 * book names, while the program's output uses abbreviations; both lead to the same rows of the
 * book table, and a row's position is the book's number in the map keys.
 */
#include "bank/Kjv.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "bank/Text.h"

// POSIX leaves it to the program to declare this; it hands the child the environment of this
// process.
extern char** environ;

namespace vi::bank {

namespace {

// The order matters: a book's position is part of the verse keys, and Kjv::load takes the first
// and last rows as the ends of its range. The abbreviations must be spelled as the program prints
// them, because findByAbbrev compares exactly.
constexpr std::array<Book, 66> kBooks{{
    {"Genesis", "Ge", Testament::Old},
    {"Exodus", "Exo", Testament::Old},
    {"Leviticus", "Lev", Testament::Old},
    {"Numbers", "Num", Testament::Old},
    {"Deuteronomy", "Deu", Testament::Old},
    {"Joshua", "Josh", Testament::Old},
    {"Judges", "Jdgs", Testament::Old},
    {"Ruth", "Ruth", Testament::Old},
    {"1 Samuel", "1Sm", Testament::Old},
    {"2 Samuel", "2Sm", Testament::Old},
    {"1 Kings", "1Ki", Testament::Old},
    {"2 Kings", "2Ki", Testament::Old},
    {"1 Chronicles", "1Chr", Testament::Old},
    {"2 Chronicles", "2Chr", Testament::Old},
    {"Ezra", "Ezra", Testament::Old},
    {"Nehemiah", "Neh", Testament::Old},
    {"Esther", "Est", Testament::Old},
    {"Job", "Job", Testament::Old},
    {"Psalms", "Psa", Testament::Old},
    {"Proverbs", "Prv", Testament::Old},
    {"Ecclesiastes", "Eccl", Testament::Old},
    {"Song of Solomon", "SSol", Testament::Old},
    {"Isaiah", "Isa", Testament::Old},
    {"Jeremiah", "Jer", Testament::Old},
    {"Lamentations", "Lam", Testament::Old},
    {"Ezekiel", "Eze", Testament::Old},
    {"Daniel", "Dan", Testament::Old},
    {"Hosea", "Hos", Testament::Old},
    {"Joel", "Joel", Testament::Old},
    {"Amos", "Amos", Testament::Old},
    {"Obadiah", "Obad", Testament::Old},
    {"Jonah", "Jonah", Testament::Old},
    {"Micah", "Mic", Testament::Old},
    {"Nahum", "Nahum", Testament::Old},
    {"Habakkuk", "Hab", Testament::Old},
    {"Zephaniah", "Zep", Testament::Old},
    {"Haggai", "Hag", Testament::Old},
    {"Zechariah", "Zec", Testament::Old},
    {"Malachi", "Mal", Testament::Old},
    {"Matthew", "Mat", Testament::New},
    {"Mark", "Mark", Testament::New},
    {"Luke", "Luke", Testament::New},
    {"John", "John", Testament::New},
    {"Acts", "Acts", Testament::New},
    {"Romans", "Rom", Testament::New},
    {"1 Corinthians", "1Cor", Testament::New},
    {"2 Corinthians", "2Cor", Testament::New},
    {"Galatians", "Gal", Testament::New},
    {"Ephesians", "Eph", Testament::New},
    {"Philippians", "Phi", Testament::New},
    {"Colossians", "Col", Testament::New},
    {"1 Thessalonians", "1Th", Testament::New},
    {"2 Thessalonians", "2Th", Testament::New},
    {"1 Timothy", "1Tim", Testament::New},
    {"2 Timothy", "2Tim", Testament::New},
    {"Titus", "Titus", Testament::New},
    {"Philemon", "Phmn", Testament::New},
    {"Hebrews", "Heb", Testament::New},
    {"James", "Jas", Testament::New},
    {"1 Peter", "1Pet", Testament::New},
    {"2 Peter", "2Pet", Testament::New},
    {"1 John", "1Jn", Testament::New},
    {"2 John", "2Jn", Testament::New},
    {"3 John", "3Jn", Testament::New},
    {"Jude", "Jude", Testament::New},
    {"Revelation", "Rev", Testament::New},
}};

// Refusing a leading zero keeps "3:07" from being a second spelling of 3:7. The limit of four
// characters rules out overflow.
std::optional<int> parsePositive(std::string_view digits) {
  if (digits.empty() || digits.front() == '0' || digits.size() > 4) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first character it cannot use, so comparing end is what rejects "12a".
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

const Book* findByAbbrev(std::string_view abbrev) {
  for (const Book& book : kBooks) {
    if (book.abbrev == abbrev) return &book;
  }
  return nullptr;
}

}  // namespace

const std::array<Book, 66>& books() { return kBooks; }

const Book* findBook(std::string_view name) {
  for (const Book& book : kBooks) {
    if (book.name == name) return &book;
  }
  return nullptr;
}

// Computed from the address, so the argument must be a row of kBooks itself, as findBook returns
// it. A copied Book would give a meaningless index.
std::size_t bookIndex(const Book& book) { return static_cast<std::size_t>(&book - kBooks.data()); }

// Needs a book that is set, unlike Kjv::find, which accepts a null one.
std::string Reference::text() const {
  return std::string(book->name) + " " + std::to_string(chapter) + ":" + std::to_string(verse);
}

// Works from the right because book names may hold spaces and digits: "1 Samuel 3:4" splits at the
// last colon and at the last space before it, giving "1 Samuel", 3 and 4.
ParsedRef parseReference(std::string_view text) {
  ParsedRef result;
  const std::size_t colon = text.rfind(':');
  const std::size_t space = text.rfind(' ', colon == std::string_view::npos ? text.npos : colon);
  if (colon == std::string_view::npos || space == std::string_view::npos || space == 0 ||
      space > colon) {
    result.error = RefError::Form;
    return result;
  }
  // Set before the numbers are checked, so the book text is in the result even when the chapter or
  // verse is bad.
  result.bookText = std::string(text.substr(0, space));
  const auto chapter = parsePositive(text.substr(space + 1, colon - space - 1));
  const auto verse = parsePositive(text.substr(colon + 1));
  if (!chapter || !verse) {
    result.error = RefError::Form;
    return result;
  }
  const Book* book = findBook(result.bookText);
  if (!book) {
    result.error = RefError::UnknownBook;
    return result;
  }
  result.ref = Reference{book, *chapter, *verse};
  return result;
}

// Starts the program without a shell, so arguments arrive exactly as given and need no quoting.
// PATH is not searched, so argv[0] must be a path. Only standard output is collected; error output
// goes where this process sends its own.
std::string runProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) throw std::runtime_error("runProgram: no program given");
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error(std::string("pipe failed: ") + std::strerror(errno));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The child carries out these actions in the order they were added, so the write end must be
  // copied to standard output before both pipe descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // posix_spawn wants non-const pointers but does not change the strings. They belong to argv,
  // which outlives the call, and the list must end with a null pointer.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  const int spawnError = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its write end, or the read loop would never see the end of the
  // output.
  close(pipeFds[1]);
  if (spawnError != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("cannot run " + argv[0] + ": " + std::strerror(spawnError));
  }

  std::string output;
  char buffer[65536];
  // The output is drained before waiting for the child. In the other order, a child that fills the
  // pipe would block on writing while waitpid waited for it to end.
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      break;
    }
  }
  close(pipeFds[0]);

  int status = 0;
  // A signal can interrupt the wait, which is then tried again; the call also releases the ended
  // child's process entry.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed for " + argv[0]);
  }
  // A child ended by a signal has no exit status and is reported as -1.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(argv[0] + " failed (exit status " +
                             std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
  }
  return output;
}

std::string queryBible(const KjvProgram& program, std::string_view bibleRef) {
  return runProgram({program.program, "-p", program.dataDir, "-f", std::string(bibleRef)});
}

Kjv Kjv::load(const KjvProgram& program) {
  const std::string first = std::string(kBooks.front().abbrev) + "1:1";
  const std::string last = std::string(kBooks.back().abbrev) + "22:21";
  Kjv kjv = parse(queryBible(program, first + "-" + last));
  // parse cannot tell that output was cut short, since it accepts any number of lines; this lower
  // bound catches it.
  if (kjv.size() < 31000) {
    throw std::runtime_error("the KJV text from " + program.program + " holds only " +
                             std::to_string(kjv.size()) + " verses");
  }
  return kjv;
}

// Expects one verse to a line, with the reference up to the first space and the text after it. A
// last line without a line break is read too, and empty output gives an empty Kjv.
Kjv Kjv::parse(std::string_view output) {
  Kjv kjv;
  std::size_t lineNo = 0;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    // Blank lines are skipped but already counted, so line numbers in messages match the output.
    if (line.empty()) continue;

    const auto fail = [&](const char* what) {
      throw std::runtime_error("KJV output line " + std::to_string(lineNo) + ": " + what + ": " +
                               clip(line, 40));
    };
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) fail("no verse text");
    const std::string_view ref = line.substr(0, space);
    const std::size_t colon = ref.find(':');
    if (colon == std::string_view::npos) fail("no colon in reference");
    // The abbreviation may start with a digit ("1Sm"); the chapter is the run
    // of digits just before the colon.
    std::size_t chapterStart = colon;
    while (chapterStart > 1 && ref[chapterStart - 1] >= '0' && ref[chapterStart - 1] <= '9') --chapterStart;
    // For "1Sm3:4" the scan stops at index 3, which leaves "1Sm" as the book and "3" as the
    // chapter.
    const Book* book = findByAbbrev(ref.substr(0, chapterStart));
    const auto chapter = parsePositive(ref.substr(chapterStart, colon - chapterStart));
    const auto verse = parsePositive(ref.substr(colon + 1));
    // fail throws, so the code below may rely on book, chapter and verse being set.
    if (!book) fail("unknown book abbreviation");
    if (!chapter || !verse) fail("bad chapter or verse");

    std::string_view text = line.substr(space + 1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
    const std::size_t index = bookIndex(*book);
    // A verse that comes twice keeps the later text.
    kjv.verses_[{index, *chapter, *verse}] = std::string(text);
    int& chapterSize = kjv.chapterSizes_[{index, *chapter}];
    // This is the highest verse number met, not a count of lines, so the order of the lines does
    // not matter.
    chapterSize = std::max(chapterSize, *verse);
  }
  return kjv;
}

// The result points into this object and must not be used after it is gone. Null means that the
// reference has no book or that the verse does not exist.
const std::string* Kjv::find(const Reference& ref) const {
  if (!ref.book) return nullptr;
  const auto it = verses_.find(ref.key());
  return it == verses_.end() ? nullptr : &it->second;
}

int Kjv::chapters(const Book& book) const {
  int count = 0;
  const std::size_t index = bookIndex(book);
  // Relies on keys sorted by book and then chapter: the search from chapter 0 lands on the book's
  // first chapter, and the walk ends at the next book. A book without verses gives 0.
  for (auto it = chapterSizes_.lower_bound({index, 0}); it != chapterSizes_.end() && it->first.first == index; ++it) {
    count = std::max(count, it->first.second);
  }
  return count;
}

int Kjv::verses(const Book& book, int chapter) const {
  const auto it = chapterSizes_.find({bookIndex(book), chapter});
  // A chapter that does not exist has 0 verses, so a caller can tell it from a real one.
  return it == chapterSizes_.end() ? 0 : it->second;
}

// Kjv holds verses unescaped, so the bank's form differs from what Kjv::find returns wherever
// escaping changes a character.
std::string bankVerse(const std::string& kjvText) { return escapeHtml(kjvText); }

}  // namespace vi::bank
