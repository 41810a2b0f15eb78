#pragma once
#include "app/VezurIzavur.h"
#include "app/SingleInstance.h"

namespace vz {

class BGView;
class Config;
class GameTimer;
class GameView;
class LifeLines;
class MenuView;
class OnBoardingView;
class Panels;
class Player;
class Question;
class ShopView;
class SoundControl;
class Tracking;

class Game : public VezurIzavur, public SingleInstance<Game> {
 public:
  Game();
  void setInstances(Config* config, LifeLines* lifeLines, Player* player, Panels* panels, Question* question, Tracking* tracking, GameTimer* timer, GameView* gameView, OnBoardingView* onBoardingView, BGView* bg, ShopView* shopView, MenuView* menuView, SoundControl* sound);

 private:
  Config* config_ = nullptr;
  LifeLines* lifeLines_ = nullptr;
  Player* player_ = nullptr;
  Panels* panels_ = nullptr;
  Question* question_ = nullptr;
  Tracking* tracking_ = nullptr;
  GameTimer* timer_ = nullptr;
  GameView* gameView_ = nullptr;
  OnBoardingView* onBoardingView_ = nullptr;
  BGView* bg_ = nullptr;
  ShopView* shopView_ = nullptr;
  MenuView* menuView_ = nullptr;
  SoundControl* sound_ = nullptr;
};

}  // namespace vz
