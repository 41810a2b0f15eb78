// Headless pictures of the shop, the end screen and the notification panels, for looking at:
// the award between two questions, the shop with a filled cart and its confirmation, a download
// under way and the end screen after a record. They go to $VI_SCREENSHOTS_DIR when it is set
// (docs/screens/ for the repository's copies), else next to the build.
#include <cstdlib>

#include "screens/ShopFixture.h"

namespace screens_testing {
namespace {

std::filesystem::path shotDir() {
  if (const char* dir = std::getenv("VI_SCREENSHOTS_DIR"); dir && *dir) return dir;
  return std::filesystem::path(VI_BINARY_ROOT) / "screenshots";
}

void shoot(GameHarness& h, const std::string& name) {
  const auto file = shotDir() / name;
  ASSERT_TRUE(h.screenshot(file)) << file;
  EXPECT_GT(std::filesystem::file_size(file), 10000u) << file << " looks empty";
}

TEST(ShopScreenshots, AwardBetweenTwoQuestions) {
  GameScreen g({simpleMC(), simpleTF()}, "easy", 4);
  auto& notes = *g.h().app().notificationView;
  for (int answer = 1; answer <= 5; ++answer) {
    ASSERT_TRUE(g.h().tap(GameScreen::answer(g.view().correctSlot())));
    if (answer < 5) g.h().advance(2100ms);
  }
  ASSERT_TRUE(g.h().advanceUntil([&] { return notes.awardOpen(); }, 3s));
  g.h().advance(500ms);
  shoot(g.h(), "notification_award.png");
}

TEST(ShopScreenshots, FilledCartItsConfirmationAndADownload) {
  Menu m;
  m.user()["credits"] = 64;
  m.user()["lifelines"]["shock"]["credits"] = {{"easy", 2}, {"med", 1}, {"hard", 0}};
  m.user()["stats"]["answers"]["correct"] = 3;
  ASSERT_NO_FATAL_FAILURE(m.openShop());
  for (const char* item : {"shock_easy", "shock_easy", "freeze_med", "call_easy"})
    ASSERT_TRUE(m.h().tap(std::string("shopView/") + item + "/add_btn"));
  m.h().advance(100ms);
  shoot(m.h(), "shop_cart.png");
  ASSERT_TRUE(m.h().tap("shopView/cart/buy_btn"));
  m.h().advance(100ms);
  shoot(m.h(), "shop_cart_confirmation.png");
  ASSERT_TRUE(m.h().tap("notificationView/cancelBTN"));

  m.notes().showConfirm("freeze", [] {}, [](const std::string&) {});
  ASSERT_TRUE(m.h().tap("notificationView/yesBTN"));
  m.h().advance(1000ms);
  shoot(m.h(), "notification_download.png");
}

TEST(ShopScreenshots, EndScreenAfterARecord) {
  GameScreen g({simpleMC()}, "med");
  auto& p = g.player();
  p.updateScore(140);
  p.getUserObj()["scores"]["med"] = 90;
  p.getUserObj()["credits"] = 17;
  p.updateCorrectAnswerTally();
  g.h().advance(200ms);
  g.h().app().endView->slideUp();
  g.h().advance(7s);
  shoot(g.h(), "end_record.png");
}

}  // namespace
}  // namespace screens_testing
