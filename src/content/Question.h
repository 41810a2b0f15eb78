#pragma once
#include <functional>
#include <string>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"
#include "content/Answer.h"
#include "content/Bank.h"

namespace vz {

class GameView;

// Every trivia question of the game, read from data/questions.txt and shuffled.
class Question : public VezurIzavur, public SingleInstance<Question> {
 public:
  static constexpr const char* kFile = "data/questions.txt";

  Question();
  void setInstances(GameView* gameView);

  // Reads, parses and shuffles the bank, then runs the callback once. Throws ContentError
  // when the file is missing, too large, not JSON or UTF-8, has no list of questions, or a
  // record holds something other than a text; the bank read before, if any, stays.
  void openFile(std::function<void()> callback);
  bool isLoaded() const { return loaded_; }

  // Position of the last question: the number of records less one.
  int maxCount() const;
  std::vector<BankRecord>& shuffle();
  void setQuestionAndAnswer(int position);

  const std::string& getQuestionID() const { return qiD_; }
  const std::string& getType() const { return qType_; }
  const std::string& getAnswer() const { return qAnswer_; }
  const std::string& getBibleVerse() const { return bVerse_; }
  const std::string& getBibleReference() const { return bRef_; }
  const Answer& answer() const { return answer_; }

  // The records in their current order (for tests and tools).
  const std::vector<BankRecord>& records() const { return bank_.records(); }

 private:
  Bank bank_;
  bool loaded_ = false;
  bool fileReadComplete_ = true;
  std::function<void()> callBack_;
  std::string qiD_, qAnswer_, qType_, bRef_, bVerse_;
  GameView* gameView_ = nullptr;
  Answer answer_;
};

}  // namespace vz
