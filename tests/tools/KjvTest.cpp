/*
 * Tests the Bible text that the bank tools take their verses from: loading it through an outside
 * program, parsing that program's output, and turning written references into lookups. Tests of
 * the full text share the copy that kjv() loads once, while the parsing tests make tiny texts of
 * their own. One test also asks the program directly and compares its answers with the loaded
 * text.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "BankFixtures.h"
#include "bank/Kjv.h"

namespace vi::bank {
namespace {

using testing::kjv;

// The total together with the first and last verse catches a load that was cut short as well as
// one that lost lines in between.
TEST(Kjv, HoldsTheWholeTextOnce) {
  EXPECT_EQ(kjv().size(), 31102u);
  const Reference first{findBook("Genesis"), 1, 1};
  const Reference last{findBook("Revelation"), 22, 21};
  ASSERT_NE(kjv().find(first), nullptr);
  ASSERT_NE(kjv().find(last), nullptr);
  EXPECT_EQ(*kjv().find(first), "In the beginning God created the heaven and the earth.");
  EXPECT_EQ(*kjv().find(last), "The grace of our Lord Jesus Christ be with you all. Amen.");
}

TEST(Kjv, KeepsTheProgramsTextButNotItsTrailingSpace) {
  // Mark 10:19 is printed with a trailing space; Joshua 7:2 holds a double space.
  const std::string* mark = kjv().find({findBook("Mark"), 10, 19});
  ASSERT_NE(mark, nullptr);
  // Fails if even one space is left after the final full stop.
  EXPECT_TRUE(mark->ends_with("Honour thy father and mother."));
  const std::string* joshua = kjv().find({findBook("Joshua"), 7, 2});
  ASSERT_NE(joshua, nullptr);
  // Spaces inside a verse have to survive, so parsing must not collapse them while it trims the
  // end.
  EXPECT_NE(joshua->find("country.  And the men"), std::string::npos);
}

TEST(Kjv, DoesNotCoerceReferencesOutsideTheText) {
  // The program itself would show Psalms 1:6 for "Ps1:87"; the map must not.
  EXPECT_EQ(kjv().find({findBook("Psalms"), 1, 87}), nullptr);
  // A chapter past the end gives null just as a verse past the end does; Jude, below, has a single
  // chapter.
  EXPECT_EQ(kjv().find({findBook("Psalms"), 151, 1}), nullptr);
  EXPECT_EQ(kjv().find({findBook("Jude"), 2, 1}), nullptr);
  EXPECT_EQ(kjv().chapters(*findBook("Psalms")), 150);
  EXPECT_EQ(kjv().verses(*findBook("Psalms"), 117), 2);
  EXPECT_EQ(kjv().chapters(*findBook("Obadiah")), 1);
}

// Every standard name maps to an abbreviation the program understands: asked
// for chapter 1 verse 1 of it alone, the program answers with that book.
TEST(Kjv, EveryBookNameResolvesInTheProgram) {
  ASSERT_EQ(books().size(), 66u);
  std::size_t oldBooks = 0;
  for (const Book& book : books()) {
    SCOPED_TRACE(std::string(book.name));
    if (book.testament == Testament::Old) ++oldBooks;
    // Compares addresses: findBook() has to return the very element of books(), not an equal copy.
    EXPECT_EQ(findBook(book.name), &book);
    const std::string out = queryBible({}, std::string(book.abbrev) + "1:1");
    const std::string expectedStart = std::string(book.abbrev) + "1:1 ";
    // Has to hold before the substr() below, which throws when the output is shorter than the
    // prefix.
    ASSERT_TRUE(out.starts_with(expectedStart)) << out;
    const std::string* text = kjv().find({&book, 1, 1});
    ASSERT_NE(text, nullptr);
    // Compares only as many characters as the loaded verse has, because the program's output can
    // go on with a trailing space or a line end.
    EXPECT_EQ(out.substr(expectedStart.size(), text->size()), *text);
    EXPECT_GT(kjv().chapters(book), 0);
  }
  EXPECT_EQ(oldBooks, 39u);
  EXPECT_EQ(kjv().find({findBook("Song of Solomon"), 2, 1})->substr(0, 23), "I am the rose of Sharon");
}

// The two errors are kept apart: "Psalm 23:1" is well formed but names no known book, while
// "Genesis 01:1" names a book and fails on the leading zero. Names must match exactly, in letter
// case and in spacing.
TEST(Kjv, ParsesReferences) {
  struct Case {
    const char* text;
    RefError error;
    const char* book;
    int chapter, verse;
  };
  const Case cases[] = {
      {"Genesis 1:1", RefError::None, "Genesis", 1, 1},
      {"1 Samuel 17:49", RefError::None, "1 Samuel", 17, 49},
      {"Song of Solomon 2:1", RefError::None, "Song of Solomon", 2, 1},
      {"3 John 1:14", RefError::None, "3 John", 1, 14},
      {"Psalm 23:1", RefError::UnknownBook, nullptr, 0, 0},
      {"genesis 1:1", RefError::UnknownBook, nullptr, 0, 0},
      {"Song of Songs 2:1", RefError::UnknownBook, nullptr, 0, 0},
      {" Genesis 1:1", RefError::UnknownBook, nullptr, 0, 0},
      {"Genesis  1:1", RefError::UnknownBook, nullptr, 0, 0},
      {"Genesis 1", RefError::Form, nullptr, 0, 0},
      {"Genesis1:1", RefError::Form, nullptr, 0, 0},
      {"Genesis 01:1", RefError::Form, nullptr, 0, 0},
      {"Genesis 1:0", RefError::Form, nullptr, 0, 0},
      {"Genesis 1:1-3", RefError::Form, nullptr, 0, 0},
      {"Genesis 1:1 ", RefError::Form, nullptr, 0, 0},
      {"", RefError::Form, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedRef parsed = parseReference(c.text);
    EXPECT_EQ(parsed.error, c.error);
    // A null book marks a text that must be refused, and then no reference may come back beside
    // the error.
    if (c.book) {
      ASSERT_TRUE(parsed.ref);
      EXPECT_EQ(parsed.ref->book->name, c.book);
      EXPECT_EQ(parsed.ref->chapter, c.chapter);
      EXPECT_EQ(parsed.ref->verse, c.verse);
      // The reference has to write itself back exactly as it was read.
      EXPECT_EQ(parsed.ref->text(), c.text);
    } else {
      EXPECT_FALSE(parsed.ref);
    }
  }
}

TEST(Kjv, RejectsOutputItDoesNotUnderstand) {
  // An abbreviation may start with a digit, so "1Sm17:49" has to split into 1Sm, 17 and 49.
  EXPECT_EQ(Kjv::parse("Ge1:1 In the beginning\n1Sm17:49 And David \n").size(), 2u);
  // The verse belongs to a temporary Kjv, which lives just long enough for this one comparison;
  // the pointer must not be kept.
  EXPECT_EQ(*Kjv::parse("1Sm17:49 And David \n").find({findBook("1 Samuel"), 17, 49}), "And David");
  // A line that does not fit makes the whole parse throw instead of being skipped. The cases are a
  // full book name, an unknown abbreviation, a missing verse number and an error message in place
  // of text.
  EXPECT_THROW(Kjv::parse("Genesis 1:1 In the beginning\n"), std::runtime_error);
  EXPECT_THROW(Kjv::parse("Xy1:1 text\n"), std::runtime_error);
  EXPECT_THROW(Kjv::parse("Ge1 text\n"), std::runtime_error);
  EXPECT_THROW(Kjv::parse("Cannot open data file bible.data\n"), std::runtime_error);
}

TEST(Kjv, RunsProgramsWithoutAShell) {
  // A shell would end the command at the semicolon, expand $HOME and run x. Here echo gets both
  // arguments untouched, joins them with a space and adds the line break.
  EXPECT_EQ(runProgram({"/bin/echo", "a;b $HOME", "`x`"}), "a;b $HOME `x`\n");
  // This program starts but exits with a failure status, which has to throw just like a program
  // that cannot be started.
  EXPECT_THROW(runProgram({"/bin/false"}), std::runtime_error);
  EXPECT_THROW(runProgram({"/nonexistent/program"}), std::runtime_error);
  EXPECT_THROW(Kjv::load({"/usr/bin/bible", "/nonexistent"}), std::runtime_error);
}

}  // namespace
}  // namespace vi::bank
