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

// Shock ready, freeze unlocked and waiting for its download, call locked at 12 of 45.
TEST(ShopScreenshots, FilledCartItsConfirmationAndADownload) {
  Menu m;
  auto& u = m.user();
  u["credits"] = 64;
  u["lifelines"]["shock"]["credits"] = {{"easy", 2}, {"med", 1}, {"hard", 0}};
  u["lifelines"]["shock"]["state"] = {{"unlocked", 1}, {"downloaded", 1}};
  u["lifelines"]["freeze"]["state"] = {{"unlocked", 1}, {"downloaded", 0}};
  u["lifelines"]["unlock_order"] = 3;
  u["stats"]["answers"]["correct"] = 12;
  ASSERT_NO_FATAL_FAILURE(m.openShop());
  for (const char* item : {"shock_easy", "shock_easy", "freeze_med", "call_easy"})
    ASSERT_TRUE(m.h().tap(std::string("shopView/") + item + "/add_btn"));
  m.h().advance(400ms);  // the pulse of the last press has settled
  shoot(m.h(), "shop_cart.png");
  ASSERT_TRUE(m.h().tap("shopView/cart/buy_btn"));
  m.h().advance(100ms);
  shoot(m.h(), "shop_cart_confirmation.png");
  ASSERT_TRUE(m.h().tap("notificationView/cancelBTN"));

  ASSERT_TRUE(m.h().tap("shopView/freeze_notification/dl_btn"));
  ASSERT_TRUE(m.h().tap("notificationView/yesBTN"));
  m.h().advance(1000ms);
  shoot(m.h(), "notification_download.png");
}

// A whole last answer: the game ends, the panel manager slides the end screen up over the board.
TEST(ShopScreenshots, EndScreenAfterARecord) {
  GameScreen g({simpleMC()}, "med", 1);
  auto& p = g.player();
  p.updateScore(120);
  p.getUserObj()["scores"]["med"] = 90;
  p.getUserObj()["credits"] = 16;
  ASSERT_TRUE(g.h().tap(GameScreen::answer(g.view().correctSlot())));
  ASSERT_TRUE(g.h().advanceUntil([&] { return g.h().shown("endView"); }, 5s));
  g.h().advance(7s);
  EXPECT_EQ(g.h().text("endView/score_txt"), "140");
  shoot(g.h(), "end_record.png");
}

}  // namespace
}  // namespace screens_testing
