/*
 * Pins down the text helpers: HTML escaping and its reverse, comparison of answers, folding for
 * the duplicate search, and clipping. Special characters are mostly written as UTF-8 bytes, so the
 * tests control exactly what the helpers read.
 */
#include <gtest/gtest.h>

#include "bank/Text.h"

namespace vi::bank {
namespace {

// Each row is checked in both directions. The row that starts from "&amp;" shows that unescaping
// makes a single pass: "&amp;amp;" goes back one level only.
TEST(Text, EscapesTheFourHtmlCharacters) {
  struct Case {
    const char* raw;
    const char* escaped;
  };
  const Case cases[] = {
      {"plain text, no marks.", "plain text, no marks."},
      {"A & B", "A &amp; B"},
      {"<i>x</i>", "&lt;i&gt;x&lt;/i&gt;"},
      {"He said, \"Go.\"", "He said, &quot;Go.&quot;"},
      {"&amp;", "&amp;amp;"},
      {"it's \xE2\x80\x94 fine", "it's \xE2\x80\x94 fine"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(escapeHtml(c.raw), c.escaped);
    EXPECT_EQ(unescapeHtml(c.escaped), c.raw);
  }
}

// Spaces are dropped before comparing, but a text that is empty from the start matches nothing,
// not even another empty one. Both argument orders must agree.
TEST(Text, MatchesAnswersAsTheGameDoes) {
  struct Case {
    const char* a;
    const char* b;
    bool match;
  };
  const Case cases[] = {
      {"the Red Sea", "the Red Sea", true},
      {"the Red Sea", "the Red Sea\xC2\xA0", true},            // trailing no-break space
      {"the Red Sea", "the  Red\tSea\n", true},                // spaces between words
      {"the Red Sea", "theRedSea", true},
      {"Red Sea", "Red\xE2\x80\x89Sea", true},                 // thin space U+2009
      {"Red Sea", "Red\xE2\x80\xAFSea", true},                 // U+202F
      {"Red Sea", "Red\xE3\x80\x80Sea\xEF\xBB\xBF", true},     // U+3000, U+FEFF
      {"Red Sea", "\xE2\x80\x80Red Sea\xE2\x80\x8A", true},    // U+2000, U+200A
      {"the Red Sea", "The Red Sea", false},                   // case counts
      {"the Red Sea", "the Red Sea.", false},                  // punctuation counts
      {"Red Sea", "Red\xE2\x80\x8BSea", false},                // zero-width space is not a space here
      {"", "", false},
      {" ", "\xC2\xA0", true},                                  // only spaces, but not empty texts
      {"", "Moses", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    EXPECT_EQ(answersMatch(c.a, c.b), c.match);
    EXPECT_EQ(answersMatch(c.b, c.a), c.match);
  }
}

TEST(Text, FoldsForDuplicatesAndSurvivesBrokenUtf8) {
  EXPECT_EQ(foldForDuplicates("Who  KILLED\xC2\xA0Goliath?"), "whokilledgoliath?");
  EXPECT_EQ(removeSpaces("a\xE2\x80"), "a\xE2\x80");  // truncated sequence kept, no overrun
  // A lone C2 byte could begin a no-break space, but without its second byte it is kept.
  EXPECT_EQ(removeSpaces("\xFF \xC2"), "\xFF\xC2");
  EXPECT_EQ(clip("abcdef", 3), "abc\xE2\x80\xA6");
  // The length counts characters, not bytes: this text is five bytes but three characters, so it
  // is returned uncut.
  EXPECT_EQ(clip("ab\xE2\x80\xA6", 3), "ab\xE2\x80\xA6");
}

}  // namespace
}  // namespace vi::bank
