/*
 * Tests the rules that single records, whole banks and source files must meet. Most tests take a
 * clean fixture, break it in one way, dump it to text and look for the expected part among the
 * printed problem lines. Banks go through checkBank as an object with a "question" array; source
 * files go through checkSource as a plain array without ids or verses, and are not held to the
 * bank-wide shares. Besides problems there is a separate report of answers missing from their
 * verse, which fails a check only once it grows too large.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BankFixtures.h"
#include "bank/Rules.h"

namespace vi::bank {
namespace {

using testing::cleanBank;
using testing::cleanSource;
using testing::Json;
using testing::kjv;
using testing::record;

std::string allLines(const CheckResult& result) {
  std::string out;
  for (const Problem& p : result.problems) out += p.line() + "\n";
  return out;
}

// True if any problem line contains the text, so a case that causes further problems besides the
// expected one still passes.
bool hasProblem(const CheckResult& result, const std::string& line) {
  for (const Problem& p : result.problems) {
    if (p.line().find(line) != std::string::npos) return true;
  }
  return false;
}

// Returns a reference into the bank, so edits change the caller's copy. The index counts from 0
// while ids count from 1: q(b, 1) is id 2.
Json& q(Json& bank, std::size_t index) { return bank["question"][index]; }

// Swaps only the option texts, numbered from 1. The correct_answer_value stays as it is, so the
// correct position moves along with its text.
void swapOptions(Json& r, int a, int b) {
  std::swap(r["option_" + std::to_string(a)], r["option_" + std::to_string(b)]);
}

TEST(BankCheck, CleanBankPasses) {
  const CheckResult result = checkBank("fixture.json", cleanBank().dump(2), kjv());
  EXPECT_TRUE(result.problems.empty()) << allLines(result);
  EXPECT_TRUE(result.report.empty());
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(result.stats.records, 6u);
  EXPECT_EQ(result.stats.mc, 4u);
  EXPECT_EQ(result.stats.tf, 2u);
  // Each of the four MC records has its answer in a different position. The bunched-positions case
  // below relies on this.
  EXPECT_EQ(result.stats.positions, (std::array<std::size_t, 4>{1, 1, 1, 1}));
  EXPECT_EQ(result.stats.books.size(), 5u);
  // The testament figures count records, not books: 5 + 1 gives the six records, while there are
  // only five books.
  EXPECT_EQ(result.stats.oldTestament, 5u);
  EXPECT_EQ(result.stats.newTestament, 1u);
}

// Each case breaks the clean bank in one way; the checker must name the
// record and the fault.
TEST(BankCheck, CatchesEachKindOfError) {
  struct Case {
    const char* name;
    // Edits the fixture in place and may replace the whole document, as the first cases do.
    std::function<void(Json&)> breakIt;
    const char* expected;  // part of the problem line
  };
  // Messages name a record by its id and fall back to its position when the id is missing or the
  // entry is no object. Ids are compared by value, so "01" repeats 1, and options without their
  // spaces, so "mo on" equals option_4. Of two records with the same question, the later one is
  // reported.
  const std::vector<Case> cases = {
      {"not an object", [](Json& b) { b = Json::array(); }, "fixture.json: the bank must be a JSON object"},
      {"no question array", [](Json& b) { b = Json{{"questions", Json::array()}}; }, "must hold a \"question\" array"},
      {"extra top-level key", [](Json& b) { b["extra"] = 1; }, "fixture.json: unexpected top-level key \"extra\""},
      {"empty bank", [](Json& b) { b["question"] = Json::array(); }, "fixture.json: holds no questions"},
      {"record not an object", [](Json& b) { q(b, 5) = "x"; }, "entry 6: is not a JSON object"},
      {"missing key", [](Json& b) { q(b, 1).erase("points"); }, "id 2: missing key \"points\""},
      {"missing id", [](Json& b) { q(b, 1).erase("id"); }, "record 2: missing key \"id\""},
      {"value not a text", [](Json& b) { q(b, 1)["points"] = 10; }, "id 2: \"points\" is not a text"},
      {"unexpected key", [](Json& b) { q(b, 1)["answer"] = "x"; }, "id 2: unexpected key \"answer\""},
      {"key order", [](Json& b) {
         // Erasing the id and adding it again puts it last with all keys still present, so only
         // the order is wrong. This needs a Json type that keeps insertion order.
         Json r = q(b, 1);
         const Json id = r["id"];
         r.erase("id");
         r["id"] = id;
         q(b, 1) = r;
       }, "id 2: keys are not in the bank's order"},
      {"id not decimal", [](Json& b) { q(b, 1)["id"] = "2a"; }, "id 2a: id \"2a\" is not a decimal number"},
      {"id repeated", [](Json& b) { q(b, 1)["id"] = "01"; }, "id 01: id is used more than once"},
      {"unknown type", [](Json& b) { q(b, 1)["question_type"] = "mc"; }, "id 2: question_type \"mc\" is neither"},
      {"empty question", [](Json& b) { q(b, 1)["question_title"] = "\u00a0 "; }, "id 2: question_title is empty"},
      {"MC empty option", [](Json& b) { q(b, 0)["option_3"] = " \u00a0"; }, "id 1: MC option_3 is empty"},
      {"MC same options", [](Json& b) { q(b, 0)["option_2"] = "mo on"; },
       "id 1: MC option_2 and option_4 are the same answer"},
      {"TF label", [](Json& b) { q(b, 4)["option_1"] = "true"; }, "id 5: TF option_1 must be \"True\""},
      {"TF labels swapped", [](Json& b) { swapOptions(q(b, 4), 1, 2); }, "id 5: TF option_2 must be \"False\""},
      {"TF third option", [](Json& b) { q(b, 5)["option_3"] = "Maybe"; }, "id 6: TF option_3 must be empty"},
      {"answer matches nothing", [](Json& b) { q(b, 1)["correct_answer_value"] = "a stone"; },
       "id 2: correct_answer_value \"a stone\" matches no option"},
      {"answer empty", [](Json& b) { q(b, 1)["correct_answer_value"] = ""; }, "id 2: correct_answer_value is empty"},
      {"answer matches two", [](Json& b) { q(b, 1)["option_4"] = "A\u00a0stone"; },
       "id 2: correct_answer_value \"A stone\" matches several options (2, 4)"},
      {"TF answer lower case", [](Json& b) { q(b, 5)["correct_answer_value"] = "true"; }, "id 6: correct_answer_value \"true\" matches no option"},
      {"points", [](Json& b) { q(b, 1)["points"] = "20"; }, "id 2: points is \"20\", not \"10\""},
      {"ref form", [](Json& b) { q(b, 1)["bible_ref"] = "1 Samuel 17"; }, "id 2: bible_ref \"1 Samuel 17\" is not of the form"},
      {"ref book", [](Json& b) { q(b, 4)["bible_ref"] = "Psalm 23:1"; }, "id 5: bible_ref \"Psalm 23:1\" names no known book"},
      {"ref outside the text", [](Json& b) { q(b, 1)["bible_ref"] = "1 Samuel 17:59"; },
       "id 2: bible_ref \"1 Samuel 17:59\" is not in the KJV (1 Samuel 17 has 58 verses)"},
      {"verse differs", [](Json& b) { q(b, 5)["verse"] = "Jesus wept"; }, "id 6: verse does not equal the KJV text of John 11:35"},
      {"verse of another ref", [](Json& b) { q(b, 5)["bible_ref"] = "John 11:34"; }, "id 6: verse does not equal"},
      {"same question", [](Json& b) { q(b, 4)["question_title"] = "JESUS  wept."; }, "id 6: same question as id 5"},
      {"same ref and answer", [](Json& b) {
         // The title is new, so only the reference and the answer repeat those of id 1. With 2 TF
         // of 7 the TF share stays within its limits.
         b["question"].push_back(record("7", "What did God create with the heaven?", "MC",
                                        {"earth", "light", "sea", "moon"}, "earth", "Genesis 1:1"));
       }, "id 7: same reference and answer as id 1"},
      {"too many TF", [](Json& b) {
         // The fixture has 2 TF of 6; one more makes 3 of 7, or 42.9%.
         b["question"].push_back(record("7", "In the beginning God created the heaven.", "TF",
                                        {"True", "False", "", ""}, "True", "Genesis 1:1"));
       }, "fixture.json: TF share is 42.9% (3 of 7); it must lie between 25% and 33.4%"},
      {"too few TF", [](Json& b) {
         // It takes three more MC records to fall below the lower limit: two would give 2 of 8,
         // exactly 25%, while three give 2 of 9, or 22.2%.
         b["question"].push_back(record("7", "What did God divide from the darkness?", "MC",
                                        {"light", "earth", "waters", "night"}, "light", "Genesis 1:4"));
         b["question"].push_back(record("8", "What did God call the light?", "MC",
                                        {"Night", "Day", "Morning", "Sun"}, "Day", "Genesis 1:5"));
         b["question"].push_back(record("9", "God said, Let there be…", "MC",
                                        {"water", "fire", "light", "land"}, "light", "Genesis 1:3"));
       }, "fixture.json: TF share is 22.2% (2 of 9)"},
      {"positions bunched", [](Json& b) {
         // Ids 2, 3 and 4 have their answers in positions 2, 3 and 4. Each swap moves one to the
         // front, where id 1 already has its own, which makes four.
         swapOptions(q(b, 1), 1, 2);
         swapOptions(q(b, 2), 1, 3);
         swapOptions(q(b, 3), 1, 4);
       }, "fixture.json: correct answer is in position 1 in 4 MC records"},
      {"not JSON", [](Json& b) { b = "{"; }, "fixture.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json bank = cleanBank();
    c.breakIt(bank);
    // A case that turns the bank into a string supplies the raw text itself. Dumping it would put
    // the brace in quotes and make it valid JSON, and the parse error would never occur.
    const std::string text = bank.is_string() ? bank.get<std::string>() : bank.dump(2);
    const CheckResult result = checkBank("fixture.json", text, kjv());
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(hasProblem(result, c.expected)) << "wanted: " << c.expected << "\ngot:\n" << allLines(result);
  }
}

// An answer whose words are not in the verse is not a problem line but an entry in the report. The
// check still fails here, because one record of six is 16.7%.
TEST(BankCheck, ReportsAnswersMissingFromTheVerseAndFailsFromFivePercent) {
  Json bank = cleanBank();
  // "A stone" is in 1 Samuel 17:49 but not in 17:51.
  q(bank, 1)["bible_ref"] = "1 Samuel 17:51";
  // The verse has to follow the new reference; otherwise the rule that it equals the KJV text
  // would add a problem and hide what is tested.
  q(bank, 1)["verse"] = bankVerse(*kjv().find({findBook("1 Samuel"), 17, 51}));
  const CheckResult result = checkBank("fixture.json", bank.dump(2), kjv());
  EXPECT_TRUE(result.problems.empty()) << allLines(result);
  ASSERT_EQ(result.report.size(), 1u);
  EXPECT_EQ(result.report[0].line("fixture.json"),
            "fixture.json: id 2 (1 Samuel 17:51): answer \"A stone\", not in the verse: stone");
  EXPECT_TRUE(result.reportTooLarge());
  EXPECT_FALSE(result.ok());
  EXPECT_NE(summary(result).find("review report: 1 of 6 records (16.7%)"), std::string::npos) << summary(result);
}

// Works on a hand-filled result, since only the two counts matter: 1 of 20 is 5% and already too
// large, 1 of 21 is about 4.8% and passes.
TEST(BankCheck, ReportLimitIsFivePercent) {
  CheckResult result;
  result.report.resize(1);
  result.stats.records = 20;  // exactly 5%
  EXPECT_TRUE(result.reportTooLarge());
  result.stats.records = 21;
  EXPECT_FALSE(result.reportTooLarge());
  // A report that is not empty does not fail the check as long as it stays below the limit.
  EXPECT_TRUE(result.ok());
}

TEST(SourceCheck, CleanSourcePassesWithoutBankWideRules) {
  CheckResult result = checkSource("src.json", cleanSource().dump(1), kjv());
  EXPECT_TRUE(result.ok()) << allLines(result);

  // A single MC question is a fine source file: TF share and positions are
  // the bank's business.
  Json one = Json::array({cleanSource()[0]});
  result = checkSource("src.json", one.dump(), kjv());
  EXPECT_TRUE(result.ok()) << allLines(result);
}

// Source entries have no id, so messages count them from 1: s[2] is entry 3.
TEST(SourceCheck, CatchesSourceErrors) {
  struct Case {
    const char* name;
    std::function<void(Json&)> breakIt;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"bank form", [](Json& s) { s = Json{{"question", s}}; }, "src.json: a source file must be a JSON array"},
      {"has an id", [](Json& s) { s[2]["id"] = "3"; }, "src.json: entry 3: unexpected key \"id\""},
      {"has a verse", [](Json& s) { s[2]["verse"] = "x"; }, "entry 3: unexpected key \"verse\""},
      {"option key typo", [](Json& s) {
         // Renaming the key leaves one key missing and one unknown. The case asks only for the
         // missing one.
         s[0]["option1"] = s[0]["option_1"];
         s[0].erase("option_1");
       }, "entry 1: missing key \"option_1\""},
      {"ref outside the text", [](Json& s) { s[3]["bible_ref"] = "Genesis 5:33"; }, "entry 4: bible_ref \"Genesis 5:33\" is not in the KJV"},
      {"answer matches nothing", [](Json& s) { s[3]["correct_answer_value"] = "nine hundred"; }, "entry 4: correct_answer_value"},
      {"same question twice", [](Json& s) { s.push_back(s[0]); }, "entry 7: same question as entry 1"},
      {"empty file", [](Json& s) { s = Json::array(); }, "src.json: holds no questions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json source = cleanSource();
    c.breakIt(source);
    const CheckResult result = checkSource("src.json", source.dump(1), kjv());
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(hasProblem(result, c.expected)) << "wanted: " << c.expected << "\ngot:\n" << allLines(result);
  }
}

// Compares the checked file with its neighbours by both duplicate rules. The neighbour's first
// entry is a full copy of entry 6; its second copies entry 2 with a new title, so only reference
// and answer agree.
TEST(SourceCheck, FindsDuplicatesInOtherSourceFiles) {
  Json other = Json::array({cleanSource()[5], cleanSource()[1]});
  other[1]["question_title"] = "What did David sling at Goliath?";  // same ref and answer as entry 2
  const CheckResult result =
      checkSource("src.json", cleanSource().dump(1), kjv(), {{"other.json", other.dump()}, {"broken.json", "[{"}});
  EXPECT_TRUE(hasProblem(result, "src.json: entry 6: same question as other.json entry 1")) << allLines(result);
  EXPECT_TRUE(hasProblem(result, "src.json: entry 2: same reference and answer as other.json entry 2"))
      << allLines(result);
  // Exactly two: the neighbour that is not valid JSON adds no problem to this file, and the full
  // copy is reported once.
  EXPECT_EQ(result.problems.size(), 2u) << allLines(result);
}

}  // namespace
}  // namespace vi::bank
