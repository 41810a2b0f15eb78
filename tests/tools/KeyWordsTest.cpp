/*
 * Tests how the bank tools judge whether a verse supports a question: words are folded to stems,
 * numbers spelled out and stop words dropped, and the words left over are looked for in the verse.
 * The tests climb from stem() and numberInWords() through keyWords() to the verdict of
 * checkKeyWords().
 */
#include <gtest/gtest.h>

#include "bank/KeyWords.h"

namespace vi::bank {
namespace {

// Each form is compared with the stem of its group's first word, not with a fixed text, so stem()
// is free to choose the spelling as long as the whole group agrees.
TEST(KeyWords, FoldsWordFormsOntoOneStem) {
  const std::vector<std::vector<const char*>> sameStem = {
      {"love", "loved", "loveth", "loving", "loves"},
      {"city", "cities"},
      {"david", "david's"},
      {"sin", "sinned", "sinneth"},
      {"stone", "stones"},
      {"brother", "brothers", "brethren", "brother's"},
      {"man", "men"},
      {"smite", "smiteth"},
      {"go", "goeth"},
  };
  for (const auto& group : sameStem) {
    for (const char* word : group) {
      SCOPED_TRACE(word);
      EXPECT_EQ(stem(word), stem(group.front()));
    }
  }
  // Words that only look alike must keep different stems, or a wrong answer could count as found
  // in a verse.
  EXPECT_NE(stem("king"), stem("kin"));
  EXPECT_NE(stem("lamb"), stem("lame"));
}

TEST(KeyWords, SpellsNumbersTheKjvWay) {
  EXPECT_EQ(numberInWords(40), "forty");
  EXPECT_EQ(numberInWords(12), "twelve");
  EXPECT_EQ(numberInWords(969), "nine hundred and sixty and nine");
  EXPECT_EQ(numberInWords(120), "an hundred and twenty");
  EXPECT_EQ(numberInWords(1000), "a thousand");
  EXPECT_EQ(numberInWords(5000), "five thousand");
  // 969 is spelled out as "nine hundred and sixty and nine"; then "and" falls away as a stop word
  // and the second "nine" as a repeat.
  EXPECT_EQ(keyWords("969 years"), (std::vector<std::string>{"nine", "hundred", "sixty", "years"}));
}

TEST(KeyWords, DropsStopWordsPunctuationAndRepeats) {
  EXPECT_EQ(keyWords("The Lord is my shepherd; I shall not want."),
            (std::vector<std::string>{"lord", "shepherd", "want"}));
  // The curly apostrophe counts as the straight one, so both spellings of "Solomon's" become one
  // entry, and the ellipsis does not stick to "temple".
  EXPECT_EQ(keyWords("Solomon\xE2\x80\x99s temple\xE2\x80\xA6 and Solomon's"),
            (std::vector<std::string>{"solomon's", "temple"}));
  EXPECT_TRUE(keyWords("Unto them, of the").empty());
}

// For MC the words of the answer are looked for. For TF it is the words of the title, since the
// answer there is only True or False.
TEST(KeyWords, FlagsAnswersTheVerseDoesNotHold) {
  const char* goliath =
      "And David put his hand in his bag, and took thence a stone, and slang it, and smote the Philistine in his "
      "forehead";
  struct Case {
    const char* type;
    const char* title;
    const char* correct;
    bool flagged;
  };
  // In the spear case the verse holds "david" and "took" but not "spear", "saul's" or "tent", so
  // it is flagged. In the sword case "david" and "smote" are two of four, which just passes.
  const Case cases[] = {
      {"MC", "What did David sling?", "A stone", false},
      {"MC", "What did David sling?", "Stones", false},
      {"MC", "Where did the stone strike?", "In his FOREHEAD", false},
      {"MC", "What did David sling?", "A rock", true},
      {"MC", "Who slung it?", "David and Jonathan", true},  // one missing word is enough
      {"MC", "Who?", "He", false},                           // nothing to look for
      {"MC", "Whom did he smite?", "the Philistine (Goliath)", false},  // a gloss is not looked for
      {"MC", "Whom did he smite?", "Goliath (the Philistine)", true},
      // TF: at least half of the question's key words must be in the verse.
      {"TF", "David took a stone from his bag.", "True", false},         // david, took, stone, bag
      {"TF", "David took a spear from Saul's tent.", "False", true},     // 2 of 5
      {"TF", "David smote the giant with a sword.", "False", false},     // 2 of 4: half is enough
      {"TF", "Saul threw a javelin at the giant.", "False", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " / " + c.correct);
    EXPECT_EQ(checkKeyWords(c.type, c.title, c.correct, goliath).flagged, c.flagged);
  }
  // Only the word that was not found is reported, in lower case; "david" is in the verse.
  const KeyWordResult result = checkKeyWords("MC", "", "David and Jonathan", goliath);
  EXPECT_EQ(result.missing, std::vector<std::string>{"jonathan"});
}

}  // namespace
}  // namespace vi::bank
