// The notification panels: the award between two questions, the award reminder after a game,
// the download confirmation and its one-second progress, and the cart confirmation.
#include "screens/PanelBGView.h"
#include "screens/ShopFixture.h"

namespace screens_testing {
namespace {

// The 5th correct answer of a new profile unlocks the shock: the award panel slides in before
// the next question, the game waits on it however long the player looks, and the next question
// comes 1000 ms after OK.
TEST(NotificationAward, TheFifthCorrectAnswerHoldsTheNextQuestionUntilOk) {
  GameScreen g({simpleMC(), simpleTF()}, "easy", 4);
  auto& notes = *g.h().app().notificationView;
  const std::string panel = "notificationView";
  for (int answer = 1; answer <= 5; ++answer) {
    SCOPED_TRACE(answer);
    ASSERT_FALSE(notes.isOpen());
    ASSERT_TRUE(g.h().tap(GameScreen::answer(g.view().correctSlot())));
    if (answer < 5) g.h().advance(2100ms);  // judged, cleared, the next question up
  }
  ASSERT_TRUE(g.h().advanceUntil([&] { return notes.awardOpen(); }, 3s)) << "no award after the 5th correct answer";
  EXPECT_EQ(notes.power(), "shock");
  EXPECT_EQ(g.h().text(panel + "/nameTxt"), "SHOCK");
  EXPECT_EQ(g.h().app().panelBG->look(), "alert") << "the dimmed backdrop lies under the panel";
  EXPECT_EQ(g.tracking().getCurrentScene(), "Awardared Lifeline Notification");
  EXPECT_FALSE(g.h().find(panel + "/okBTN")->hasTapListener()) << "OK is armed only when the slide has ended";
  g.h().advance(400ms);
  EXPECT_DOUBLE_EQ(notes.y(), 0.0);
  EXPECT_EQ(g.player().getLLCredit("shock", std::string("easy")), 1) << "one free use at the level played";

  // However long the panel stays up, the game waits: the judged board stays, no question comes.
  const std::string judged = g.view().questionText();
  const auto pager = vz::Game::getInstance().getPager();
  g.h().advance(10s);
  EXPECT_TRUE(notes.awardOpen());
  EXPECT_EQ(vz::Game::getInstance().getPager(), pager);
  EXPECT_EQ(g.h().text("gameView/question_holder/question"), judged);

  ASSERT_TRUE(g.h().tap(panel + "/okBTN"));
  EXPECT_FALSE(notes.isOpen());
  EXPECT_EQ(g.h().text("gameView/question_holder/question"), "") << "the board clears at once";
  g.h().advance(950ms);
  EXPECT_EQ(g.h().text("gameView/question_holder/question"), "");
  g.h().advance(100ms);
  EXPECT_FALSE(g.h().text("gameView/question_holder/question").empty()) << "the next question 1000 ms after OK";
  EXPECT_EQ(vz::Game::getInstance().getPager(), pager + 1);
}

// The reminder's icons show every lifeline up to the new one as earned.
TEST(NotificationReminder, IconsUpToTheNewLifelineAreFull) {
  Menu m;
  struct Row {
    const char* lifeline;
    double shock, freeze, call;
  };
  for (auto r : {Row{"shock", -100, 0, 0}, Row{"freeze", -100, -100, 0}, Row{"call", -100, -100, -100}}) {
    SCOPED_TRACE(r.lifeline);
    m.notes().showEndNotification(r.lifeline, [] {});
    EXPECT_EQ(m.label("notificationView/ll_status"), r.lifeline);
    EXPECT_DOUBLE_EQ(m.h().find("notificationView/ll_status/shock_icon/bar")->y(), r.shock);
    EXPECT_DOUBLE_EQ(m.h().find("notificationView/ll_status/freeze_icon/bar")->y(), r.freeze);
    EXPECT_DOUBLE_EQ(m.h().find("notificationView/ll_status/call_icon/bar")->y(), r.call);
    EXPECT_EQ(m.tracking().getCurrentScene(), "Awareded Lifeline Notification Reminder");
    m.h().advance(500ms);
    m.notes().manuallyClosePanel();
  }
}

// manuallyClosePanel closes without the close callback, and forgets it: a later panel that was
// given none (the reminder) calls nothing when it closes.
TEST(NotificationClose, ManualCloseForgetsTheCloseCallback) {
  Menu m;
  int closed = 0;
  m.notes().showCart([&] { ++closed; }, [] {});
  m.notes().manuallyClosePanel();
  EXPECT_FALSE(m.notes().isOpen());
  EXPECT_EQ(closed, 0);
  m.notes().showEndNotification("shock", [] {});
  m.h().advance(450ms);
  ASSERT_TRUE(m.h().tap("notificationView/laterBTN"));
  EXPECT_EQ(closed, 0);
  // Nothing up: closing again hides what is hidden and calls nothing.
  m.notes().manuallyClosePanel();
  EXPECT_FALSE(m.notes().isOpen());
  EXPECT_EQ(closed, 0);
}

// A failure inside the close callback leaves the panel closed and the remaining steps done.
TEST(NotificationClose, AThrowingCloseCallbackStillClosesThePanel) {
  Menu m;
  std::vector<std::string> calls;
  m.notes().showConfirm("call", [&] {
    calls.push_back("close");
    throw std::runtime_error("the opener's trouble");
  }, [&](const std::string& ll) { calls.push_back("download " + ll); });
  ASSERT_TRUE(m.h().tap("notificationView/yesBTN"));
  m.h().advance(1600ms);
  EXPECT_FALSE(m.notes().isOpen());
  EXPECT_EQ(calls, (std::vector<std::string>{"close", "download call"}));
  EXPECT_TRUE(m.player().get_LL_DownLoad_Status("call"));
}

// Records the figures the download panel shows, frame by frame, until it closes.
std::vector<std::string> watchDownload(Menu& m, const std::string& lifeline, std::vector<std::string>* calls) {
  m.notes().showConfirm(lifeline, [calls] { calls->push_back("close"); },
                        [calls](const std::string& ll) { calls->push_back("download " + ll); });
  EXPECT_EQ(m.notes().scene(), "confirm");
  EXPECT_DOUBLE_EQ(m.h().find("notificationView/dl_indicator")->y(), vz::NotificationView::kConfirmIndicatorY);
  EXPECT_TRUE(m.h().shown("notificationView/dl_indicator/shiner"));
  EXPECT_TRUE(m.h().tap("notificationView/yesBTN"));
  EXPECT_EQ(m.notes().scene(), "download");
  EXPECT_FALSE(m.armed("notificationView/yesBTN"));
  EXPECT_FALSE(m.armed("notificationView/cancelBTN"));
  std::vector<std::string> shown;
  for (int frame = 0; frame < 90 && m.notes().isOpen(); ++frame) {
    const std::string t = m.h().text("notificationView/dl_indicator/statusTxt");
    if (shown.empty() || shown.back() != t) shown.push_back(t);
    m.h().advance(33ms);
  }
  return shown;
}

int figure(const std::string& s) { return std::stoi(s); }

// The progress runs 0 to 100 in a second after the indicator's move, on every download; the
// bar and the badge's fill move with it; the close callback runs first, the download second.
TEST(NotificationDownload, EachDownloadCountsFromZeroAndCallsCloseThenDownload) {
  Menu m;
  std::vector<std::string> calls;
  const auto first = watchDownload(m, "shock", &calls);
  EXPECT_EQ(calls, (std::vector<std::string>{"close", "download shock"}));
  EXPECT_TRUE(m.player().get_LL_DownLoad_Status("shock"));

  calls.clear();
  // Half-way through the second one: the figure, the bar and the badge have moved.
  m.notes().showConfirm("freeze", [&] { calls.push_back("close"); },
                        [&](const std::string& ll) { calls.push_back("download " + ll); });
  ASSERT_TRUE(m.h().tap("notificationView/yesBTN"));
  m.h().advance(400ms + 30ms);
  EXPECT_DOUBLE_EQ(m.h().find("notificationView/dl_indicator")->y(), vz::NotificationView::kDownloadIndicatorY);
  EXPECT_FALSE(m.h().shown("notificationView/dl_indicator/shiner"));
  EXPECT_LT(figure(m.h().text("notificationView/dl_indicator/statusTxt")), 10) << "the second download starts from 0 again";
  m.h().advance(500ms);
  const int half = figure(m.h().text("notificationView/dl_indicator/statusTxt"));
  EXPECT_GE(half, 40);
  EXPECT_LE(half, 60);
  EXPECT_NEAR(m.h().find("notificationView/progress/fill_mask")->scaleX(), half / 100.0, 0.011);
  const double fill = m.h().find("notificationView/dl_indicator/ll/icon/bar")->y();
  EXPECT_LT(fill, -1.0) << "the badge fills";
  EXPECT_GT(fill, -double(half)) << "and trails the figure";
  EXPECT_TRUE(calls.empty());
  m.h().advance(600ms);
  EXPECT_FALSE(m.notes().isOpen());
  EXPECT_EQ(calls, (std::vector<std::string>{"close", "download freeze"}));

  // The first one's figures: "0%" while the indicator moves, then up to 100 (shown on the turn
  // the panel closes) and never back.
  ASSERT_GE(first.size(), 10u);
  EXPECT_EQ(first.front(), "0%");
  EXPECT_GE(figure(first.back()), 90);
  for (std::size_t i = 2; i < first.size(); ++i) EXPECT_GT(figure(first[i]), figure(first[i - 1]));
}

TEST(NotificationDownload, CancelClosesWithTheCloseCallbackOnly) {
  Menu m;
  std::vector<std::string> calls;
  m.notes().showConfirm("call", [&] { calls.push_back("close"); },
                        [&](const std::string& ll) { calls.push_back("download " + ll); });
  EXPECT_EQ(m.tracking().getCurrentScene(), "Purchase Confirmation");
  ASSERT_TRUE(m.h().tap("notificationView/cancelBTN"));
  m.h().advance(2s);
  EXPECT_EQ(calls, (std::vector<std::string>{"close"}));
  EXPECT_FALSE(m.player().get_LL_DownLoad_Status("call"));
  EXPECT_FALSE(m.armed("notificationView/yesBTN"));
}

}  // namespace
}  // namespace screens_testing
