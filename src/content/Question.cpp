/*
 * Holds the shuffled question bank and deals out one record at a time. openFile() checks and
 * shuffles the file before replacing the bank; setQuestionAndAnswer() then copies a record's texts
 * into the fields and, if setInstances() gave a view, shows the question with its four options.
 * Positions refer to the current order, so shuffle() changes which record each one means.
 */
#include "content/Question.h"

#include "app/Utility.h"
#include "platform/system/DebugLog.h"
#include "screens/GameView.h"

namespace vz {
namespace {

// Non-text values are returned as their JSON form, so an id stored as 7 reads as "7". Absent and
// null both give no value.
std::optional<std::string> textOf(const nlohmann::json& rec, const char* key) {
  auto it = rec.find(key);
  if (it == rec.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

}  // namespace

Question::Question() : SingleInstance<Question>("Questions... use getInstance()") {}

void Question::setInstances(GameView* gameView) { gameView_ = gameView; }

void Question::openFile(std::function<void()> callback) {
  callBack_ = std::move(callback);
  if (!fileReadComplete_) {
    platform::trace(std::string("loadQuestionsFile") + "() method failed becuase loadComplete = FALSE");
    return;
  }
  fileReadComplete_ = false;
  // The read is over however it ends; a failed one may be tried again.
  struct Done {
    bool& flag;
    ~Done() { flag = true; }
  } done{fileReadComplete_};
  auto text = Utility::readFile(kFile);
  if (!text) throw ContentError(std::string(kFile) + " is missing.");
  auto tree = Utility::decodeJsonFromFile(*text, kFile);
  // The checks run on the local tree, so a rejected file leaves the earlier bank in place. Later
  // code can then rely on every entry being an object.
  if (!tree.is_object() || !tree.contains("question") || !tree["question"].is_array())
    throw ContentError(std::string(kFile) + " has no \"question\" list.");
  if (tree["question"].empty()) throw ContentError(std::string(kFile) + " holds no questions.");
  for (const auto& rec : tree["question"])
    if (!rec.is_object()) throw ContentError(std::string(kFile) + " has a question that is not a record.");
  Utility::shuffleObject(tree);
  questions_ = std::move(tree);
  loaded_ = true;
  fileReadComplete_ = true;  // before the callback, which may read the bank again
  if (callBack_) {
    // Emptied before the call, since the callback may store another one by reading the bank again.
    auto cb = std::move(callBack_);
    callBack_ = nullptr;
    cb();
  }
}

const nlohmann::json& Question::records() const {
  static const nlohmann::json empty = nlohmann::json::array();
  auto it = questions_.find("question");
  return it == questions_.end() ? empty : *it;
}

// This is the last valid position, not the number of records: 10 records give 9, and an unloaded
// bank gives -1.
int Question::maxCount() const { return static_cast<int>(records().size()) - 1; }

nlohmann::json& Question::shuffle() { return Utility::shuffleObject(questions_); }

void Question::setQuestionAndAnswer(int position) {
  const auto& recs = records();
  // A position outside the bank changes nothing; the fields and the view keep the previous
  // question.
  if (position < 0 || position >= static_cast<int>(recs.size())) return;
  const auto& rec = recs[static_cast<std::size_t>(position)];
  // Kept optional so that isCorrect() can tell a missing answer from a text; without one, no
  // option is marked correct.
  const auto correct = textOf(rec, "correct_answer_value");
  qiD_ = textOf(rec, "id").value_or("");
  qAnswer_ = correct.value_or("");
  qType_ = textOf(rec, "question_type").value_or("");
  bRef_ = textOf(rec, "bible_ref").value_or("");
  bVerse_ = textOf(rec, "verse").value_or("");
  if (!gameView_) return;
  gameView_->setQuestion(textOf(rec, "question_title").value_or(""));
  static const char* keys[] = {"option_1", "option_2", "option_3", "option_4"};
  // Slots count from 1 while the key array counts from 0.
  for (int slot = 1; slot <= 4; ++slot) {
    const auto option = textOf(rec, keys[slot - 1]);
    gameView_->setAnswer(slot, option.value_or(""), answer_.isCorrect(correct, option));
  }
}

}  // namespace vz
