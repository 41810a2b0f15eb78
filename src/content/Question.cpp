/*
 * Loads the question bank in shuffled order and puts one question at a time on the game screen.
 * openFile builds and shuffles a local bank before replacing bank_, and setQuestionAndAnswer then
 * picks a record by position, keeps copies of its texts for the getters and passes title and
 * options to the view.
 */
#include "content/Question.h"

#include "app/Utility.h"
#include "platform/system/DebugLog.h"
#include "screens/GameView.h"

namespace vz {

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
  Bank bank = Bank::parse(Utility::readDataFile(kFile, Bank::kMaxFileBytes), kFile);
  Utility::shuffleObject(bank.records());
  // The move keeps the records' text views valid, because the bytes they point into sit in heap
  // blocks whose ownership passes along.
  bank_ = std::move(bank);
  loaded_ = true;
  fileReadComplete_ = true;  // before the callback, which may read the bank again
  if (callBack_) {
    auto cb = std::move(callBack_);
    callBack_ = nullptr;
    cb();
  }
}

// Gives -1 while the bank is empty.
int Question::maxCount() const { return static_cast<int>(records().size()) - 1; }

// Reorders the live bank, so a position names a different question afterwards; the texts already
// copied for the current question stay.
std::vector<BankRecord>& Question::shuffle() { return Utility::shuffleObject(bank_.records()); }

void Question::setQuestionAndAnswer(int position) {
  const auto& recs = records();
  // A position outside the bank leaves the current question and the screen unchanged.
  if (position < 0 || position >= static_cast<int>(recs.size())) return;
  const BankRecord& rec = recs[static_cast<std::size_t>(position)];
  // Kept as an optional so that isCorrect can tell a missing answer from an empty one.
  const auto correct = rec.value(BankRecord::Correct);
  qiD_ = rec.get(BankRecord::Id);
  qAnswer_ = correct.value_or("");
  qType_ = rec.get(BankRecord::Type);
  bRef_ = rec.get(BankRecord::Ref);
  bVerse_ = rec.get(BankRecord::Verse);
  if (!gameView_) return;
  gameView_->setQuestion(std::string(rec.title()));
  for (int slot = 1; slot <= 4; ++slot) {
    // Relies on Option1 to Option4 being consecutive in the enum: slot 3 gives Option1 + 2, which
    // is Option3.
    const auto option = rec.value(static_cast<BankRecord::Field>(BankRecord::Option1 + slot - 1));
    gameView_->setAnswer(slot, option.value_or(""), answer_.isCorrect(correct, option));
  }
}

}  // namespace vz
