#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"
#include "content/Answer.h"

namespace vz {

class GameView;

// Every trivia question of the game, read from data/questions.txt and shuffled.
class Question : public VezurIzavur, public SingleInstance<Question> {
 public:
  static constexpr const char* kFile = "data/questions.txt";

  Question();
  void setInstances(GameView* gameView);

  // Reads, parses and shuffles the bank, then runs the callback once. Throws ContentError
  // when the file is missing, not JSON or has no list of questions.
  void openFile(std::function<void()> callback);
  bool isLoaded() const { return loaded_; }

  // Position of the last question: the number of records less one.
  int maxCount() const;
  nlohmann::json& shuffle();
  void setQuestionAndAnswer(int position);

  const std::string& getQuestionID() const { return qiD_; }
  const std::string& getType() const { return qType_; }
  const std::string& getAnswer() const { return qAnswer_; }
  const std::string& getBibleVerse() const { return bVerse_; }
  const std::string& getBibleReference() const { return bRef_; }
  const Answer& answer() const { return answer_; }

  // The records in their current order (for tests and tools).
  const nlohmann::json& records() const;

 private:
  nlohmann::json questions_ = nlohmann::json::object();
  bool loaded_ = false;
  bool fileReadComplete_ = true;
  std::function<void()> callBack_;
  std::string qiD_, qAnswer_, qType_, bRef_, bVerse_;
  GameView* gameView_ = nullptr;
  Answer answer_;
};

}  // namespace vz
