/*
 * Checks answer matching, the shuffling of a question bank, and the reading of that bank from disk
 * into the singleton Question and the GameView it fills. The bank tests share a fixture that
 * writes JSON to data/questions.txt in a temporary folder, points Assets there, resets the app's
 * singletons and opens the file again. After that, setQuestionAndAnswer(i) pushes one record into
 * the view, and the tests read texts and slot numbers back. Broken files must end in a
 * ContentError with an exact message, without running the callback.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app/App.h"
#include "app/Random.h"
#include "app/Utility.h"
#include "content/Answer.h"
#include "content/Question.h"
#include "platform/system/Assets.h"
#include "screens/GameView.h"
#include "support/TestRuntime.h"

namespace {

using nlohmann::json;

TEST(AnswerMatching, WhitespaceIsIgnoredCaseAndPunctuationCount) {
  testing_support::TestRuntime t;
  vz::Answer a;
  struct Row {
    const char* correct;
    const char* chosen;
    bool match;
  };
  const Row rows[] = {
      {"Moses", "Moses", true},
      {"Moses\u00A0", "Moses", true},                 // trailing no-break space
      {"Forty days", "Forty  days", true},            // inner spaces
      {"Forty days", "Fortydays", true},
      {"Forty\tdays\n", " Forty days", true},
      {"Noah\u2009", "Noah", true},                   // thin space, pasted in
      {"\u3000Ruth\uFEFF", "Ruth", true},             // ideographic space and byte-order mark
      {"Moses", "moses", false},                      // case counts
      {"Moses.", "Moses", false},                     // punctuation counts
      {"", "Moses", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.correct) + " | " + r.chosen);
    EXPECT_EQ(a.isCorrect(std::string(r.correct), std::string(r.chosen)), r.match);
  }
  // Checked before the next call, so the trace found afterwards can only come from comparing two
  // empty strings. The row with only the correct answer empty must not write it.
  EXPECT_FALSE(t.traced("ERRROR IN THE ANSWSER"));
  EXPECT_FALSE(a.isCorrect(std::string(""), std::string("")));
  EXPECT_TRUE(t.traced("ERRROR IN THE ANSWSER"));
  EXPECT_FALSE(a.isCorrect(std::nullopt, std::string("Moses")));
}

TEST(Shuffle, KeepsEveryRecordOnceAndMovesThem) {
  vz::Random::seed(7);
  json tree = {{"question", json::array()}};
  for (int i = 0; i < 200; ++i) tree["question"].push_back({{"id", std::to_string(i)}});
  vz::Bank bank = vz::Bank::parse(tree.dump());
  vz::Utility::shuffleObject(bank.records());
  // A multiset keeps duplicates. If one record were lost and another doubled, the size would still
  // be 200, so the count of each id is checked as well.
  std::multiset<std::string> ids;
  int inPlace = 0;
  for (std::size_t i = 0; i < bank.size(); ++i) {
    ids.insert(std::string(bank.records()[i].id()));
    if (bank.records()[i].id() == std::to_string(i)) ++inPlace;
  }
  ASSERT_EQ(ids.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(ids.count(std::to_string(i)), 1u);
  // A random order leaves about one record in its place on average, whatever the size, while an
  // untouched list would give 200. The bound of 20 leaves ample room between the two.
  EXPECT_LT(inPlace, 20);  // a shuffle, not the identity

  vz::Bank one = vz::Bank::parse(R"({"question": [{"id": "only"}]})");
  vz::Utility::shuffleObject(one.records());
  EXPECT_EQ(one.records()[0].id(), "only");
}

// A bank in a temporary application folder, loaded through the real file services.
struct BankFixture : ::testing::Test {
  testing_support::TestRuntime t;
  // Built from t, so t must stay declared above it: members are initialised in order of
  // declaration.
  std::filesystem::path dir = t.storageDir() / "app";
  std::unique_ptr<vz::GameView> view = std::make_unique<vz::GameView>();
  // Not owned. load() fetches it again after each resetInstances(), so don't keep a copy of the
  // pointer across loads.
  vz::Question* q = nullptr;

  void load(const json& bank) {
    std::filesystem::create_directories(dir / "data");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before openFile() reads it.
    std::ofstream(dir / "data" / "questions.txt") << bank.dump();
    platform::Assets::setAppDir(dir);
    vz::App::resetInstances();
    q = &vz::Question::getInstance();
    q->setInstances(view.get());
    // Tests use q as soon as load() returns, so they rely on the read being finished by then.
    q->openFile(nullptr);
  }
  void TearDown() override { vz::App::resetInstances(); }

  static json record(std::string id, std::string correct, std::vector<std::string> options, std::string type = "MC") {
    json r = {{"id", id}, {"question_title", "Q" + id}, {"question_type", type}, {"correct_answer_value", correct},
              {"bible_ref", "Genesis 1:1"}, {"verse", "In the beginning"}, {"points", "10"}};
    // Keys count from 1. A list shorter than four leaves the later option keys out altogether, as
    // the TF record does.
    for (std::size_t i = 0; i < options.size(); ++i) r["option_" + std::to_string(i + 1)] = options[i];
    return r;
  }
};

TEST_F(BankFixture, MaxCountIsTheLastPosition) {
  load({{"question", {record("1", "A", {"A", "B", "C", "D"})}}});
  EXPECT_EQ(q->maxCount(), 0);
  json many = {{"question", json::array()}};
  for (int i = 0; i < 9; ++i) many["question"].push_back(record(std::to_string(i), "A", {"A", "B", "C", "D"}));
  load(many);
  EXPECT_EQ(q->maxCount(), 8);
}

TEST_F(BankFixture, SetUpShowsTheRecordAndRemembersTheCorrectSlot) {
  load({{"question", {record("42", "Jonah\u00A0", {"Noah", "Jonah", "Peter", "Paul"})}}});
  q->setQuestionAndAnswer(0);
  EXPECT_EQ(view->questionText(), "Q42");
  EXPECT_EQ(view->answerText(2), "Jonah");
  // Slots count from 1. The stored answer ends in a no-break space, yet it matches option 2
  // because matching ignores whitespace.
  EXPECT_EQ(view->correctSlot(), 2);
  EXPECT_EQ(q->getQuestionID(), "42");
  EXPECT_EQ(q->getAnswer(), "Jonah\u00A0");  // as stored
  EXPECT_EQ(q->getType(), "MC");
  EXPECT_EQ(q->getBibleReference(), "Genesis 1:1");
}

TEST_F(BankFixture, TwoMatchingOptionsRememberTheLaterAndAnEmptyAnswerNone) {
  load({{"question", {record("1", "Eve", {"Eve", "Adam", "Eve ", "Cain"})}}});
  q->setQuestionAndAnswer(0);
  // "Eve" in slot 1 and "Eve " in slot 3 both match, and the later one wins.
  EXPECT_EQ(view->correctSlot(), 3);

  load({{"question", {record("2", "", {"Eve", "Adam", "Abel", "Cain"})}}});
  q->setQuestionAndAnswer(0);
  // 0 means that no slot is correct; the four options are still shown.
  EXPECT_EQ(view->correctSlot(), 0);
  for (int s = 1; s <= 4; ++s) EXPECT_FALSE(view->answerText(s).empty());

  load({{"question", {record("3", "True", {"True", "False"}, "TF")}}});  // options 3 and 4 missing
  q->setQuestionAndAnswer(0);
  EXPECT_EQ(view->correctSlot(), 1);
  EXPECT_EQ(view->answerText(3), "");
}

TEST_F(BankFixture, BrokenBanksSayWhatIsWrong) {
  struct Row {
    std::string content;
    std::string message;
  };
  const Row rows[] = {
      {"", "data/questions.txt is empty."},
      {"{\"question\": [\n  {\"id\": \"1\",}\n]}", "data/questions.txt is not valid JSON (line 2, column 14)."},
      {"{\"questions\": []}", "data/questions.txt has no \"question\" list."},
      {"{\"question\": []}", "data/questions.txt holds no questions."},
      {"[1, 2]", "data/questions.txt has no \"question\" list."},
      {"{\"question\": [{\"id\": \"1\", \"option_2\": " + std::string(100000, '[') + "]}]}",
       "data/questions.txt: question 1 (id \"1\"), \"option_2\" is not a text (line 1, column 39)."},
      {"{\"question\": [{\"id\": \"4\", \"correct_answer_value\": 3}]}",
       "data/questions.txt: question 1 (id \"4\"), \"correct_answer_value\" is not a text (line 1, column 51)."},
      {"{\"question\": [{\"id\": \"Jon\xE1s\"}]}", "data/questions.txt is not UTF-8 text (line 1, column 26)."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.content);
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "questions.txt") << r.content;
    platform::Assets::setAppDir(dir);
    vz::App::resetInstances();
    auto& question = vz::Question::getInstance();
    bool called = false;
    try {
      question.openFile([&] { called = true; });
      // Doesn't throw, so the two checks after the catch still run.
      ADD_FAILURE() << "no error";
    } catch (const vz::ContentError& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
    EXPECT_FALSE(called);
    EXPECT_FALSE(question.isLoaded());
  }
  // Returns "(loaded)" when nothing is thrown, so a missing error shows up as a plain mismatch.
  auto message = [] {
    vz::App::resetInstances();
    try {
      vz::Question::getInstance().openFile(nullptr);
    } catch (const vz::ContentError& e) {
      return std::string(e.what());
    }
    return std::string("(loaded)");
  };
  std::filesystem::resize_file(dir / "data" / "questions.txt", std::uintmax_t{100} << 20);  // 100 MB, sparse
  EXPECT_EQ(message(), "data/questions.txt is too large (100 MB; the game reads at most 64 MB).");
  std::filesystem::remove(dir / "data" / "questions.txt");
  // A directory under the file's name exists but can't be read as a file, which sets this case
  // apart from the missing one below.
  std::filesystem::create_directory(dir / "data" / "questions.txt");
  EXPECT_EQ(message(), "data/questions.txt cannot be read.");
  std::filesystem::remove(dir / "data" / "questions.txt");
  EXPECT_EQ(message(), "data/questions.txt is missing.");
  EXPECT_TRUE(t.traced("data/questions.txt does NOT exist !!!!"));
}

// A finished read can be followed by another, even from inside its own callback: each reads the
// file again and calls its own callback once.
TEST_F(BankFixture, AFinishedReadCanBeFollowedByAnother) {
  load({{"question", {record("1", "A", {"A", "B", "C", "D"})}}});
  json two = {{"question", {record("1", "A", {"A", "B", "C", "D"}), record("2", "B", {"A", "B", "C", "D"})}}};
  std::ofstream(dir / "data" / "questions.txt") << two.dump();
  int outer = 0, inner = 0;
  q->openFile([&] {
    ++outer;
    q->openFile([&] { ++inner; });
  });
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 1) << "the second read was refused as if the first were still under way";
  // Two records give 1. The single record from load() would give 0, and adding up both reads
  // instead of replacing would give more than 1.
  EXPECT_EQ(q->maxCount(), 1);
  EXPECT_FALSE(t.traced("loadQuestionsFile() method failed becuase loadComplete = FALSE"));
}

}  // namespace
