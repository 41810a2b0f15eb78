/*
 * Checks Bank::parse, which turns the text of a question bank into records or throws a
 * ContentError with a message for the player. The accepting tests compare records with
 * nlohmann::json's reading of the same text or with values written out by hand. The refusing tests
 * go through refusal(), which turns the exception into a string, so that a table of texts and
 * exact messages can be compared row by row. The shipped bank serves both sides, whole and cut
 * short.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Utility.h"
#include "content/Bank.h"

namespace {

using nlohmann::json;
using vz::Bank;
using vz::BankRecord;

// Gives the message of a ContentError, or "(accepted)" when the text parses, so a bank wrongly let
// through shows up as a plain mismatch of strings. An exception of another type is not caught and
// fails the test.
std::string refusal(const std::string& text) {
  try {
    Bank::parse(text, "bank.txt");
  } catch (const vz::ContentError& e) {
    return e.what();
  }
  return "(accepted)";
}

// Binary mode keeps the bytes as they are on disk, without line-end translation, so sizes and cuts
// refer to the real file.
std::string readShipped() {
  std::ifstream in(std::string(VI_SOURCE_ROOT) + "/data/questions.txt", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped bank, read by the game's reader and by a general JSON reader: the same records,
// field for field, in the same order.
TEST(BankReader, ReadsTheShippedBankAsAGeneralJsonReaderDoes) {
  const std::string text = readShipped();
  const json tree = json::parse(text);
  const Bank bank = Bank::parse(text);
  ASSERT_EQ(bank.size(), tree["question"].size());
  for (std::size_t i = 0; i < bank.size(); ++i) {
    const auto& rec = bank.records()[i];
    const auto& want = tree["question"][i];
    for (int f = 0; f < BankRecord::kFieldCount; ++f) {
      const auto field = static_cast<BankRecord::Field>(f);
      const std::string key(BankRecord::key(field));
      SCOPED_TRACE("record " + std::to_string(i) + " " + key);
      // Presence is compared before the value because operator[] on a const json must not be given
      // a missing key. A null in the shipped file would fail here: contains() counts it as there,
      // while the bank treats it as missing.
      ASSERT_EQ(rec.has(field), want.contains(key));
      if (rec.has(field)) {
        ASSERT_EQ(rec.get(field), want[key].get<std::string>());
      }
    }
  }
}

TEST(BankReader, DecodesEscapesAndLeavesOutWhatIsNoField) {
  const std::string text = "\xEF\xBB\xBF" R"( {"note": {"a": [1, -2.5e3, true, false, null, {"b": "\u00e9"}]},
    "question": [
      {"id": "7", "question_title": "Say \"amen\"\n\ttwice \/ \\ \u00e9 \ud83d\ude00 \u2026",
       "option_1": "plain \u00a0", "option_2": null, "extra": [[["deep"]]], "option_3": "",
       "correct_answer_value": "caf\u00e9"},
      {}
    ],
    "after": "x"})";
  const Bank bank = Bank::parse(text);
  ASSERT_EQ(bank.size(), 2u);
  const auto& r = bank.records()[0];
  EXPECT_EQ(r.id(), "7");
  EXPECT_EQ(r.title(), "Say \"amen\"\n\ttwice / \\ \u00e9 \U0001F600 \u2026");
  EXPECT_EQ(r.option(1), "plain \u00a0");
  EXPECT_FALSE(r.has(BankRecord::Option2));  // null is a missing option
  // An empty text is a present field, unlike the null of option_2 and the option_4 that is not in
  // the record at all.
  EXPECT_TRUE(r.has(BankRecord::Option3));
  EXPECT_FALSE(r.has(BankRecord::Option4));
  EXPECT_EQ(r.value(BankRecord::Correct), std::optional<std::string>("caf\u00e9"));
  // The empty object still counts as a record; it just has no field marked as present.
  EXPECT_EQ(bank.records()[1].present, 0);
  EXPECT_EQ(Bank::parse(R"({"question": [{"id": "1", "id": "2"}]})").records()[0].id(), "2");

  // The records keep pointing at their texts when the bank moves.
  Bank moved = std::move(const_cast<Bank&>(bank));
  EXPECT_EQ(moved.records()[0].value(BankRecord::Correct), std::optional<std::string>("caf\u00e9"));
  EXPECT_EQ(moved.records()[0].option(1), "plain \u00a0");
}

// Decoded texts beyond one block of the side buffer, and one text larger than a block: each
// keeps its own bytes.
TEST(BankReader, ManyAndLongEscapedTextsKeepTheirOwnBytes) {
  json tree = {{"question", json::array()}};
  for (int i = 0; i < 3000; ++i)
    tree["question"].push_back({{"id", std::to_string(i)}, {"verse", "\"" + std::to_string(i) + "\"\t\u00e9"}});
  // The dump writes each quote as two characters, so this text takes over 140,000 bytes in the
  // file and decodes to 70,003: the quotes and the three UTF-8 bytes of the ellipsis.
  const std::string longText = std::string(70000, '"') + "\u2026";
  tree["question"].push_back({{"id", "long"}, {"verse", longText}});
  const Bank bank = Bank::parse(tree.dump(-1, ' ', /*ensure_ascii=*/true));
  ASSERT_EQ(bank.size(), 3001u);
  for (int i = 0; i < 3000; ++i)
    ASSERT_EQ(bank.records()[static_cast<std::size_t>(i)].get(BankRecord::Verse),
              "\"" + std::to_string(i) + "\"\t\u00e9");
  EXPECT_EQ(bank.records()[3000].get(BankRecord::Verse), longText);
}

// Each refusal names the place: bad JSON and bad UTF-8 by line and column, a field of the wrong
// kind by its question and key. None of them recurses, however deep the file goes.
TEST(BankReader, RefusesWhatIsNotABankWithAPlainMessage) {
  // The option is refused at its first bracket, for being no text. The other two are skipped or
  // top-level values, where the 65th bracket is one too many: in deepOther the brackets begin at
  // column 35, and 35 + 64 = 99, so the three levels around the value do not count.
  const std::string deepOption = R"({"question": [{"id": "1", "option_1": )" + std::string(100000, '[') + "]}]}";
  const std::string deepOther = R"({"question": [{"id": "1", "more": )" + std::string(100000, '[') + "]}]}";
  const std::string deepTop = std::string(100000, '[');
  struct Row {
    std::string text;
    std::string message;
  };
  // Columns count from 1. In the row with "id": 7, the list opens at column 14 and {"id": with its
  // space fills 15 to 21, so the 7 is at 22. A bad escape is reported at its backslash, a text
  // that just ends at one past the last byte. In a field the wrong kind is reported before the
  // number's syntax, so 01 gives two different messages. The row with a zero byte passes its
  // length, 29, because a plain literal would end at that byte.
  const Row rows[] = {
      {"", "bank.txt is empty."},
      {"  \n ", "bank.txt is empty."},
      {deepOption, "bank.txt: question 1 (id \"1\"), \"option_1\" is not a text (line 1, column 39)."},
      {deepOther, "bank.txt is nested too deeply (line 1, column 99)."},
      {deepTop, "bank.txt is nested too deeply (line 1, column 65)."},
      {R"({"question": [{"id": 7}]})", "bank.txt: question 1, \"id\" is not a text (line 1, column 22)."},
      {R"({"question": [{"id": "9"}, {"id": "3", "verse": {"t": "x"}}]})",
       "bank.txt: question 2 (id \"3\"), \"verse\" is not a text (line 1, column 49)."},
      {R"({"question": [{"id": "1", "points": 10}]})",
       "bank.txt: question 1 (id \"1\"), \"points\" is not a text (line 1, column 37)."},
      {R"({"question": [{"question_type": true}]})",
       "bank.txt: question 1, \"question_type\" is not a text (line 1, column 33)."},
      // Of two equal keys the last counts, but a field that once holds something else is refused.
      {R"({"question": [{"id": "1", "option_3": false, "option_3": "x"}]})",
       "bank.txt: question 1 (id \"1\"), \"option_3\" is not a text (line 1, column 39)."},
      {R"({"question": [{"id": "1"}, "two"]})", "bank.txt: question 2 is not a record (line 1, column 28)."},
      {R"({"question": [{"id": "1"}, [1, 2]]})", "bank.txt: question 2 is not a record (line 1, column 28)."},
      {R"({"question": {"id": "1"}})", "bank.txt has no \"question\" list."},
      {R"({"questions": []})", "bank.txt has no \"question\" list."},
      {R"({"question": []})", "bank.txt holds no questions."},
      {"[1, 2]", "bank.txt has no \"question\" list."},
      {"{\"question\": [\n  {\"id\": \"1\",}\n]}", "bank.txt is not valid JSON (line 2, column 14)."},
      {"{\"question\": [{\"id\": \"1\"}]} x", "bank.txt is not valid JSON (line 1, column 29)."},
      {"{\"question\": [{\"id\": \"1\"}", "bank.txt is not valid JSON (line 1, column 26)."},
      {"{\"question\": [{\"id\": \"1", "bank.txt is not valid JSON (line 1, column 24)."},
      {"{\"question\": [{\"id\": \"\\", "bank.txt is not valid JSON (line 1, column 23)."},  // ends in an escape
      {"{\"question\": [{\"id\": \"a\tb\"}]}", "bank.txt is not valid JSON (line 1, column 24)."},
      {"{\"question\": [{\"id\": \"a\\qb\"}]}", "bank.txt is not valid JSON (line 1, column 24)."},
      {"{\"question\": [{\"id\": \"\\u12\"}]}", "bank.txt is not valid JSON (line 1, column 23)."},
      {"{\"question\": [{\"id\": \"\\udc00\"}]}", "bank.txt is not valid JSON (line 1, column 23)."},
      {"{\"question\": [{\"id\": \"\\ud800x\"}]}", "bank.txt is not valid JSON (line 1, column 23)."},
      {"{\"question\": [{\"id\": 01}]}", "bank.txt: question 1, \"id\" is not a text (line 1, column 22)."},
      {"{\"x\": 01, \"question\": [{}]}", "bank.txt is not valid JSON (line 1, column 8)."},
      {"{\"x\": -, \"question\": [{}]}", "bank.txt is not valid JSON (line 1, column 7)."},
      {"{\"x\": nul, \"question\": [{}]}", "bank.txt is not valid JSON (line 1, column 7)."},
      {std::string("{\"question\": [{\"id\": \"a\0b\"}]}", 29), "bank.txt is not valid JSON (line 1, column 24)."},
      // Not UTF-8: a Latin-1 byte, an overlong form, a surrogate, a byte outside any text.
      {"{\"question\": [{\"id\": \"caf\xE9\"}]}", "bank.txt is not UTF-8 text (line 1, column 26)."},
      {"{\"question\":\n [{\"title\": \"\xC0\xAF\"}]}", "bank.txt is not UTF-8 text (line 2, column 14)."},
      {"{\"question\": [{\"id\": \"\xED\xA0\x80\"}]}", "bank.txt is not UTF-8 text (line 1, column 23)."},
      {"{\"question\": [{\"id\": \"1\"}]\xFF}", "bank.txt is not UTF-8 text (line 1, column 27)."},
  };
  for (const auto& r : rows) {
    // Shortened, since some texts run to 100,000 brackets.
    SCOPED_TRACE(r.text.substr(0, 80));
    EXPECT_EQ(refusal(r.text), r.message);
  }
}

// Cut anywhere, the shipped bank is refused as bad JSON, never read in part.
TEST(BankReader, ATruncatedBankIsRefused) {
  const std::string text = readShipped();
  // The last cut takes two bytes because a file may end in a line break, and losing that alone
  // would leave the JSON whole.
  for (std::size_t cut : {std::size_t{1}, text.size() / 3, text.size() / 2, text.size() - 2}) {
    SCOPED_TRACE(cut);
    const std::string message = refusal(text.substr(0, cut));
    // rfind with position 0 tests for a prefix; line and column are left open because they move
    // with the shipped file.
    EXPECT_EQ(message.rfind("bank.txt is not valid JSON (line ", 0), 0u) << message;
  }
}

}  // namespace
