#include "lifelines/LifeLines.h"

#include "profile/Player.h"

namespace vz {

LifeLines::LifeLines() : SingleInstance<LifeLines>("LifeLines... use getInstance()") {}

void LifeLines::setInstances(Config* config, Player* player, SoundControl* sound, Game* game, Question* question,
                             Tracking* tracking, GameTimer* timer, GameView* gameView, BGView* bg,
                             ModalView* modalView, OnBoardingView* onBoardingView) {
  config_ = config;
  player_ = player;
  sound_ = sound;
  game_ = game;
  question_ = question;
  tracking_ = tracking;
  timer_ = timer;
  gameView_ = gameView;
  bg_ = bg;
  modalView_ = modalView;
  onBoardingView_ = onBoardingView;
}

void LifeLines::init() { initialised_ = true; }

bool LifeLines::allUnlocked() const {
  if (!player_) return false;
  return player_->get_LL_UnLock_Status("shock") && player_->get_LL_UnLock_Status("freeze") &&
         player_->get_LL_UnLock_Status("call");
}

bool LifeLines::isLLoaded(const std::string& lifeline) const {
  if (lifeline == "bible") return true;
  return player_ && player_->get_LL_DownLoad_Status(lifeline);
}

int LifeLines::getCreditTalley(const std::string& lifeline) const {
  if (lifeline == "bible") return 1;
  return player_ ? player_->getLLCredit(lifeline) : 0;
}

bool LifeLines::getlockedStatus(const std::string& /*lifeline*/) const { return false; }

UnlockTalley LifeLines::getUnlockTalley(const std::string& /*lifeline*/) const { return {}; }

std::string LifeLines::getSize(const std::string& /*lifeline*/) const { return {}; }

bool LifeLines::getDownLoadedStatus(const std::string& /*lifeline*/) const { return false; }

void LifeLines::addToStage(const std::string& /*lifeline*/) {}

void LifeLines::Uselifeline(const std::string& /*lifeline*/) {}

void LifeLines::shockAnswer() {}

void LifeLines::freezeEffect() {}

void LifeLines::showCorrectAnswer() {}

void LifeLines::shockDestory() {}

void LifeLines::freezeDestory() {}

void LifeLines::callDestory() {}

}  // namespace vz
