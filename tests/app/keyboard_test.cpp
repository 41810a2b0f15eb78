// The keyboard, pressed as SDL would press it: a key name on the runtime's key signal. Every
// key taps its button through the stage, and only when a finger could tap that button now.
#include <gtest/gtest.h>

#include <string>

#include "app/App.h"
#include "app/Keyboard.h"
#include "lifelines/LifeLines.h"
#include "platform/script/TapCheck.h"
#include "screens/PanelsFixture.h"
#include "screens/ReviewPanelView.h"
#include "screens/ShopFixture.h"

namespace {

using namespace std::chrono_literals;
using namespace screens_testing;

constexpr auto kSlide = 450ms;

using Kind = vz::Keyboard::Press::Kind;

// Presses a key as SDL hands it over, and tells what the game's keyboard did with it: the path
// of the button it tapped, "pause" when it asked for the pause card, "" when it did nothing.
std::string press(testing_support::GameHarness& h, const std::string& key) {
  h.runtime().rt().keyPressed.emit(key);
  const auto& p = h.app().keyboard().lastPress();
  if (p.kind == Kind::AskedForPause) return "pause";
  if (p.kind == Kind::Fullscreen) return "fullscreen";
  return p.target;
}

bool tappable(testing_support::GameHarness& h, const std::string& path) {
  return platform::checkTap(h.stage(), path).ok();
}

// From the menu to a judged answer with the keyboard alone: Enter on Play, Enter on the level
// card (easy for a new player), Escape on the one-time Bible help, and a number for the answer.
TEST(Keyboard, PlaysFromTheMenuToAJudgedAnswer) {
  BankDir bank({simpleMC()});
  testing_support::GameHarness h({.appDir = bank.dir()});
  h.startAtMainMenu();
  EXPECT_EQ(press(h, "Return"), "menuView/play_btn");
  ASSERT_TRUE(h.advanceUntil([&] { return tappable(h, "levelPanel/easy_btn"); }, 10s)) << "Enter did not press Play";
  EXPECT_EQ(press(h, "Return"), "levelPanel/easy_btn");
  ASSERT_TRUE(h.advanceUntil([&] { return tappable(h, "onBoardingView/close_btn"); }, 5s))
      << "Enter did not choose a level, or the one-time help did not come";
  EXPECT_EQ(vz::Player::getInstance().levelChoice(), "easy");
  EXPECT_EQ(press(h, "Escape"), "onBoardingView/close_btn");
  EXPECT_FALSE(h.shown("onBoardingView/close_btn"));
  ASSERT_TRUE(h.advanceUntil([&] { return tappable(h, "gameView/answer_2_mov"); }, 3s));
  const int lives = vz::Player::getInstance().getLives();
  EXPECT_EQ(press(h, "2"), "gameView/answer_2_mov");  // Noah, the right answer, is the second option; the shuffle places it
  auto* view = h.app().gameView;
  EXPECT_FALSE(view->isQuestionOpen()) << "the key did not answer";
  const bool right = view->correctSlot() == 2;
  EXPECT_EQ(vz::Player::getInstance().getLives(), right ? lives : lives - 1);
}

// During a question: each key reaches its own button, and the keys of a card reach the card.
TEST(Keyboard, EachKeyPressesItsButtonInAQuestion) {
  LifelineGame g({simpleMC()}, "easy", [] { allReady(2); });
  auto& h = g.h();

  // A lifeline button takes one tap per question: a second press finds nothing to press.
  EXPECT_EQ(press(h, "S"), "gameView/lighting_btn_mov");
  EXPECT_EQ(g.lifeLines().activeLifeLine(), "shock");
  EXPECT_EQ(press(h, "S"), "");
  h.advance(500ms);
  EXPECT_EQ(press(h, "1"), "") << "an answer took a key under the shock's effect";
  EXPECT_EQ(press(h, "F"), "") << "a second lifeline took a key under the first one's effect";
  g.shockRunsItsCourse();

  // Mute and the two cards, each closed by the key that closes the card on top.
  const int mute = g.player().getMuteState();
  EXPECT_EQ(press(h, "m"), "gameView/mute_btn") << "letters count whatever their case";
  h.advanceUntil([&] { return g.player().getMuteState() != mute; }, 2s);
  EXPECT_NE(g.player().getMuteState(), mute);

  EXPECT_EQ(press(h, "H"), "gameView/help_btn");
  h.advance(kSlide);
  EXPECT_EQ(scene(), "Help");
  EXPECT_EQ(press(h, "H"), "") << "the help button lies under the card";
  EXPECT_EQ(press(h, "1"), "") << "an answer under the card took a key";
  EXPECT_EQ(press(h, "Escape"), "helpPanel/close_btn");
  h.advance(kSlide);
  EXPECT_EQ(scene(), "Game");

  EXPECT_EQ(press(h, "I"), "gameView/info_btn");
  h.advance(kSlide);
  EXPECT_EQ(press(h, "Return"), "infoPanel/close_btn");
  h.advance(kSlide);
  EXPECT_EQ(scene(), "Game");

  // The Bible: B opens the pop-up, Enter closes it.
  EXPECT_EQ(press(h, "B"), "gameView/bible_btn_mov");
  ASSERT_TRUE(h.advanceUntil([&] { return tappable(h, "modalView/close_pop_btn"); }, 3s));
  EXPECT_EQ(press(h, "Return"), "modalView/close_pop_btn");
  ASSERT_TRUE(h.advanceUntil([&] { return tappable(h, "gameView/freeze_btn_mov"); }, 3s));

  EXPECT_EQ(press(h, "F"), "gameView/freeze_btn_mov");
  g.freezeRunsItsCourse();
  EXPECT_EQ(press(h, "C"), "gameView/call_zibbo_btn_mov");
  g.callReveals();
  EXPECT_EQ(press(h, "3"), "") << "an answer took a key after the reveal";
}

// A key whose button would not take a tap does nothing, wherever the player is.
TEST(Keyboard, AKeyDoesNothingWhenItsButtonWouldNotTakeATap) {
  LifelineGame g({simpleTF()}, "easy", [] { setLifeline("shock", {false, false, 0}); });
  auto& h = g.h();
  const int lives = g.player().getLives();

  struct Row {
    const char* key;
    const char* why;
  };
  for (const Row r : {Row{"3", "a true-or-false question has no third answer"},
                      Row{"Keypad 4", "nor a fourth"},
                      Row{"S", "the shock is locked"},
                      Row{"F", "the freeze is locked"},
                      Row{"Return", "nothing on the game screen is a card's main button"},
                      Row{"Q", "not a key of the game"}}) {
    SCOPED_TRACE(r.why);
    EXPECT_EQ(press(h, r.key), "");
  }
  EXPECT_TRUE(g.view().isQuestionOpen());
  EXPECT_EQ(g.lifeLines().activeLifeLine(), "");

  // Judged: the other answer and the lifelines are unwired until the next question.
  EXPECT_EQ(press(h, "Keypad 1"), "gameView/answer_1_mov");
  for (const char* key : {"1", "2", "B", "Escape"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(press(h, key), "");
  }
  EXPECT_GE(g.player().getLives(), lives - 1) << "one answer was judged twice";
  EXPECT_FALSE(h.shown("pausePanel"));
}

// Escape during a question asks for the pause card; on the card, Enter resumes.
TEST(Keyboard, EscapePausesAQuestionAndEnterResumes) {
  LifelineGame g({simpleMC()}, "med", [] {});
  auto& h = g.h();
  auto& timer = vz::GameTimer::getInstance();
  EXPECT_EQ(press(h, "Escape"), "pause");
  EXPECT_FALSE(timer.isRunning());
  h.advance(kSlide);
  EXPECT_TRUE(tappable(h, "pausePanel/pause_btn"));
  h.advance(20s);
  EXPECT_EQ(g.player().getLives(), 4) << "the clock ran under the pause card";
  EXPECT_EQ(press(h, "Escape"), "pausePanel/close_btn");  // the card's close button resumes too
  EXPECT_EQ(press(h, "Return"), "") << "the card on its way down took Enter";
  h.advance(kSlide);
  EXPECT_FALSE(h.shown("pausePanel"));
  EXPECT_TRUE(timer.isRunning());
  EXPECT_EQ(eventCount("Resume Game"), 1u);

  EXPECT_EQ(press(h, "Escape"), "pause");
  h.advance(kSlide);
  EXPECT_EQ(press(h, "Keypad Enter"), "pausePanel/pause_btn");
  h.advance(kSlide);
  EXPECT_TRUE(timer.isRunning());
  EXPECT_EQ(eventCount("Resume Game"), 2u);
}

// In the shop: its help and information cards, Buy, the cart's confirmation (Escape cancels,
// Enter buys) and Play.
TEST(Keyboard, TheShopsKeys) {
  Menu m;
  auto& h = m.h();
  m.user()["credits"] = 50;
  ASSERT_NO_FATAL_FAILURE(m.openShop());
  h.advance(600ms);
  EXPECT_EQ(press(h, "H"), "shopView/help_btn");
  h.advance(kSlide);
  EXPECT_EQ(press(h, "Escape"), "helpPanel/close_btn");
  h.advance(kSlide);
  EXPECT_EQ(press(h, "I"), "shopView/info_btn");
  h.advance(kSlide);
  EXPECT_EQ(press(h, "Escape"), "infoPanel/close_btn");
  h.advance(kSlide);

  ASSERT_TRUE(h.tap("shopView/shock_easy/add_btn"));
  EXPECT_EQ(press(h, "Return"), "shopView/cart/buy_btn") << "with a filled cart, Enter buys rather than plays";
  ASSERT_TRUE(m.notes().isOpen());
  EXPECT_EQ(press(h, "Escape"), "notificationView/cancelBTN");
  EXPECT_FALSE(m.notes().isOpen());
  EXPECT_EQ(m.player().getCredit(), 50);

  ASSERT_TRUE(h.tap("shopView/shock_easy/add_btn"));
  EXPECT_EQ(press(h, "Return"), "shopView/cart/buy_btn");
  EXPECT_EQ(press(h, "Return"), "notificationView/yesBTN");
  m.settle();
  EXPECT_EQ(m.player().getCredit(), 45) << "Enter on the confirmation did not buy";
  EXPECT_EQ(press(h, "1"), "") << "no answer lies under the shop";
  EXPECT_EQ(press(h, "Return"), "shopView/play_btn/BTN");
}

TEST(Keyboard, PlayAgainOnTheEndScreen) {
  Menu m;
  auto& h = m.h();
  m.end().slideUp();
  h.advance(kSlide);
  ASSERT_TRUE(h.advanceUntil([&] { return tappable(h, "endView/playAgainBtn"); }, 10s));
  EXPECT_EQ(press(h, "Escape"), "") << "the end screen has no close button";
  EXPECT_EQ(press(h, "Return"), "endView/playAgainBtn");
}

// The review of the missed questions: R opens it, the arrows page it (and do nothing past either
// end), Enter is its Done and Escape its close button; with nothing missed R does nothing.
TEST(Keyboard, ReviewOnTheEndScreen) {
  Menu m;
  auto& h = m.h();
  auto& game = vz::Game::getInstance();
  game.addMissed({"Who built the ark?", "Moses", "Noah", "Genesis 6:14", "Make thee an ark.", false});
  game.addMissed({"Who was thrown to the lions?", "", "Daniel", "Daniel 6:16", "They cast him into the den.", true});
  m.end().slideUp();
  h.advance(kSlide);
  ASSERT_TRUE(h.advanceUntil([&] { return tappable(h, "endView/review_btn"); }, 10s));
  EXPECT_EQ(press(h, "Right"), "") << "no review card is up yet";
  EXPECT_EQ(press(h, "r"), "endView/review_btn");
  h.advance(kSlide);
  auto& review = m.end().review();
  ASSERT_TRUE(review.isOpen());
  EXPECT_EQ(press(h, "Left"), "") << "no page before the first";
  EXPECT_EQ(press(h, "Right"), "endView/reviewPanel/next_btn");
  EXPECT_EQ(review.page(), 1);
  EXPECT_EQ(press(h, "Right"), "") << "no page after the last";
  EXPECT_EQ(press(h, "Left"), "endView/reviewPanel/back_btn");
  EXPECT_EQ(review.page(), 0);
  EXPECT_EQ(press(h, "Return"), "endView/reviewPanel/done_btn") << "Enter is the card's Done, not Play again";
  h.advance(kSlide);
  EXPECT_FALSE(review.isOpen());
  EXPECT_EQ(press(h, "R"), "endView/review_btn");
  h.advance(kSlide);
  EXPECT_EQ(press(h, "Escape"), "endView/reviewPanel/close_btn");
  h.advance(kSlide);
  EXPECT_FALSE(h.shown("endView/reviewPanel"));
  EXPECT_EQ(press(h, "Return"), "endView/playAgainBtn");

  // The next end screen, after a game without a miss.
  h.advance(3s);
  game.startGame();
  m.end().slideUp();
  h.advance(kSlide);
  ASSERT_TRUE(h.advanceUntil([&] { return tappable(h, "endView/playAgainBtn"); }, 10s));
  EXPECT_EQ(press(h, "R"), "") << "nothing to review";
}

// F11 turns full screen on and off, and asks nothing of the game.
TEST(Keyboard, F11TogglesFullScreen) {
  testing_support::GameHarness h;
  h.startAtMainMenu();
  auto& renderer = h.runtime().rt().renderer();
  ASSERT_FALSE(renderer.fullscreen());
  EXPECT_EQ(press(h, "F11"), "fullscreen");
  EXPECT_TRUE(renderer.fullscreen());
  EXPECT_EQ(press(h, "F11"), "fullscreen");
  EXPECT_FALSE(renderer.fullscreen());
  EXPECT_TRUE(tappable(h, "menuView/play_btn"));
}

}  // namespace
