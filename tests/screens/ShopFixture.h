// The whole game at its main menu, for the shop, the end screen and the notification panels:
// the profile set up in memory, the shop opened through the menu's button, and what the screens
// show read back through their named parts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lifelines/LifeLines.h"
#include "platform/display/Clip.h"
#include "profile/ProfileWorld.h"
#include "profile/SqlHelper.h"
#include "screens/EndView.h"
#include "screens/GameViewFixture.h"
#include "screens/NotificationView.h"
#include "screens/ShopView.h"
#include "services/Rating.h"
#include "platform/services/RatingPrompt.h"

namespace screens_testing {

class Menu {
 public:
  Menu() { h_.startAtMainMenu(); }
  explicit Menu(GameHarness::Options o) : h_(std::move(o)) { h_.startAtMainMenu(); }

  GameHarness& h() { return h_; }
  vz::Player& player() { return vz::Player::getInstance(); }
  nlohmann::json& user() { return player().getUserObj(); }
  vz::ShopView& shop() { return vz::ShopView::getInstance(); }
  vz::NotificationView& notes() { return *h_.app().notificationView; }
  vz::EndView& end() { return *h_.app().endView; }
  vz::SoundControl& sound() { return vz::SoundControl::getInstance(); }
  vz::Tracking& tracking() { return vz::Tracking::getInstance(); }

  // The shop through the main menu's Shop button, as a player opens it.
  void openShop() {
    ASSERT_TRUE(h_.tap("menuView/shop_btn"));
    h_.advance(100ms);
    ASSERT_TRUE(h_.shown("shopView"));
  }
  // Lets the profile writes under way land.
  void settle() { h_.advance(100ms); }
  profile_test::SqlRow row() { return profile_test::profileRow(h_.runtime().storageDir() / vz::SqlHelper::kFileName); }

  std::string label(const std::string& path) {
    auto* c = dynamic_cast<platform::Clip*>(h_.find(path));
    return c ? c->currentLabel() : "(no clip " + path + ")";
  }
  bool armed(const std::string& path) {
    auto* o = h_.find(path);
    return o && o->hasTapListener();
  }
  // A finger on the object's centre, wired or not; true when some listener took it.
  bool rawTap(const std::string& path) {
    auto* o = h_.find(path);
    if (!o) {
      ADD_FAILURE() << "nothing is named " << path;
      return false;
    }
    const auto centre = o->worldTransform().apply(o->localBounds().center());
    return h_.stage().tapAt(centre) != nullptr;
  }
  // Runs until the named clip shows the label (or the time is up).
  bool until(const std::function<bool()>& done, platform::Duration limit = 5s) { return h_.advanceUntil(done, limit); }

  // Finished games counted toward the rating prompt; -1 when the prompt is not there.
  int ratingCount() {
    auto* service = vz::Rating::getInstance().service();
    return service ? service->events() : -1;
  }
  int events(const std::string& action, const std::string& label = "") {
    int n = 0;
    for (const auto& e : tracking().trackedEvents())
      if (e.action == action && (label.empty() || e.label == label)) ++n;
    return n;
  }

 private:
  GameHarness h_;
};

inline const char* const kSold[] = {"shock", "freeze", "call"};
inline const char* const kLevels[] = {"easy", "med", "hard"};

}  // namespace screens_testing
