// The panel manager and its cards, through taps: the level choice, help, information and pause
// over the game, "RESTART GAME", and the end screen's coming and going. Slides take 0.4 s.
#include "screens/MenuView.h"
#include "screens/NotificationView.h"
#include "screens/PanelsFixture.h"

namespace screens_testing {
namespace {

constexpr auto kSlide = 450ms;  // a slide and a frame

vz::Panels& panels() { return vz::Panels::getInstance(); }
vz::GameTimer& timer() { return vz::GameTimer::getInstance(); }
vz::Game& game() { return vz::Game::getInstance(); }
int sounds(const std::string& what) { return vz::SoundControl::getInstance().count(what); }

// --- the level card --------------------------------------------------------------------------------

// A level tap sets the level, the clock and the points at once; the game starts only when the
// card has slid down.
TEST(LevelCard, ATapSetsTheLevelAtOnceAndTheGameStartsWhenTheCardIsDown) {
  struct Case {
    const char* button;
    std::string level, event;
    int seconds, points;
  };
  const Case cases[] = {{"easy_btn", "easy", "Easy Level Button", 30, 10},
                        {"med_btn", "med", "Medium Level Button", 20, 20},
                        {"hard_btn", "hard", "Hard Level Button", 5, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    GameHarness h;
    h.startAtMainMenu();
    vz::Player::getInstance().updateBoardingValue();
    const int menuUps = sounds("playMenuUpSound");
    panels().showLevelPanel();
    EXPECT_EQ(scene(), "Level");
    EXPECT_EQ(vz::Tracking::getInstance().reportedScenes().back(), "Level");
    EXPECT_EQ(sounds("playMenuUpSound"), menuUps + 1);
    EXPECT_GE(sounds("playIntroSound"), 1);
    h.advance(kSlide);
    EXPECT_EQ(h.app().panelBG->look(), "level");
    EXPECT_EQ(h.text("levelPanel/" + std::string(c.button) + "/time_txt"), std::to_string(c.seconds) + " seconds");
    EXPECT_EQ(h.text("levelPanel/" + std::string(c.button) + "/points_txt"), "+" + std::to_string(c.points) + " points");

    ASSERT_TRUE(h.tap("levelPanel/" + std::string(c.button)));
    EXPECT_EQ(vz::Player::getInstance().getlevel(), c.level);
    EXPECT_EQ(timer().clockSet(), c.seconds);
    EXPECT_EQ(game().getPoints(), c.points);
    const auto* e = lastEvent(c.event);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->category, "Interface");
    EXPECT_EQ(e->label, "level");
    for (const char* b : {"easy_btn", "med_btn", "hard_btn"})
      EXPECT_FALSE(h.find(std::string("levelPanel/") + b)->hasTapListener()) << b << " is still wired";
    h.advance(350ms);
    EXPECT_EQ(eventCount("Game - Start"), 0u) << "the game started before the card was down";
    EXPECT_TRUE(h.shown("levelPanel"));
    h.advance(100ms);
    EXPECT_EQ(eventCount("Game - Start", "Game - Start - " + c.level), 1u);
    EXPECT_FALSE(h.shown("levelPanel"));
    EXPECT_FALSE(h.shown("panelBG"));
    EXPECT_TRUE(h.shown("gameView"));
    EXPECT_EQ(scene(), "Game");
    EXPECT_TRUE(timer().isRunning());
  }
}

// --- help and information over the game --------------------------------------------------------

// Help and information opened from the game stop the clock; closing them lets it run on from
// where it stopped, and the scene is "Game" again.
TEST(InGameCards, HelpAndInformationStopTheClockUntilTheyClose) {
  struct Case {
    const char* opener;
    const char* card;
    std::string scene, closeEvent, closeLabel;
  };
  const Case cases[] = {{"help_btn", "helpPanel", "Help", "Close Help Button", "Help"},
                        {"info_btn", "infoPanel", "Information", "Close Information Button", "Information"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    GameScreen g({simpleMC()});
    g.h().advance(2900ms);  // three ticks in
    ASSERT_EQ(timer().ticksFired(), 3);
    ASSERT_TRUE(g.h().tap(std::string("gameView/") + c.opener));
    EXPECT_FALSE(timer().isRunning());
    EXPECT_EQ(scene(), c.scene);
    EXPECT_EQ(panels().panelContext(), "game");
    g.h().advance(kSlide);
    EXPECT_TRUE(g.h().shown(c.card));
    EXPECT_EQ(g.h().app().panelBG->look(), "menu");
    if (c.card == std::string("helpPanel")) {
      // The help's figures come from the settings.
      EXPECT_EQ(g.h().text("helpPanel/med_points_txt"), "+20");
      EXPECT_EQ(g.h().text("helpPanel/freeze_unlock_txt"), "15");
    }
    auto* a1 = g.answerClip(1);
    const auto centre = a1->worldTransform().apply(a1->localBounds().center());
    EXPECT_NE(platform::Stage::tapTargetOf(g.h().stage().hitTest(centre)), a1) << "an answer takes taps through the card";
    g.h().advance(20s);
    EXPECT_EQ(timer().ticksFired(), 3) << "the clock ran behind the card";
    EXPECT_EQ(g.player().getLives(), 4);

    ASSERT_TRUE(g.h().tap(std::string(c.card) + "/close_btn"));
    const auto* e = lastEvent(c.closeEvent);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->category, "Interface");
    EXPECT_EQ(e->label, c.closeLabel);
    EXPECT_FALSE(g.h().find(std::string(c.card) + "/close_btn")->hasTapListener());
    g.h().advance(kSlide);
    EXPECT_FALSE(g.h().shown(c.card));
    EXPECT_FALSE(g.h().shown("panelBG"));
    EXPECT_EQ(scene(), "Game");
    EXPECT_TRUE(timer().isRunning());
    g.h().advance(1000ms);
    EXPECT_EQ(timer().ticksFired(), 4) << "the clock did not run on from where it stopped";
  }
}

// The information card is filled from the settings; its link buttons open their pages and leave
// it open.
TEST(InGameCards, TheInformationCardsButtonsAndLinks) {
  GameScreen g({simpleMC()});
  ASSERT_TRUE(g.h().tap("gameView/info_btn"));
  g.h().advance(kSlide);
  EXPECT_EQ(g.h().text("infoPanel/game_version_txt"), vz::Config::getInstance().getBuildNumber());
  EXPECT_EQ(g.h().text("infoPanel/quit_btn/btn_txt"), "RESTART GAME");
  struct Case {
    const char* button;
    std::string title, event, link;
  };
  const Case cases[] = {
      {"parent_btn", "INFO FOR PARENTS", "Info For Parents Button", "https://www.velmora.example/infoparents"},
      {"contact_btn", "CONTACT US", "Contact Use Button", "https://www.velmora.example/contact"},
      {"terms_btn", "TERMS OF USE", "Terms of Use Button", "https://www.velmora.example/termsofuse"},
      {"privacy_btn", "PRIVACY POLICY", "Privacy Policy Button", "https://www.velmora.example/privacypolicy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const std::string path = std::string("infoPanel/") + c.button;
    EXPECT_EQ(g.h().text(path + "/btn_txt"), c.title);
    ASSERT_TRUE(g.h().tap(path));
    ASSERT_FALSE(g.h().runtime().openedUrls().empty());
    EXPECT_EQ(g.h().runtime().openedUrls().back(), c.link);
    const auto& events = g.tracking().trackedEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].action, c.event);
    EXPECT_EQ(events.back().action, "WebView LINK: " + c.link);
    EXPECT_EQ(events.back().label, "Information");
    EXPECT_TRUE(g.h().shown("infoPanel"));
    EXPECT_TRUE(g.h().find(path)->hasTapListener()) << "a link button unwired itself";
  }
  EXPECT_EQ(g.h().app().infoPanel->bibleAppLink(), "https://www.velmora.example/app");
  EXPECT_FALSE(timer().isRunning());
}

// --- pause -----------------------------------------------------------------------------------------

TEST(Pause, NothingOutsideTheGameAndARoundTripInsideIt) {
  {
    SCOPED_TRACE("on the main menu");
    GameHarness h;
    h.startAtMainMenu();
    panels().showPausePanel("deactivate");
    h.advance(kSlide);
    EXPECT_FALSE(h.shown("pausePanel"));
    EXPECT_EQ(eventCount("Game - Paused"), 0u);
    EXPECT_EQ(scene(), "Main Menu");
  }
  {
    SCOPED_TRACE("over the help card");
    GameScreen g({simpleMC()});
    ASSERT_TRUE(g.h().tap("gameView/help_btn"));
    g.h().advance(kSlide);
    panels().showPausePanel("deactivate");
    g.h().advance(kSlide);
    EXPECT_FALSE(g.h().shown("pausePanel"));
    EXPECT_EQ(scene(), "Help");
  }
  {
    SCOPED_TRACE("in the game");
    GameScreen g({simpleMC()}, "med");
    g.h().advance(1500ms);
    const int ticks = timer().ticksFired();
    const int menuUps = sounds("playMenuUpSound");
    panels().showPausePanel("deactivate");
    EXPECT_FALSE(timer().isRunning());
    const auto* paused = lastEvent("Game - Paused");
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(paused->category, "Game Play");
    EXPECT_EQ(paused->label, "Game - Paused - med");
    EXPECT_EQ(scene(), "Panel");
    EXPECT_EQ(sounds("playMenuUpSound"), menuUps) << "the pause card slides up silently";
    g.h().advance(kSlide);
    EXPECT_TRUE(g.h().shown("pausePanel"));
    g.h().advance(10s);
    EXPECT_EQ(timer().ticksFired(), ticks);

    ASSERT_TRUE(g.h().tap("pausePanel/pause_btn"));
    EXPECT_EQ(eventCount("Resume Game"), 0u) << "the resume events come when the card is down";
    g.h().advance(kSlide);
    const auto& events = g.tracking().trackedEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].category, "Interface");
    EXPECT_EQ(events[events.size() - 2].action, "Resume Game");
    EXPECT_EQ(events[events.size() - 2].label, "Pause View");
    EXPECT_EQ(events.back().category, "Game Play");
    EXPECT_EQ(events.back().action, "Game - Resume");
    EXPECT_EQ(events.back().label, "Game - Resume - med");
    EXPECT_EQ(scene(), "Game");
    EXPECT_TRUE(timer().isRunning());
    EXPECT_FALSE(g.h().shown("pausePanel"));
  }
}

// Going to the background during the first question pauses it, though no help or information
// card was opened before (the panel context is still empty).
TEST(Pause, TheBackgroundPausesTheFirstQuestion) {
  LifelineGame g({simpleMC()}, "hard", [] {}, "ARM");
  ASSERT_EQ(panels().panelContext(), "");
  g.h().runtime().rt().deactivated.emit();
  EXPECT_FALSE(timer().isRunning());
  g.h().advance(kSlide);
  EXPECT_TRUE(g.h().shown("pausePanel"));
  g.h().advance(30s);
  EXPECT_EQ(g.player().getLives(), 4) << "the game went on losing lives in the background";
  EXPECT_FALSE(timer().isTimeUp());
  g.h().runtime().rt().activated.emit();  // coming back asks again: the card is already up
  EXPECT_EQ(eventCount("Game - Paused"), 1u);
  ASSERT_TRUE(g.h().tap("pausePanel/close_btn"));
  g.h().advance(kSlide);
  EXPECT_TRUE(timer().isRunning());
}

// A double tap on the pause card resumes once.
TEST(Pause, ADoubleTapResumesOnce) {
  GameScreen g({simpleMC()});
  panels().showPausePanel();
  g.h().advance(kSlide);
  const auto scenes = g.tracking().reportedScenes().size();
  ASSERT_TRUE(g.h().tap("pausePanel/pause_btn"));
  auto* close = g.h().find("pausePanel/close_btn");
  const auto centre = close->worldTransform().apply(close->localBounds().center());
  EXPECT_EQ(g.h().stage().tapAt(centre), nullptr) << "the other button still took a tap";
  g.h().advance(kSlide);
  EXPECT_EQ(eventCount("Resume Game"), 1u);
  EXPECT_EQ(eventCount("Game - Resume"), 1u);
  EXPECT_EQ(g.tracking().reportedScenes().size(), scenes + 1) << "the game was resumed more than once";
}

// --- cards in the pause after an answer ------------------------------------------------------------

// A card opened in the pause after an answer holds the game there: the next question waits until
// the card has closed, and no clock runs behind it.
TEST(InGameCards, ACardAfterAnAnswerHoldsTheNextQuestion) {
  struct Case {
    const char* name;
    std::function<void(GameScreen&)> open, close;
  };
  const Case cases[] = {
      {"help", [](GameScreen& g) { g.h().tap("gameView/help_btn"); },
       [](GameScreen& g) { g.h().tap("helpPanel/close_btn"); }},
      {"information", [](GameScreen& g) { g.h().tap("gameView/info_btn"); },
       [](GameScreen& g) { g.h().tap("infoPanel/close_btn"); }},
      {"pause", [](GameScreen&) { panels().showPausePanel("deactivate"); },
       [](GameScreen& g) { g.h().tap("pausePanel/pause_btn"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameScreen g({{"Who built the ark?", "MC", {"Moses", "Noah", "Abraham", "David"}, "Noah", "1"},
                  {"Who killed Goliath?", "MC", {"David", "Saul", "Samson", "Jonathan"}, "David", "2"}},
                 "hard", 1);
    const std::string first = g.view().questionText();
    ASSERT_TRUE(g.h().tap(GameScreen::answer(g.wrongSlot())));
    ASSERT_EQ(g.player().getLives(), 3);
    g.h().advance(500ms);
    c.open(g);
    g.h().advance(kSlide);
    g.h().advance(20s);
    EXPECT_EQ(g.view().questionText(), first) << "the next question opened behind the card";
    EXPECT_FALSE(timer().isRunning());
    EXPECT_EQ(g.player().getLives(), 3) << "a clock ran out behind the card";
    c.close(g);
    g.h().advance(kSlide);
    EXPECT_EQ(g.view().questionText(), first) << "the judged answer's time was cut short";
    g.h().advance(600ms);  // the rest of the 1000 ms, then the empty board
    EXPECT_EQ(g.view().questionText(), "");
    g.h().advance(1000ms);
    EXPECT_NE(g.view().questionText(), "");
    EXPECT_NE(g.view().questionText(), first);
    EXPECT_TRUE(timer().isRunning());
    EXPECT_EQ(g.player().getLives(), 3);
  }
}

// --- RESTART GAME ----------------------------------------------------------------------------------

void restartFromTheInformationCard(GameScreen& g) {
  ASSERT_TRUE(g.h().tap("gameView/info_btn"));
  g.h().advance(kSlide);
  ASSERT_TRUE(g.h().tap("infoPanel/quit_btn"));
}

// "RESTART GAME" during a question ends the game; the end screen is asked for 100 ms later and
// nothing of the old game runs afterwards.
TEST(Restart, DuringAQuestionEndsTheGame) {
  GameScreen g({simpleMC()});
  g.h().advance(2000ms);
  const int pager = game().getPager();
  restartFromTheInformationCard(g);
  EXPECT_EQ(eventCount("Restart Game Button", "Information"), 1u);
  EXPECT_EQ(eventCount("Game - End", "Game - End - easy"), 1u);
  EXPECT_FALSE(g.h().find("infoPanel/quit_btn")->hasTapListener());
  EXPECT_EQ(panels().endPanelRequests(), 0);
  g.h().advance(90ms);
  EXPECT_EQ(panels().endPanelRequests(), 0);
  g.h().advance(20ms);
  EXPECT_EQ(panels().endPanelRequests(), 1);
  EXPECT_EQ(scene(), "END GAME");
  g.h().advance(40s);
  EXPECT_EQ(panels().endPanelRequests(), 1);
  EXPECT_EQ(eventCount("Game - End"), 1u);
  EXPECT_EQ(game().getPager(), pager);
  EXPECT_FALSE(timer().isRunning());
  EXPECT_EQ(g.player().getLives(), 4);
  EXPECT_EQ(scene(), "END GAME");
}

// Restarting while a step of the game is still pending drops it: the 1000 ms after an answer,
// and the two seconds of a call's reveal.
TEST(Restart, NothingOfTheOldGameRunsAfterIt) {
  {
    SCOPED_TRACE("during the pause after an answer");
    GameScreen g({simpleMC()});
    ASSERT_TRUE(g.h().tap(GameScreen::answer(g.wrongSlot())));
    g.h().advance(100ms);
    restartFromTheInformationCard(g);
    const int pager = game().getPager();
    g.h().advance(40s);
    EXPECT_EQ(game().getPager(), pager) << "the old game moved on to its next question";
    EXPECT_FALSE(timer().isRunning());
    EXPECT_EQ(g.player().getLives(), 3);
    EXPECT_EQ(eventCount("Game - End"), 1u);
    EXPECT_EQ(panels().endPanelRequests(), 1);
  }
  {
    SCOPED_TRACE("during the call's reveal");
    LifelineGame g({simpleMC()}, "easy", [] { allReady(2); });
    const int tally = g.player().getCorrectAnswerTally();
    ASSERT_TRUE(g.h().tap(button("call")));
    g.callReveals();
    if (g.lifeLines().activeLifeLine() == "call") g.lifeLines().callDestory();  // a clip that ends early
    game().restartGame();  // what the information card's quit runs, inside the reveal's 2000 ms
    const int pager = game().getPager();
    g.h().advance(40s);
    EXPECT_EQ(g.player().getCorrectAnswerTally(), tally) << "the revealed answer counted after the restart";
    EXPECT_EQ(g.player().getScore(), 0);
    EXPECT_EQ(game().getPager(), pager);
    EXPECT_FALSE(timer().isRunning());
    EXPECT_EQ(g.player().getLives(), 4);
    EXPECT_EQ(eventCount("Game - End"), 1u);
    EXPECT_EQ(panels().endPanelRequests(), 1);
  }
}

// The points of a right answer count in the game they were earned in: a restart before they have
// landed lets them land at once, before the end screen reads the score.
TEST(Restart, ThePointsOfTheLastAnswerCountInTheGameJustEnded) {
  GameScreen g({simpleMC()});
  ASSERT_TRUE(g.h().tap(GameScreen::answer(g.view().correctSlot())));
  g.h().advance(50ms);
  restartFromTheInformationCard(g);
  EXPECT_EQ(g.player().getScore(), 10);
  EXPECT_EQ(g.score(), "10");
  EXPECT_FALSE(g.h().shown("gameView/ten_points")) << "the points were left in the air";
  g.h().advance(2s);
  EXPECT_EQ(g.player().getScore(), 10) << "the points were counted twice";
}

// The end screen asked for after "RESTART GAME" stays up: the slide-down that the restart began
// does not finish behind it and lead to the menu.
TEST(Restart, TheEndScreenOfTheGameJustEndedStaysUp) {
  GameScreen g({simpleMC()});
  ASSERT_TRUE(g.h().tap(GameScreen::answer(g.wrongSlot())));
  g.h().advance(2100ms);  // the next question, with three lives
  ASSERT_EQ(g.livesLabel(), "three");
  restartFromTheInformationCard(g);
  g.h().advance(1s);
  EXPECT_EQ(panels().endPanelRequests(), 1);
  EXPECT_TRUE(g.h().shown("panelBG")) << "the backdrop's slide-down ran on behind the end screen";
  EXPECT_EQ(g.h().app().panelBG->look(), "end");
  EXPECT_DOUBLE_EQ(g.h().app().panelBG->y(), 0);
  EXPECT_EQ(scene(), "END GAME");
  EXPECT_EQ(g.livesLabel(), "three") << "the board was reset behind the end screen";
  EXPECT_FALSE(g.h().shown("levelPanel"));
  EXPECT_NE(g.h().app().menuView->introType(), "level");
  EXPECT_FALSE(g.h().shown("infoPanel"));
}

// --- effects and cards -------------------------------------------------------------------------

// A pause asked for during an effect comes when the effect has ended; closing it lets the clock
// run only while the question is open.
TEST(Effects, APauseDuringAnEffectComesWhenItEnds) {
  {
    SCOPED_TRACE("during the call, before its reveal");
    LifelineGame g({simpleMC()}, "hard", [] { allReady(2, "hard"); }, "ARM");
    const int tally = g.player().getCorrectAnswerTally();
    ASSERT_TRUE(g.h().tap(button("call")));
    g.h().advance(500ms);
    g.h().runtime().rt().deactivated.emit();
    g.h().advance(kSlide);
    EXPECT_FALSE(g.h().shown("pausePanel")) << "the pause card came up over the effect";
    EXPECT_TRUE(panels().isPausePending());
    g.callReveals();
    g.callEnds();
    g.h().advance(kSlide);
    EXPECT_TRUE(g.h().shown("pausePanel"));
    EXPECT_EQ(eventCount("Game - Paused"), 1u);
    g.h().advance(3s);  // the reveal counts behind the card
    ASSERT_TRUE(g.h().tap("pausePanel/pause_btn"));
    g.h().advance(kSlide);
    EXPECT_FALSE(timer().isRunning()) << "the answered question's clock started again";
    g.h().advance(2500ms);  // the next question is up (and has not run out yet)
    EXPECT_EQ(g.player().getCorrectAnswerTally(), tally + 1) << "the question was counted other than once";
    EXPECT_EQ(g.player().getLives(), 4);
    EXPECT_EQ(game().getPager(), 1) << "the next question was asked for more than once";
    EXPECT_TRUE(timer().isRunning());
  }
  {
    SCOPED_TRACE("during the shock");
    LifelineGame g({simpleMC()}, "hard", [] { allReady(2, "hard"); }, "ARM");
    g.h().advance(1500ms);
    const int ticks = timer().ticksFired();
    ASSERT_TRUE(g.h().tap(button("shock")));
    g.h().advance(500ms);
    g.h().runtime().rt().deactivated.emit();
    g.shockRunsItsCourse();
    EXPECT_FALSE(timer().isRunning()) << "the clock runs under the pause card";
    g.h().advance(kSlide);
    ASSERT_TRUE(g.h().shown("pausePanel"));
    g.h().advance(20s);
    EXPECT_EQ(timer().ticksFired(), ticks);
    EXPECT_EQ(g.player().getLives(), 4);
    ASSERT_TRUE(g.h().tap("pausePanel/close_btn"));
    g.h().advance(kSlide);
    EXPECT_TRUE(timer().isRunning());
    EXPECT_EQ(scene(), "Game");
  }
}

// --- the end screen and the backdrop -----------------------------------------------------------

TEST(EndScreen, OpeningStopsTheClockAndLocksTheBoardClosingLeadsToTheMenu) {
  GameScreen g({simpleMC()});
  g.h().advance(1500ms);
  panels().showEndPanel();
  EXPECT_FALSE(timer().isRunning());
  EXPECT_TRUE(vz::LifeLines::getInstance().isLockedDown());
  EXPECT_TRUE(g.h().shown("gameView/lockdown"));
  EXPECT_EQ(scene(), "END GAME");
  g.h().advance(kSlide);
  EXPECT_EQ(g.h().app().panelBG->look(), "end");
  EXPECT_TRUE(g.h().shown("panelBG"));
  // What the end screen runs once it has slid away.
  g.view().timesUp();
  ASSERT_EQ(g.livesLabel(), "three");
  panels().endViewClosed();
  EXPECT_EQ(scene(), "Menu");
  EXPECT_EQ(g.livesLabel(), "four");
  EXPECT_EQ(g.h().text("gameView/highscore"), "0");
  EXPECT_EQ(g.h().app().menuView->introType(), "level");
}

// The notification panels lay the backdrop under their card; a name that is no panel slides
// only the backdrop away.
TEST(Backdrop, AlertsSitUnderTheTopCardAndUnknownNamesOnlySlideTheBackdrop) {
  GameScreen g({simpleMC()});
  auto& stage = g.h().stage();
  auto* bg = g.h().app().panelBG;
  stage.bringToFront(g.h().app().notificationView);
  bg->showAlert();
  EXPECT_TRUE(bg->visible());
  EXPECT_EQ(bg->look(), "alert");
  EXPECT_DOUBLE_EQ(bg->y(), 0);
  EXPECT_EQ(stage.childIndex(bg), stage.numChildren() - 2);
  bg->hideAlert();
  EXPECT_FALSE(bg->visible());
  EXPECT_EQ(stage.childIndex(bg), 0);

  ASSERT_TRUE(g.h().tap("gameView/help_btn"));
  g.h().advance(kSlide);
  panels().closePanel("nothing");
  g.h().advance(kSlide);
  EXPECT_FALSE(g.h().shown("panelBG"));
  EXPECT_TRUE(g.h().shown("helpPanel")) << "an unknown name closed a card";
}

// A game left running for days: the record of closed cards keeps its latest entries only, in
// the order they came.
TEST(Backdrop, TheRecordOfClosedCardsKeepsItsLatestEntriesOnly) {
  GameScreen g({simpleMC()});
  const std::size_t kept = vz::Panels::kKeptCloses;
  for (std::size_t i = 0; i < 4 * kept; ++i) {
    panels().closePanel(i % 2 ? "nothing" : "other");
    ASSERT_LE(panels().closedPanels().size(), 2 * kept) << "after " << i + 1 << " closes";
  }
  ASSERT_GE(panels().closedPanels().size(), kept);
  EXPECT_EQ(panels().closedPanels().back(), "nothing");
  const auto& c = panels().closedPanels();
  for (std::size_t i = 1; i < c.size(); ++i) ASSERT_NE(c[i], c[i - 1]) << "out of order at entry " << i;
  g.h().advance(kSlide);
  EXPECT_FALSE(g.h().shown("panelBG"));
}

}  // namespace
}  // namespace screens_testing
