// The end screen: the count-ups of the score, of a new best and of the gems, the award reminder,
// Play again, the shop and the gospel page.
#include "screens/PanelBGView.h"
#include "screens/ShopFixture.h"

namespace screens_testing {
namespace {

// A finished game as the end screen finds it: level, score, the level's best, and the gems
// (earned in the game when `earned` > 0, which sets the player's gems-awarded flag).
void finishGame(Menu& m, const std::string& level, int score, int best, int gemsBefore, int earned) {
  auto& p = m.player();
  p.updateLevelChoice(level);
  p.resetScore();
  p.updateScore(score);
  m.user()["scores"][level] = best;
  m.user()["credits"] = gemsBefore;
  for (int i = 0; i < earned; ++i) {
    p.updateCorrectAnswerTally();
    m.settle();
  }
  ASSERT_EQ(p.getCredit(), gemsBefore + earned);
}

// The end screen slid up and arrived.
void arrive(Menu& m) {
  m.end().slideUp();
  EXPECT_FALSE(m.armed("endView/playAgainBtn")) << "the buttons work once the screen has arrived";
  m.h().advance(450ms);
  ASSERT_DOUBLE_EQ(m.end().y(), 0.0);
}

std::string score(Menu& m) { return m.h().text("endView/score_txt"); }
std::string best(Menu& m) { return m.h().text("endView/best_score_txt"); }
std::string gems(Menu& m) { return m.h().text("endView/gem_txt"); }

// Score 0: no count-up; the best shows the level's best at once, the gems their figure.
TEST(EndCountUps, AScoreOfZeroShowsNoCountUp) {
  Menu m;
  ASSERT_NO_FATAL_FAILURE(finishGame(m, "med", 0, 50, 7, 0));
  ASSERT_NO_FATAL_FAILURE(arrive(m));
  EXPECT_EQ(score(m), "0");
  EXPECT_EQ(best(m), "50");
  EXPECT_EQ(gems(m), "7");
  EXPECT_EQ(m.label("endView/level"), "med");
  EXPECT_EQ(m.sound().count("playScoreUpSound"), 0);
  EXPECT_EQ(m.sound().count("playEndSound"), 1) << "straight to the end music";
  EXPECT_EQ(m.ratingCount(), 1) << "a finished end screen counts one game toward the rating prompt";
  EXPECT_FALSE(m.end().newRecordSet());
  EXPECT_FALSE(m.h().shown("endView/record"));
}

// A record counts the score up over 2 s, then the best from 0 to the same figure over 2 s, and is
// saved.
TEST(EndCountUps, ARecordCountsTheBestUpFromZero) {
  Menu m;
  ASSERT_NO_FATAL_FAILURE(finishGame(m, "hard", 120, 50, 0, 0));
  ASSERT_NO_FATAL_FAILURE(arrive(m));
  EXPECT_TRUE(m.end().newRecordSet());
  EXPECT_EQ(best(m), "0") << "a record's best starts from 0";
  m.h().advance(1000ms);
  const int halfway = std::stoi(score(m));
  EXPECT_GE(halfway, 50);
  EXPECT_LE(halfway, 70);
  EXPECT_EQ(best(m), "0");
  m.h().advance(1050ms);
  EXPECT_EQ(score(m), "120");
  EXPECT_TRUE(m.h().shown("endView/record"));
  m.h().advance(1000ms);
  const int bestHalfway = std::stoi(best(m));
  EXPECT_GE(bestHalfway, 50);
  EXPECT_LE(bestHalfway, 70);
  m.h().advance(1100ms);
  EXPECT_EQ(best(m), "120");
  EXPECT_EQ(m.sound().count("playScoreUpSound"), 2);
  EXPECT_EQ(m.sound().count("playEndSound"), 1);
  EXPECT_EQ(m.row().at("hard_score"), std::optional<std::string>("120"));
}

// A score equal to the best is no record: the old best shows at once, without counting.
TEST(EndCountUps, AScoreEqualToTheBestIsNoRecord) {
  Menu m;
  ASSERT_NO_FATAL_FAILURE(finishGame(m, "easy", 60, 60, 0, 0));
  ASSERT_NO_FATAL_FAILURE(arrive(m));
  EXPECT_FALSE(m.end().newRecordSet());
  EXPECT_EQ(best(m), "60") << "no record: the old best at once";
  m.h().advance(2100ms);
  EXPECT_EQ(score(m), "60");
  EXPECT_EQ(best(m), "60");
  EXPECT_FALSE(m.h().shown("endView/record"));
  EXPECT_EQ(m.sound().count("playScoreUpSound"), 1);
}

// The gems count up from where the last gem count-up stopped (0 on the first end screen); Play
// again in the middle of a count-up stops every counter, and the end music never starts.
TEST(EndCountUps, TheSecondGemCountUpStartsWhereTheFirstStopped) {
  Menu m;
  ASSERT_NO_FATAL_FAILURE(finishGame(m, "easy", 0, 0, 0, 20));
  ASSERT_NO_FATAL_FAILURE(arrive(m));
  m.h().advance(1000ms);
  const double stopped = m.end().gemValue();
  EXPECT_GT(stopped, 5.0);
  EXPECT_LT(stopped, 15.0);
  ASSERT_TRUE(m.h().tap("endView/playAgainBtn"));
  EXPECT_FALSE(m.h().shown("endView"));
  EXPECT_EQ(m.events("Play Again Button", "Game Over Menu"), 1);
  m.h().advance(3000ms);
  EXPECT_DOUBLE_EQ(m.end().gemValue(), stopped) << "the counter stopped where it was";
  EXPECT_EQ(m.sound().count("playEndSound"), 0) << "the end music does not start after Play again";
  EXPECT_EQ(m.ratingCount(), 0) << "nor is the game counted toward the rating prompt";
  EXPECT_EQ(m.player().getLives(), 4);
  EXPECT_FALSE(m.player().wasGemsAwarded());

  // The next game earns 2 more: the count-up runs from where the first one stopped to 22.
  ASSERT_NO_FATAL_FAILURE(finishGame(m, "easy", 0, 0, 20, 2));
  ASSERT_NO_FATAL_FAILURE(arrive(m));
  EXPECT_NEAR(m.end().gemValue(), stopped, 0.5) << "not from 0";
  std::vector<double> seen;
  for (int i = 0; i < 70; ++i) {
    m.h().advance(33ms);
    seen.push_back(m.end().gemValue());
  }
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_DOUBLE_EQ(seen.back(), 22.0);
  EXPECT_EQ(gems(m), "22");
}

// A purchase lowers the balance; the next gem count-up goes from the last figure down to it.
TEST(EndCountUps, AfterAPurchaseTheGemCountUpCountsDown) {
  Menu m;
  ASSERT_NO_FATAL_FAILURE(finishGame(m, "easy", 0, 0, 29, 1));
  ASSERT_NO_FATAL_FAILURE(arrive(m));
  m.h().advance(2100ms);
  ASSERT_EQ(gems(m), "30");
  ASSERT_TRUE(m.h().tap("endView/shopBtn"));
  m.user()["cart"]["notification"] = 1;
  m.h().advance(100ms);
  ASSERT_TRUE(m.h().shown("shopView"));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(m.h().tap("shopView/freeze_easy/add_btn"));
  ASSERT_TRUE(m.h().tap("shopView/cart/buy_btn"));
  m.settle();
  ASSERT_EQ(m.player().getCredit(), 10);
  ASSERT_TRUE(m.h().tap("shopView/play_btn/BTN"));

  ASSERT_NO_FATAL_FAILURE(finishGame(m, "easy", 0, 0, 10, 1));
  ASSERT_NO_FATAL_FAILURE(arrive(m));
  m.h().advance(1000ms);
  const double mid = m.end().gemValue();
  EXPECT_LT(mid, 30.0);
  EXPECT_GT(mid, 11.0);
  m.h().advance(1100ms);
  EXPECT_EQ(gems(m), "11");
}

// With the award reminder due, the end screen opens it once its counters are done. Later and Go
// to shop both clear the saved flag; only Go to shop leads on, to the shop, as the end screen's
// own Shop button does.
TEST(EndReminder, LaterAndGoToShopBothClearTheFlagOnlyGoToShopLeadsOn) {
  for (const std::string button : {"laterBTN", "goToShopBTN"}) {
    SCOPED_TRACE(button);
    Menu m;
    ASSERT_NO_FATAL_FAILURE(finishGame(m, "easy", 30, 100, 3, 0));
    m.user()["settings"]["notification"] = 1;
    m.user()["lifelines"]["recently_earned"] = 2;
    m.player().saveGameProgress("update_notification_state");
    ASSERT_NO_FATAL_FAILURE(arrive(m));
    EXPECT_FALSE(m.notes().isOpen());
    m.h().advance(2100ms);
    ASSERT_TRUE(m.notes().isOpen());
    EXPECT_EQ(m.notes().scene(), "shop");
    EXPECT_EQ(m.notes().power(), "freeze");
    EXPECT_EQ(m.sound().count("playEndSound"), 1);
    EXPECT_EQ(m.ratingCount(), 0) << "a game whose end screen shows the reminder is not counted";
    EXPECT_FALSE(m.armed("notificationView/" + button)) << "armed only when the slide has ended";
    m.h().advance(450ms);
    ASSERT_TRUE(m.h().tap("notificationView/" + button));
    EXPECT_FALSE(m.notes().isOpen());
    EXPECT_FALSE(m.armed("notificationView/laterBTN"));
    EXPECT_FALSE(m.armed("notificationView/goToShopBTN"));
    EXPECT_EQ(m.player().getNotificationState(), 0);
    m.settle();
    EXPECT_EQ(m.row().at("show_notification"), std::optional<std::string>("0"));
    const bool shop = button == "goToShopBTN";
    EXPECT_EQ(m.h().shown("shopView"), shop);
    EXPECT_EQ(m.h().shown("endView"), !shop);
    if (shop) {
      EXPECT_EQ(m.shop().scene(), "end");
      EXPECT_EQ(m.sound().count("playEndSound"), 2) << "the end music plays on in the shop";
    } else {
      EXPECT_EQ(m.h().app().panelBG->look(), "end") << "the backdrop takes its end look again";
      EXPECT_TRUE(m.armed("endView/shopBtn"));
    }
  }
}

// The gospel page: the host from the settings, the path and the query fixed; the event is sent
// only when the browser took the address, and the end screen stays either way. A host that is no
// web address is not handed to the system at all.
TEST(EndGospel, TheLinkIsTrackedOnlyWhenTheBrowserOpened) {
  struct Case {
    const char* name;
    std::string host;  // written into the settings
    bool browserRefuses;
    std::string opened;  // the address the browser got, if any
  };
  const std::string page = "/gospel_presentation?cpid=vmtriviaapp";
  const Case cases[] = {{"opened", "https://www.velmora.example", false, "https://www.velmora.example" + page},
                        {"a host with a slash", "https://gospel.velmora.example/", false, "https://gospel.velmora.example" + page},
                        {"refused by the browser", "https://www.velmora.example", true, ""},
                        {"no web address", "javascript:alert(1)//", false, ""},
                        {"no host", "", false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BankDir app({simpleMC()});
    auto settings = nlohmann::json::parse(std::ifstream(app.dir() / "data" / "config.txt"));
    settings["config"][0]["gospel_host"] = c.host;
    std::ofstream(app.dir() / "data" / "config.txt") << settings.dump(2);
    GameHarness::Options o;
    o.appDir = app.dir();
    Menu m(o);
    ASSERT_NO_FATAL_FAILURE(finishGame(m, "easy", 40, 100, 0, 0));
    ASSERT_NO_FATAL_FAILURE(arrive(m));
    m.h().runtime().setBrowserRefuses(c.browserRefuses);
    m.h().advance(500ms);
    ASSERT_TRUE(m.h().tap("endView/gospelBtn"));
    EXPECT_EQ(m.h().runtime().openedUrls(), c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
    int links = 0;
    for (const auto& e : m.tracking().trackedEvents())
      if (e.label == "Want to Know God End View") {
        ++links;
        EXPECT_EQ(e.action, "WebView LINK: " + c.opened);
        EXPECT_EQ(e.category, "Interface");
      }
    EXPECT_EQ(links, c.opened.empty() ? 0 : 1);
    EXPECT_TRUE(m.h().shown("endView"));
    m.h().advance(1600ms);
    EXPECT_EQ(score(m), "40") << "the counters go on";
  }
}

// The whole way: the last answer ends the game, the panel manager slides the end screen up over
// the dimmed board, and Play again leads through the menu to the level choice for a new game.
TEST(EndFlow, TheGameOverBringsTheEndScreenAndPlayAgainTheLevelChoice) {
  GameScreen g({simpleMC()}, "easy", 1);
  ASSERT_TRUE(g.h().tap(GameScreen::answer(g.view().correctSlot())));
  ASSERT_TRUE(g.h().advanceUntil([&] { return g.h().shown("endView"); }, 3s));
  EXPECT_EQ(g.tracking().getCurrentScene(), "END GAME");
  EXPECT_EQ(g.h().app().panelBG->look(), "end");
  ASSERT_TRUE(g.h().advanceUntil([&] { return g.h().find("endView/playAgainBtn")->hasTapListener(); }, 1s));
  g.h().advance(4200ms);
  EXPECT_EQ(g.h().text("endView/score_txt"), "10");
  EXPECT_EQ(g.h().text("endView/best_score_txt"), "10") << "a first game is a record";
  ASSERT_TRUE(g.h().tap("endView/playAgainBtn"));
  EXPECT_FALSE(g.h().shown("endView"));
  EXPECT_EQ(g.player().getLives(), 4);
  EXPECT_EQ(g.player().getScore(), 0);
  EXPECT_TRUE(g.h().advanceUntil([&] { return g.h().shown("levelPanel"); }, 10s)) << "no level choice after Play again";
}

// "RESTART GAME" on the information card during a game shows that game's end screen, with its
// count-ups, and its record saved.
TEST(EndFlow, RestartFromTheInformationCardShowsThisGamesEndScreen) {
  GameScreen g({simpleMC(), simpleTF()}, "med", 3);
  ASSERT_TRUE(g.h().tap(GameScreen::answer(g.view().correctSlot())));
  g.h().advance(2100ms);
  ASSERT_FALSE(g.view().questionText().empty());
  ASSERT_TRUE(g.h().tap("gameView/info_btn"));
  g.h().advance(450ms);
  ASSERT_TRUE(g.h().tap("infoPanel/quit_btn"));
  ASSERT_TRUE(g.h().advanceUntil([&] { return g.h().find("endView/playAgainBtn")->hasTapListener(); }, 2s));
  EXPECT_EQ(g.h().text("endView/score_txt"), "0") << "the score counts up from 0";
  g.h().advance(2100ms);
  EXPECT_EQ(g.h().text("endView/score_txt"), "20");
  g.h().advance(2100ms);
  EXPECT_EQ(g.h().text("endView/best_score_txt"), "20");
  EXPECT_TRUE(g.h().shown("endView/record"));
  EXPECT_EQ(profile_test::profileRow(g.h().runtime().storageDir() / vz::SqlHelper::kFileName).at("med_score"),
            std::optional<std::string>("20"));
  g.h().advance(3s);
  EXPECT_TRUE(g.h().shown("endView")) << "the end screen stays up";
}

// The panel manager's slide-down: the callback once, after the slide, then the screen is gone.
TEST(EndSlide, SlideDownCallsItsCallbackOnceWhenItHasArrived) {
  Menu m;
  ASSERT_NO_FATAL_FAILURE(finishGame(m, "easy", 40, 100, 0, 0));
  ASSERT_NO_FATAL_FAILURE(arrive(m));
  int called = 0;
  m.end().slideDown([&] { ++called; });
  m.h().advance(350ms);
  EXPECT_EQ(called, 0);
  m.h().advance(100ms);
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(m.h().shown("endView"));
  EXPECT_FALSE(m.armed("endView/playAgainBtn"));
  m.h().advance(3s);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(m.sound().count("playEndSound"), 0) << "the count-ups were stopped";
}

}  // namespace
}  // namespace screens_testing
