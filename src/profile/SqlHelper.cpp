#include "profile/SqlHelper.h"

namespace vz {

SqlHelper::SqlHelper() : SingleInstance<SqlHelper>("SqlHelper... use getInstance()") {
}

void SqlHelper::setInstances(Player* player) {
  player_ = player;
}

}  // namespace vz
