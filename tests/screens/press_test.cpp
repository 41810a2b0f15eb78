// Every button shows that it was pressed: its face dips to the pressed shade the moment a tap
// (or the key that stands for it) lands, and eases back; the action itself runs at once.
#include "app/App.h"
#include "app/Keyboard.h"
#include "platform/script/TapCheck.h"
#include "screens/NotificationView.h"
#include "screens/PanelsFixture.h"
#include "screens/Press.h"

namespace screens_testing {
namespace {

const platform::Color kPressed = platform::Color::fromHex(vz::kPressedShade);
const platform::Color kWhite = platform::Color::fromHex(0xFFFFFF);

platform::Color shade(GameScreen& g, const std::string& path) { return g.h().find(path)->tint(); }

TEST(PressedLook, ATapDipsTheButtonAndItComesBack) {
  struct Row {
    const char* button;
    const char* shows;  // what shows that the action ran at once
  };
  for (const Row r : {Row{"gameView/help_btn", "helpPanel"}, Row{"gameView/info_btn", "infoPanel"}}) {
    SCOPED_TRACE(r.button);
    GameScreen g({simpleMC()});
    EXPECT_EQ(shade(g, r.button), kWhite);
    ASSERT_TRUE(g.h().tap(r.button));
    EXPECT_EQ(shade(g, r.button), kPressed);
    EXPECT_TRUE(g.h().shown(r.shows)) << "the action waited for the look";
    g.h().advance(250ms);
    EXPECT_EQ(shade(g, r.button), kWhite) << "the button stayed pressed";
  }
}

// An answer dips too, over its judged colour, and a key press looks like a tap.
TEST(PressedLook, AnAnswerByKeyLooksPressed) {
  GameScreen g({simpleMC()});
  const std::string answer = GameScreen::answer(g.view().correctSlot());
  g.h().runtime().rt().keyPressed.emit(std::to_string(g.view().correctSlot()));
  EXPECT_EQ(g.answerLabel(g.view().correctSlot()), "correct");
  EXPECT_EQ(shade(g, answer), kPressed);
  g.h().advance(250ms);
  EXPECT_EQ(shade(g, answer), kWhite);
  // The other answers were never pressed.
  EXPECT_EQ(shade(g, GameScreen::answer(g.wrongSlot())), kWhite);
}

// The notification cards' tap areas are drawn apart from their faces: the face shows the press.
TEST(PressedLook, ANotificationButtonPressesItsFace) {
  GameScreen g({simpleMC()});
  auto& notes = *g.h().app().notificationView;
  bool closed = false;
  notes.showAward("shock", [&] { closed = true; });
  ASSERT_TRUE(g.h().advanceUntil([&] { return platform::checkTap(g.h().stage(), "notificationView/okBTN").ok(); }, 3s));
  EXPECT_EQ(shade(g, "notificationView/ok_face"), kWhite);
  ASSERT_TRUE(g.h().tap("notificationView/okBTN"));
  auto* face = g.h().find("notificationView/ok_face");
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->tint(), kPressed);
  g.h().advance(600ms);
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace screens_testing
