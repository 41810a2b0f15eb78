#pragma once
#include "app/VezurIzavur.h"
#include "app/SingleInstance.h"

namespace vz {

class Player;

class SqlHelper : public VezurIzavur, public SingleInstance<SqlHelper> {
 public:
  SqlHelper();
  void setInstances(Player* player);

 private:
  Player* player_ = nullptr;
};

}  // namespace vz
