// A card opened from the game while the one before it is still sliding down: the one closing
// must not bury the new card under the game screen, nor start the clock under it.
#include "platform/script/TapCheck.h"
#include "screens/PanelsFixture.h"

namespace screens_testing {
namespace {

constexpr auto kSlide = 450ms;

vz::GameTimer& timer() { return vz::GameTimer::getInstance(); }

TEST(CardOverlap, ACardOpenedWhileAnotherSlidesDownStaysOnTopAndTheClockStopped) {
  struct Row {
    const char* open;      // the first card's button on the game screen ("pause": asked for)
    const char* close;     // its close button
    const char* next;      // the game screen's button tapped while it slides down
    const char* nextClose;
  };
  for (const Row r : {Row{"gameView/help_btn", "helpPanel/close_btn", "gameView/info_btn", "infoPanel/close_btn"},
                      Row{"gameView/info_btn", "infoPanel/close_btn", "gameView/help_btn", "helpPanel/close_btn"},
                      Row{"pause", "pausePanel/close_btn", "gameView/help_btn", "helpPanel/close_btn"}}) {
    SCOPED_TRACE(r.open);
    GameScreen g({simpleMC()}, "easy");
    auto& h = g.h();
    if (std::string(r.open) == "pause") vz::Panels::getInstance().showPausePanel();
    else ASSERT_TRUE(h.tap(r.open));
    h.advance(kSlide);
    ASSERT_TRUE(h.tap(r.close));
    // The backdrop's way down uncovers the top of the game screen first.
    ASSERT_TRUE(h.advanceUntil([&] { return platform::checkTap(h.stage(), r.next).ok(); }, kSlide));
    ASSERT_TRUE(h.tap(r.next));
    h.advance(kSlide);
    EXPECT_TRUE(platform::checkTap(h.stage(), r.nextClose).ok()) << platform::checkTap(h.stage(), r.nextClose).problem;
    EXPECT_FALSE(timer().isRunning()) << "the clock runs under the open card";
    EXPECT_FALSE(platform::checkTap(h.stage(), GameScreen::answer(1)).ok()) << "an answer takes taps under the card";
    ASSERT_TRUE(h.tap(r.nextClose));
    h.advance(kSlide);
    EXPECT_TRUE(timer().isRunning());
    EXPECT_EQ(scene(), "Game");
  }
}

}  // namespace
}  // namespace screens_testing
