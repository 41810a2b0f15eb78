// Tracking against a real collector on the loopback interface: every scene and event the game
// reports arrives with its texts; a collector that is down, slow or answering errors changes
// nothing in the game; with no collector set nothing leaves the machine.
#include <cstdlib>
#include <map>

#include "ServicesWorld.h"

namespace services_testing {
namespace {

// Checks the game's reporting by comparing two sides in one text form: describeHit renders what a
// collector received, describeEvent and the "screen " prefix render what was reported. Some tests
// feed Tracking directly from the tables; others play a whole game through playOnce and keep its
// results. Hits are compared only after waitUntilSettled has succeeded on the running game's
// client, because sending goes on beside the game. The collector is declared outside the run, so
// its hits can still be read once the run is over. The last tests cover the music names, the
// shipped settings and a game with no collector.
struct SceneRow {
  const char* scene;
  // Passed to changeScene as its second argument; only rows with true are expected at the
  // collector, 10 of the 18.
  bool reported;
};
// Every scene of the game, in the order a player first meets them.
const SceneRow kScenes[] = {
    {"addedToStageHandler", false},
    {"Norvik Splash", false},
    {"loader", false},
    {"Intro", false},
    {"Main Menu", true},
    {"Shop", false},
    {"Level", true},
    {"Game", true},
    {"OnBoarding", true},
    {"Bible Popup", true},
    {"Help", true},
    {"Information", true},
    {"Panel", true},
    {"Awardared Lifeline Notification", false},
    {"END GAME", true},
    {"Awareded Lifeline Notification Reminder", false},
    {"Purchase Confirmation", false},
    {"Menu", true},
};

// Every event the game sends.
const vz::Tracking::Event kEvents[] = {
    {"Game Play", "Game - Start", "Game - Start - easy"},
    {"Game Play", "Game - End", "Game - End - med"},
    {"Game Play", "Game - Paused", "Game - Paused - hard"},
    {"Game Play", "Game - Resume", "Game - Resume - hard"},
    {"Game Play", "Trivia Question - Correct", "103-Who said \"Let there be light\" & when?"},
    {"Game Play", "Trivia Question - Wrong", "104-Where was Jesus born? (100% sure?)"},
    {"Game Play", "Bible Lifeline Button Pressed", "lifeline"},
    {"Game Play", "Shock Zibbo Lifeline Button Pressed", "lifeline"},
    {"Game Play", "Freeze Zibbo Lifeline Button Pressed", "lifeline"},
    {"Game Play", "Call Zibbo Lifeline Button Pressed", "Lifeline"},
    {"Interface", "Play Button", "Main Menu"},
    {"Interface", "Shop Button", "Main Menu"},
    {"Interface", "Easy Level Button", "level"},
    {"Interface", "Medium Level Button", "level"},
    {"Interface", "Hard Level Button", "level"},
    {"Interface", "Close Help Button", "Help"},
    {"Interface", "Close Information Button", "Information"},
    {"Interface", "Restart Game Button", "Information"},
    {"Interface", "Info For Parents Button", "Information"},
    {"Interface", "Contact Use Button", "Information"},
    {"Interface", "Terms of Use Button", "Information"},
    {"Interface", "Privacy Policy Button", "Information"},
    {"Interface", "WebView LINK: https://www.velmora.example/infoparents", "Information"},
    {"Interface", "WebView LINK: https://www.velmora.example/gospel_presentation?cpid=vmtriviaapp",
     "Want to Know God End View"},
    {"Interface", "Play Again Button", "Game Over Menu"},
    {"Interface", "Play Again Button", "Shop View"},
    {"Interface", "Close Bible POP Button", "level"},
    {"Interface", "Resume Game", "Pause View"},
};

// What arrived, as the collector read it: a screen view by its name, an event by its three texts.
std::string describeHit(const TestCollector::Hit& h) {
  auto get = [&](const char* k) {
    auto it = h.find(k);
    return it == h.end() ? std::string("<none>") : it->second;
  };
  // The presence of e_c alone decides the kind. A hit with e_c "Interface", e_a "Play Button" and
  // e_n "Main Menu" reads "event Interface | Play Button | Main Menu"; without e_c only
  // action_name is read.
  if (h.count("e_c")) return "event " + get("e_c") + " | " + get("e_a") + " | " + get("e_n");
  return "screen " + get("action_name");
}
std::string describeEvent(const vz::Tracking::Event& e) {
  return "event " + e.category + " | " + e.action + " | " + (e.label.empty() ? "<none>" : e.label);
}

// Keeps the order of the collector's hits, so comparing the result with a list checks order and
// number as well as texts.
std::vector<std::string> arrived(const TestCollector& c) {
  std::vector<std::string> out;
  for (const auto& h : c.hits()) out.push_back(describeHit(h));
  return out;
}

// Two runs share one app directory and one storage folder: the first sends the whole of both
// tables, the second a single screen view to compare visitor ids.
TEST(TrackingReports, EveryScreenViewAndEventOfTheGameArrivesWithItsTexts) {
  TestCollector collector;
  AppDir app({.collector = collector.url(), .siteId = "42"});
  const auto storage = freshDir("storage");
  {
    GameRun run(app, storage);
    run.h().start();
    auto& tracking = run.tracking();
    ASSERT_TRUE(tracking.available());
    std::vector<std::string> expected;
    for (const auto& row : kScenes) {
      tracking.changeScene(row.scene, row.reported);
      // The current scene moves on for unreported rows too; the flag governs the report, not the
      // scene.
      EXPECT_EQ(tracking.getCurrentScene(), row.scene);
      if (row.reported) expected.push_back(std::string("screen ") + row.scene);
    }
    for (const auto& e : kEvents) {
      tracking.trackEvent(e.category, e.action, e.label);
      expected.push_back(describeEvent(e));
    }
    // Waits for 38 reports here, 10 screens and 28 events. Comparing earlier could find only part
    // of them.
    ASSERT_TRUE(tracking.client()->waitUntilSettled(static_cast<int>(expected.size()), 10s));
    EXPECT_EQ(arrived(collector), expected);
    const auto hits = collector.hits();
    for (const auto& h : hits) {
      EXPECT_EQ(h.at("idsite"), "42");
      EXPECT_EQ(h.at("_id").size(), 16u);
      // Each id is held against the first hit's, so a single report with another id fails.
      EXPECT_EQ(h.at("_id"), hits.front().at("_id")) << "one visitor";
    }
  }
  // The visitor id is the storage folder's: the next run reports as the same visitor.
  const std::string visitor = collector.hits().front().at("_id");
  {
    GameRun run(app, storage);
    run.h().start();
    run.tracking().trackScene("Main Menu");
    ASSERT_TRUE(run.tracking().client()->waitUntilSettled(1, 10s));
  }
  // The last hit belongs to the second run, since that run's one report was waited for after the
  // first run had ended.
  EXPECT_EQ(collector.hits().back().at("_id"), visitor);
  std::filesystem::remove_all(storage);
}

// The game's own results: what a report may never change.
struct GameResult {
  int answered;
  int score;
  int lives;
  std::string scene;
  std::vector<std::string> scenes;
  std::vector<vz::Tracking::Event> events;
  // The defaulted comparison takes in every field, so a field added here is compared too; its type
  // needs an == of its own.
  bool operator==(const GameResult&) const = default;
};

// Plays one game in a fresh storage folder, so nothing kept there by an earlier game can colour
// the result. The results are taken first and whilePlaying is called after them, with the run
// still alive: the hook can use the tracking client but cannot alter what is returned.
GameResult playOnce(const Settings& s, const std::function<void(GameRun&)>& whilePlaying = nullptr) {
  AppDir app(s);
  const auto storage = freshDir("storage");
  GameResult r{};
  {
    GameRun run(app, storage);
    r.answered = run.playWholeGame();
    r.score = run.player().getScore();
    r.lives = run.player().getLives();
    r.scene = run.tracking().getCurrentScene();
    r.scenes = run.tracking().reportedScenes();
    r.events = run.tracking().trackedEvents();
    if (whilePlaying) whilePlaying(run);
  }
  std::filesystem::remove_all(storage);
  return r;
}

TEST(TrackingReports, AScriptedGameArrivesAsTheGameReportedIt) {
  TestCollector collector;
  std::size_t reports = 0;
  const GameResult r = playOnce({.collector = collector.url()}, [&](GameRun& run) {
    reports = run.tracking().reportedScenes().size() + run.tracking().trackedEvents().size();
    // A failed ASSERT here leaves only the lambda; playOnce still returns its result and the test
    // goes on to its comparisons.
    ASSERT_TRUE(run.tracking().client()->waitUntilSettled(static_cast<int>(reports), 10s));
  });
  ASSERT_GE(r.answered, 4);
  // Screen views and events keep their own order; together they are all that arrived.
  std::vector<std::string> screens, events;
  // The game keeps scenes and events in two separate lists, which say nothing of how they
  // interleave, so the hits are split the same way before comparing. The full order is checked
  // further down against the fixed table.
  for (const auto& h : collector.hits()) (h.count("e_c") ? events : screens).push_back(describeHit(h));
  std::vector<std::string> wantScreens, wantEvents;
  for (const auto& s : r.scenes) wantScreens.push_back("screen " + s);
  for (const auto& e : r.events) wantEvents.push_back(describeEvent(e));
  EXPECT_EQ(screens, wantScreens);
  EXPECT_EQ(events, wantEvents);
  // One request for each report: a repeated or extra request fails here.
  EXPECT_EQ(collector.requests(), static_cast<int>(reports));
  // What this script makes the game report, as tabled; each trivia label is the question's id, a
  // dash and the text shown, checked against the bank and then written as "<question>".
  std::map<std::string, std::string> titles;
  const auto bank = smallBank();
  for (const auto& q : bank["question"]) titles[q["id"].get<std::string>()] = q["question_title"].get<std::string>();
  std::vector<std::string> got;
  // Taken by value because trivia lines are rewritten below.
  for (std::string line : arrived(collector)) {
    const std::string trivia = "event Game Play | Trivia Question - ";
    if (line.rfind(trivia, 0) == 0) {
      // The search starts behind the prefix, so it skips the bar after "Game Play". For "event
      // Game Play | Trivia Question - Correct | 103-Who..." the prefix has 36 characters, bar is
      // 43 and the label starts at 46.
      const auto bar = line.find(" | ", trivia.size());
      const std::string label = line.substr(bar + 3);
      // The first dash ends the id, so a question text with dashes of its own stays whole.
      const auto dash = label.find('-');
      // An id the bank does not have yields an empty title from the map, which then differs from
      // the text shown.
      EXPECT_EQ(titles[label.substr(0, dash)], label.substr(dash + 1)) << line;
      line = line.substr(0, bar + 3) + "<question>";
    }
    got.push_back(line);
  }
  // Here the order across both kinds counts. "screen Game" stands twice because the scene is
  // reported again when the Bible popup closes, ahead of the button's own event.
  const std::vector<std::string> want = {
      "screen Main Menu",
      "event Interface | Play Button | Main Menu",
      "screen Level",
      "event Interface | Medium Level Button | level",
      "event Game Play | Game - Start | Game - Start - med",
      "screen Game",
      "event Game Play | Bible Lifeline Button Pressed | lifeline",
      "screen Bible Popup",
      "screen Game",
      "event Interface | Close Bible POP Button | level",
      "event Game Play | Trivia Question - Correct | <question>",
      "event Game Play | Trivia Question - Wrong | <question>",
      "event Game Play | Trivia Question - Correct | <question>",
      "event Game Play | Trivia Question - Wrong | <question>",
      "event Game Play | Trivia Question - Correct | <question>",
      "event Game Play | Trivia Question - Correct | <question>",
      "event Game Play | Game - End | Game - End - med",
      "screen END GAME",
  };
  EXPECT_EQ(got, want);
  // Matches the six trivia lines above, four correct and two wrong.
  EXPECT_EQ(r.answered, 6);
}

TEST(TrackingReports, ACollectorThatIsDownSlowOrAnsweringErrorsChangesNothingInTheGame) {
  const GameResult reference = playOnce({});
  ASSERT_GE(reference.answered, 4);
  ASSERT_GE(reference.scenes.size() + reference.events.size(), 8u);

  {
    SCOPED_TRACE("down");
    const std::string down = "http://127.0.0.1:" + std::to_string(testing_support::closedLoopbackPort()) + "/matomo.php";
    EXPECT_EQ(playOnce({.collector = down}), reference);
  }
  {
    SCOPED_TRACE("answering errors");
    TestCollector collector({.mode = TestCollector::Mode::Error, .status = 500});
    EXPECT_EQ(playOnce({.collector = collector.url()}), reference);
    EXPECT_GE(collector.requests(), 1);
  }
  {
    SCOPED_TRACE("slow");
    // Holds every request far longer than the game takes, even on a loaded machine (the game is
    // played on the virtual clock, in a few seconds of real time at most). The whole game runs
    // while the collector has answered nothing and holds the sender's first transfer: no report
    // waited for the network. The collector lets go when it is destroyed.
    TestCollector collector({.mode = TestCollector::Mode::Hold, .holdFor = 120s});
    int answeredDuringTheGame = -1, requestsDuringTheGame = -1;
    const auto began = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration took{};
    EXPECT_EQ(playOnce({.collector = collector.url()},
                       [&](GameRun&) {
                         answeredDuringTheGame = collector.answered();
                         requestsDuringTheGame = collector.requests();
                         took = std::chrono::steady_clock::now() - began;
                       }),
              reference);
    EXPECT_EQ(answeredDuringTheGame, 0);
    // Each held transfer gives up after the sender's 5 s limit and the next one starts, so a game
    // slowed down by a loaded machine may have seen a few; never anywhere near one per report.
    const int limitsPassed = static_cast<int>(took / std::chrono::seconds(5));
    EXPECT_LE(requestsDuringTheGame, 2 + limitsPassed)
        << "the game sent " << reference.scenes.size() + reference.events.size() << " reports in "
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms; the sender was still on its first";
  }
}

// The reported "Level" comes last on purpose: once it has arrived, a report wrongly sent for the
// two earlier changes would stand before it in the list.
TEST(TrackingReports, AChangeOfSceneWithoutReportSendsNothing) {
  TestCollector collector;
  AppDir app({.collector = collector.url()});
  const auto storage = freshDir("storage");
  {
    GameRun run(app, storage);
    run.h().start();
    auto& tracking = run.tracking();
    tracking.changeScene("Shop", false);
    EXPECT_EQ(tracking.getCurrentScene(), "Shop");
    tracking.changeScene("Purchase Confirmation", false);
    tracking.trackScene("Level");
    ASSERT_TRUE(tracking.client()->waitUntilSettled(1, 10s));
    EXPECT_EQ(arrived(collector), std::vector<std::string>{"screen Level"});
    EXPECT_EQ(tracking.getCurrentScene(), "Purchase Confirmation") << "a screen view alone leaves the scene";
  }
  std::filesystem::remove_all(storage);
}

// Four scenes map to a music name that differs from their own, two of them to "end"; the other
// four give back the scene name unchanged. The instances are reset before, so that no scene is set
// yet, and after, so that the last scene does not reach the next test.
TEST(TrackingScenes, TheMusicOfEachScene) {
  vz::App::resetInstances();
  auto& tracking = vz::Tracking::getInstance();
  EXPECT_EQ(tracking.getSceneToSoundMatch(), "") << "none before any scene";
  const std::pair<const char*, const char*> table[] = {
      {"Game", "ingame"}, {"Main Menu", "intro"}, {"END GAME", "end"}, {"GameOver", "end"},
      {"Shop", "Shop"},   {"Level", "Level"},     {"Menu", "Menu"},    {"Bible Popup", "Bible Popup"},
  };
  for (const auto& [scene, music] : table) {
    tracking.changeScene(scene, false);
    EXPECT_EQ(tracking.getSceneToSoundMatch(), music) << scene;
  }
  vz::App::resetInstances();
}

TEST(TrackingOff, TheShippedSettingsNameNoCollector) {
  vz::App::resetInstances();
  testing_support::TestRuntime t;  // the source tree's data
  auto& config = vz::Config::getInstance();
  config.openFile(nullptr);
  EXPECT_EQ(config.getAnalyticsCollector(), "") << "a children's game sends nothing until its operator sets a collector";
  EXPECT_TRUE(platform::RatingPrompt::availableFor(config.getRateStorePage()));
  EXPECT_FALSE(config.getRateAppId().empty());
  vz::App::resetInstances();
}

// Whatever the game would send, to whatever address, goes through the proxy named in the
// environment: so a proxy that sees nothing proves that nothing left.
class Proxied {
 public:
  explicit Proxied(const std::string& proxy) {
    for (const char* v : kVars) {
      const char* old = std::getenv(v);
      // An unset variable is kept as nullopt, distinct from one set to an empty string, so the
      // destructor can tell which to remove and which to set again.
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(v, proxy.c_str(), 1);
    }
    // A no_proxy list exempts hosts from the proxy; a matching entry would let a request pass
    // unseen.
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
  }
  ~Proxied() {
    for (const auto& [v, old] : saved_) {
      if (old) {
        setenv(v.c_str(), old->c_str(), 1);
      } else {
        unsetenv(v.c_str());
      }
    }
  }

 private:
  static constexpr const char* kVars[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The proxy is a TestCollector that counts whatever reaches it. The second case is the control: it
// shows that reports do pass through the proxy, without which silence in the first case would
// prove nothing.
TEST(TrackingOff, WithNoCollectorSetNothingLeavesTheMachine) {
  TestCollector proxy;
  // Set before any game is created and, being declared after the proxy, undone before the proxy
  // goes away.
  Proxied env("http://127.0.0.1:" + std::to_string(proxy.port()));
  struct Case {
    const char* what;
    std::string collector;
    bool sends;
  };
  // The control's host is under .test, a reserved top-level domain that public DNS does not serve,
  // so the request is not meant to reach a real server.
  const Case cases[] = {
      {"no collector", "", false},
      {"a collector somewhere else (the control: it goes through the proxy)", "http://stats.vezur-izavur.test/matomo.php", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases share the proxy, so each looks at the rise in its count, not at the total.
    const int before = proxy.requests();
    AppDir app({.collector = c.collector});
    const auto storage = freshDir("storage");
    {
      GameRun run(app, storage);
      run.playWholeGame();
      auto& tracking = run.tracking();
      EXPECT_EQ(tracking.available(), c.sends);
      EXPECT_EQ(tracking.getCurrentScene(), "END GAME") << "scenes are kept either way";
      EXPECT_GE(tracking.reportedScenes().size(), 2u);
      if (c.sends) {
        ASSERT_TRUE(tracking.client()->waitUntilSettled(1, 10s));
      }
      const auto& traces = run.h().runtime().traces();
      // Exactly one such trace is wanted for a whole game, however many scenes and events it
      // tracks, and none when a collector is set.
      const auto off = std::count(traces.begin(), traces.end(),
                                  std::string("[Analytics] not available: no collector is set, so nothing is reported"));
      EXPECT_EQ(off, c.sends ? 0 : 1);
    }
    // Counted after the run has been destroyed, so anything sent while it shuts down is included.
    EXPECT_EQ(proxy.requests() > before, c.sends);
    std::filesystem::remove_all(storage);
  }
}

}  // namespace
}  // namespace services_testing
