/*
 * Tests the step that turns source entries into a finished question bank: buildBank() takes named
 * JSON texts and gives back either the bank as text or a list of errors. Entries made by mc() and
 * tf() are dumped to text and built, and the result is compared as parsed records or byte for
 * byte. The last test passes a built bank on to checkBank(), so that builder and checker agree on
 * what a good bank is.
 */
#include <gtest/gtest.h>

#include "BankFixtures.h"
#include "bank/Builder.h"
#include "bank/Rules.h"
#include "bank/Text.h"

namespace vi::bank {
namespace {

using testing::cleanSource;
using testing::Json;
using testing::kjv;

// Makes an entry without id, verse or points, which the builder adds itself. `correct` is the text
// of the right option, not its number, so it has to match exactly one of `options` for the entry
// to build.
Json mc(const std::string& title, const std::array<std::string, 4>& options, const std::string& correct,
        const std::string& ref = "Genesis 1:1") {
  Json e = Json::object();
  e["question_title"] = title;
  e["question_type"] = "MC";
  for (std::size_t i = 0; i < 4; ++i) e["option_" + std::to_string(i + 1)] = options[i];
  e["correct_answer_value"] = correct;
  e["bible_ref"] = ref;
  return e;
}

// Goes through mc() and then changes the type, so a TF entry also carries all four option fields,
// the last two empty.
Json tf(const std::string& title, const std::string& correct, const std::string& ref = "Genesis 1:1") {
  Json e = mc(title, {"True", "False", "", ""}, correct, ref);
  e["question_type"] = "TF";
  return e;
}

std::array<std::string, 4> optionsOf(const Json& r) {
  return {r["option_1"].get<std::string>(), r["option_2"].get<std::string>(), r["option_3"].get<std::string>(),
          r["option_4"].get<std::string>()};
}

// The second argument is the index of the correct option and the third its target, both from 0.
// The option is taken out and put in again, not swapped: moving B to 3 in a, B, c, d gives a, c,
// d, B, where a swap would give a, d, c, B.
TEST(Builder, PlacesTheCorrectOptionAndKeepsTheOthersInOrder) {
  const std::array<std::string, 4> in{"a", "B", "c", "d"};  // B is correct
  EXPECT_EQ(placeCorrect(in, 1, 0), (std::array<std::string, 4>{"B", "a", "c", "d"}));
  EXPECT_EQ(placeCorrect(in, 1, 1), in);
  EXPECT_EQ(placeCorrect(in, 1, 2), (std::array<std::string, 4>{"a", "c", "B", "d"}));
  EXPECT_EQ(placeCorrect(in, 1, 3), (std::array<std::string, 4>{"a", "c", "d", "B"}));
  // Moving the last option to the front shifts the three others by one place each.
  const std::array<std::string, 4> last{"a", "b", "c", "D"};
  EXPECT_EQ(placeCorrect(last, 3, 0), (std::array<std::string, 4>{"D", "a", "b", "c"}));
}

// Positions cycle over the MC records of the whole bank, across files and
// around TF records, whatever position the writers put the answers in.
TEST(Builder, CyclesTheCorrectPositionOverTheBank) {
  Json first = Json::array();
  Json second = Json::array();
  for (int i = 0; i < 7; ++i) {
    const std::string n = std::to_string(i);
    std::array<std::string, 4> options{"w1-" + n, "w2-" + n, "w3-" + n, "w4-" + n};
    options[3] = "right-" + n;  // writers like to put it last
    (i < 4 ? first : second).push_back(mc("MC question " + n, options, "right-" + n));
    // Lands at index 3, between the third and fourth MC question. The first file then holds five
    // records and the second three.
    if (i == 2) first.push_back(tf("TF question", "False"));
  }
  const BuildResult built = buildBank({{"a.json", first.dump()}, {"b.json", second.dump()}}, kjv());
  // Checked before parsing, because the output is empty when there are errors and Json::parse()
  // would throw on it.
  ASSERT_TRUE(built.errors.empty());
  const Json bank = Json::parse(built.output);
  const Json& records = bank["question"];
  ASSERT_EQ(records.size(), 8u);
  EXPECT_EQ(built.records, 8u);

  int mcIndex = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Json& r = records[i];
    SCOPED_TRACE(r.dump());
    // Ids are texts that count from 1 across both files, so the first record of b.json gets "6".
    EXPECT_EQ(r["id"], std::to_string(i + 1));
    EXPECT_EQ(r["points"], "10");
    EXPECT_EQ(r["verse"], "In the beginning God created the heaven and the earth.");
    const auto options = optionsOf(r);
    if (r["question_type"] == "TF") {
      EXPECT_EQ(options, (std::array<std::string, 4>{"True", "False", "", ""}));
      EXPECT_EQ(r["correct_answer_value"], "False");
      // Skips the increment below, so a TF record uses up no position.
      continue;
    }
    const std::string correct = r["correct_answer_value"];
    // Over the eight records the answer is expected at 0, 1, 2, none (TF), 3, 0, 1, 2. Had the
    // position followed the record index, the question after the TF record would get 0 instead of
    // 3.
    const std::size_t position = static_cast<std::size_t>(mcIndex % 4);
    EXPECT_EQ(options[position], correct);
    std::vector<std::string> wrong;
    for (std::size_t k = 0; k < 4; ++k) {
      if (k != position) wrong.push_back(options[k]);
    }
    // The number behind "right-" tells which source question this is, so the wrong options can be
    // checked for belonging to it and for keeping their order.
    const std::string n = correct.substr(std::string("right-").size());
    EXPECT_EQ(wrong, (std::vector<std::string>{"w1-" + n, "w2-" + n, "w3-" + n}));
    ++mcIndex;
  }
  EXPECT_EQ(records[3]["question_type"], "TF");  // order of the sources is kept
  EXPECT_EQ(records[7]["question_title"], "MC question 6");
}

// Compares the whole output, which pins the field order, the indent, the final line break and the
// escaping. Only the verse is escaped for HTML; the "&" in the title's options and in the answer
// stays as it is.
TEST(Builder, WritesStablePrettyJsonWithEscapedVerses) {
  // A text of one verse, made up so that it holds an ampersand, angle brackets and quotes
  // together.
  const Kjv fake = Kjv::parse("Ge1:1 Tom & Jerry said \"<hi>\"\n");
  // The answer ends in a no-break space that option_1 lacks. The two must still match, and the
  // answer keeps its space in the output as the bytes C2 A0.
  Json source = Json::array({mc("Who said \u201chi\u201d\u2026", {"Tom & Jerry", "Ann", "Bob", "Cy"}, "Tom & Jerry\u00a0")});
  const BuildResult built = buildBank({{"a.json", source.dump()}}, fake);
  ASSERT_TRUE(built.errors.empty());
  const std::string expected =
      "{\n"
      "  \"question\": [\n"
      "    {\n"
      "      \"id\": \"1\",\n"
      "      \"question_title\": \"Who said \xE2\x80\x9Chi\xE2\x80\x9D\xE2\x80\xA6\",\n"
      "      \"question_type\": \"MC\",\n"
      "      \"option_1\": \"Tom & Jerry\",\n"
      "      \"option_2\": \"Ann\",\n"
      "      \"option_3\": \"Bob\",\n"
      "      \"option_4\": \"Cy\",\n"
      "      \"correct_answer_value\": \"Tom & Jerry\xC2\xA0\",\n"
      "      \"bible_ref\": \"Genesis 1:1\",\n"
      "      \"verse\": \"Tom &amp; Jerry said &quot;&lt;hi&gt;&quot;\",\n"
      "      \"points\": \"10\"\n"
      "    }\n"
      "  ]\n"
      "}\n";
  EXPECT_EQ(built.output, expected);
  // The same source with an indent of four must give the same bytes, so the layout of the input
  // has no influence.
  EXPECT_EQ(buildBank({{"a.json", source.dump(4)}}, fake).output, expected);
}

TEST(Builder, RefusesEntriesItCannotBuild) {
  struct Case {
    const char* name;
    Json entry;
    const char* expected;
  };
  // Each broken entry starts out valid and has one field spoiled, so that exactly one error can be
  // expected from it.
  Json missing = mc("Q", {"a", "b", "c", "d"}, "a");
  missing.erase("option_4");
  Json notText = mc("Q", {"a", "b", "c", "d"}, "a");
  notText["option_2"] = 2;
  Json badType = mc("Q", {"a", "b", "c", "d"}, "a");
  badType["question_type"] = "YN";
  // The matching cases show that a trailing space is ignored but letter case is not: "a" matches
  // both "a" and "a ", while "A" matches nothing.
  const std::vector<Case> cases = {
      {"unknown ref", mc("Q", {"a", "b", "c", "d"}, "a", "Genesis 51:1"),
       "b.json: entry 2: bible_ref \"Genesis 51:1\" is not a KJV reference (Genesis has 50 chapters)"},
      {"unknown book", mc("Q", {"a", "b", "c", "d"}, "a", "Gen 1:1"), "b.json: entry 2: bible_ref \"Gen 1:1\" is not a KJV reference"},
      {"no matching option", mc("Q", {"a", "b", "c", "d"}, "A"), "b.json: entry 2: correct_answer_value \"A\" matches no option"},
      {"two matching options", mc("Q", {"a", "b", "a ", "d"}, "a"), "b.json: entry 2: correct_answer_value \"a\" matches several options"},
      {"missing field", missing, "b.json: entry 2: \"option_4\" is missing"},
      {"field not a text", notText, "b.json: entry 2: \"option_2\" is not a text"},
      {"bad type", badType, "b.json: entry 2: question_type \"YN\" is neither"},
  };
  const Json good = Json::array({mc("Fine", {"a", "b", "c", "d"}, "a")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bad entry comes second in the second file, which shows that entries are counted from 1
    // within their own file.
    const Json bad = Json::array({mc("Fine too", {"a", "b", "c", "d"}, "b"), c.entry});
    const BuildResult built = buildBank({{"a.json", good.dump()}, {"b.json", bad.dump()}}, kjv());
    // One bad entry withholds the whole output, although the other two are fine.
    EXPECT_TRUE(built.output.empty());
    ASSERT_EQ(built.errors.size(), 1u);
    EXPECT_NE(built.errors[0].line().find(c.expected), std::string::npos) << built.errors[0].line();
  }
  // The top level has to be a list: an object in the shape of a finished bank is refused, and so
  // is text that is not JSON.
  EXPECT_FALSE(buildBank({{"c.json", "{\"question\": []}"}}, kjv()).errors.empty());
  EXPECT_FALSE(buildBank({{"c.json", "[{]"}}, kjv()).errors.empty());
}

TEST(Builder, BuildsABankThatPassesTheCheck) {
  Json source = cleanSource();
  // Put every MC answer first, as a careless writer might.
  for (Json& e : source) {
    if (e["question_type"] != "MC") continue;
    for (int k = 1; k <= 4; ++k) {
      const std::string key = "option_" + std::to_string(k);
      // A plain comparison would miss the fixture whose answer "lily" carries a no-break space
      // that its option does not have.
      if (answersMatch(e[key].get<std::string>(), e["correct_answer_value"].get<std::string>())) {
        std::swap(e["option_1"], e[key]);
      }
    }
  }
  const BuildResult built = buildBank({{"src.json", source.dump()}}, kjv());
  ASSERT_TRUE(built.errors.empty());
  const CheckResult checked = checkBank("questions.txt", built.output, kjv());
  // Reports each problem as a failure with its own text, which says more than ok() being false.
  for (const Problem& p : checked.problems) ADD_FAILURE() << p.line();
  EXPECT_TRUE(checked.ok());
  // All four MC answers went in at the first place and come out with one in each position.
  EXPECT_EQ(checked.stats.positions, (std::array<std::size_t, 4>{1, 1, 1, 1}));
}

}  // namespace
}  // namespace vi::bank
