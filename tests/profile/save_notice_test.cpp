// The whole game on a profile it may not write: the player is told once, over whatever is on
// screen, where the file is; OK puts the card away and the game plays on.
#include <sqlite3.h>

#include "ProfileWorld.h"
#include "platform/script/TapCheck.h"
#include "screens/SaveNoticeView.h"
#include "support/GameHarness.h"

namespace profile_test {
namespace {

using namespace std::chrono_literals;
using testing_support::GameHarness;

TEST(SaveNotice, TellsOnceWhereTheFileIsAndTheGamePlaysOn) {
  Unwritable readOnly("the folder cannot be written (Read-only file system)");
  GameHarness h;
  const auto file = h.runtime().storageDir() / vz::SqlHelper::kFileName;
  h.start();
  ASSERT_TRUE(h.advanceUntil([&] { return h.shown("saveNotice/card/ok_btn"); }, 5s)) << "no notice came";
  const std::string words = h.text("saveNotice/card/message_txt");
  EXPECT_NE(words.find("may read your profile but not change it"), std::string::npos) << words;
  EXPECT_NE(words.find(file.string()), std::string::npos) << "it says where the file is: " << words;
  EXPECT_EQ(h.text("saveNotice/card/ok_btn/label_txt"), "OK");

  // The loading goes on underneath; the menu comes up under the card, which keeps every tap.
  ASSERT_TRUE(h.advanceUntil([&] {
    auto* play = h.find("menuView/play_btn");
    return h.app().isLoaded() && h.shown("menuView") && play && play->alpha() >= 1.0;
  }));
  EXPECT_TRUE(h.shown("saveNotice")) << "still up: only OK puts it away";
  EXPECT_FALSE(platform::checkTap(h.stage(), "menuView/play_btn").ok()) << "the card covers the menu";

  // Enter is the card's one button, not Play under it.
  h.runtime().rt().keyPressed.emit("Return");
  h.advance(500ms);
  EXPECT_FALSE(h.shown("saveNotice")) << "Enter did not press OK";
  EXPECT_FALSE(h.shown("levelPanel")) << "Enter reached the menu under the card";
  ASSERT_TRUE(h.tap("menuView/play_btn")) << "the game plays on";
  ASSERT_TRUE(h.advanceUntil([&] { return platform::checkTap(h.stage(), "levelPanel/easy_btn").ok(); }, 10s));
  ASSERT_TRUE(h.tap("levelPanel/easy_btn"));
  h.advance(3s);
  EXPECT_FALSE(h.shown("saveNotice")) << "told once, not at every save";
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing was written to the folder";
}

// A save that fails on a profile that was writable at start (a full disk): the same card, once.
TEST(SaveNotice, AFailedSaveIsToldOverTheGame) {
  GameHarness h;
  h.startAtMainMenu();
  EXPECT_FALSE(h.shown("saveNotice"));
  const auto file = h.runtime().storageDir() / vz::SqlHelper::kFileName;
  sqlExec(file,
          "CREATE TRIGGER full BEFORE UPDATE ON velmora_vezur_izavur_app "
          "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  ASSERT_TRUE(h.tap("menuView/play_btn"));
  ASSERT_TRUE(h.advanceUntil([&] { return platform::checkTap(h.stage(), "levelPanel/easy_btn").ok(); }, 10s));
  ASSERT_TRUE(h.tap("levelPanel/easy_btn"));
  // The first save of the run (the one-time help seen) fails.
  ASSERT_TRUE(h.advanceUntil([&] { return h.shown("saveNotice/card/ok_btn"); }, 10s));
  EXPECT_NE(h.text("saveNotice/card/message_txt").find("could not be written (database or disk is full)"),
            std::string::npos)
      << h.text("saveNotice/card/message_txt");
  ASSERT_TRUE(h.tap("saveNotice/card/ok_btn"));
  h.advance(300ms);
  EXPECT_FALSE(h.shown("saveNotice"));
}

}  // namespace
}  // namespace profile_test
