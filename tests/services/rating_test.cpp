// The rating prompt in the game: what counts toward it, the silence while it is up and the music
// after it, "Ask Me Later", counts that survive a restart, and a store that cannot be reached.
#include "ServicesWorld.h"

namespace services_testing {
namespace {

using Outcome = platform::RatingPrompt::Outcome;

// A store host on the loopback interface, and the game's settings pointing at it.
struct Store {
  // Each Store runs its own collector, and page() puts that collector's port in the address, so
  // the Store has to exist before the AppDir that writes the address into the settings.
  TestCollector host;
  std::string page() const { return "http://127.0.0.1:" + std::to_string(host.port()) + "/apps/vezur-izavur"; }
};

// Returns -1 when the rating has no service, so a prompt that is switched off cannot be mistaken
// for a count of zero.
int events(vz::Rating& r) { return r.service() ? r.service()->events() : -1; }

TEST(RatingCount, FiveCountedGamesMeetTheConditionsAndLaterGamesAreNotCounted) {
  Store store;
  AppDir app({.storePage = store.page()});
  // The storage folder is made outside the block and removed after it, so the run that uses it has
  // already been destroyed when the folder goes.
  const auto storage = freshDir("storage");
  {
    GameRun run(app, storage);
    run.h().startAtMainMenu();
    auto& rating = run.rating();
    ASSERT_TRUE(rating.available());
    // Calls incrementRate() directly instead of playing whole games; the conditions must stay
    // unmet after games 1 to 4 and be met by the fifth.
    for (int game = 1; game <= 4; ++game) {
      rating.incrementRate();
      EXPECT_FALSE(rating.checkStatus()) << game << " games";
    }
    // Gives a prompt that came one game too early the time to appear; without this wait the next
    // check could pass too soon.
    run.settlePrompt();
    EXPECT_FALSE(run.h().shown("ratingPrompt"));
    rating.incrementRate();
    EXPECT_TRUE(rating.checkStatus());
    EXPECT_EQ(events(rating), 5);
    run.settlePrompt();
    EXPECT_TRUE(run.h().shown("ratingPrompt"));
    EXPECT_TRUE(run.h().runtime().traced("[RatingPrompt] Prompt is showing"));
    // Three more calls would make 8 if they counted; the count has to stay at 5.
    for (int later = 0; later < 3; ++later) rating.incrementRate();
    EXPECT_EQ(events(rating), 5) << "games after the conditions are met are not counted";
  }
  std::filesystem::remove_all(storage);
}

TEST(RatingSound, WhileThePromptIsUpNoSoundPlaysAndAfterAnyButtonTheScenesMusicPlaysAgain) {
  struct Case {
    const char* button;
    const char* trace;
  };
  // Pairs each button with the trace line its tap must leave, which shows that the right answer
  // was taken and not just that the dialog closed.
  const Case cases[] = {
      {"rate_btn", "[RatingPrompt] User did rate!"},
      {"later_btn", "[RatingPrompt] user declined to rate."},
      {"never_btn", "[RatingPrompt] user will never rate!"},
  };
  // Every button gets a store, application folder and storage of its own, because an answer is
  // remembered in storage and would decide whether the next case is asked at all.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Store store;
    AppDir app({.storePage = store.page()});
    const auto storage = freshDir("storage");
    {
      GameRun run(app, storage);
      run.h().startAtMainMenu();
      // The end of a game, as the end screen leaves it: its scene, its music, and the count.
      run.tracking().changeScene("END GAME", true);
      // Clears whatever the menu was playing, so that the exact list checked below holds the end
      // music alone.
      run.sound().stopSound();
      run.sound().playEndSound();
      ASSERT_EQ(run.audio().playing(), std::vector<std::string>{"endingSound"});
      for (int game = 0; game < 5; ++game) run.rating().incrementRate();
      run.settlePrompt();
      ASSERT_TRUE(run.h().shown("ratingPrompt"));
      EXPECT_TRUE(run.audio().playing().empty());
      // Nothing the game asks for sounds while the prompt is up.
      run.sound().playIntroSound();
      run.sound().playMenuUpSound();
      run.sound().playScoreUpSound();
      run.h().advance(2s);
      // The streamed front() is evaluated only when the check fails, and then the list has at
      // least one entry, so it is not called on an empty list.
      EXPECT_TRUE(run.audio().playing().empty()) << run.audio().playing().front();
      ASSERT_TRUE(run.h().tap("ratingPrompt/card/" + std::string(c.button)));
      EXPECT_TRUE(run.h().runtime().traced(c.trace));
      // Compares the whole list, so the intro, menu and score sounds requested during the prompt
      // must not turn up late beside the end music.
      EXPECT_EQ(run.audio().playing(), std::vector<std::string>{"endingSound"}) << "the end music plays again";
      // The sound control calls this music "end" while the audio layer lists it as "endingSound";
      // both layers have to agree that it is playing.
      EXPECT_EQ(run.sound().soundPlaying(), std::optional<std::string>("end"));
      run.sound().playMenuUpSound();
      EXPECT_EQ(run.audio().playingCount("menu_up"), 1) << "and the game's sounds play again";
    }
    std::filesystem::remove_all(storage);
  }
}

TEST(RatingSound, AtTheMainMenuTheIntroMusicComesBack) {
  Store store;
  AppDir app({.storePage = store.page()});
  const auto storage = freshDir("storage");
  {
    GameRun run(app, storage);
    run.h().startAtMainMenu();
    // The scene matters here: the same prompt brings back the end music in the "END GAME" scene
    // and the intro music at the main menu.
    ASSERT_EQ(run.tracking().getCurrentScene(), "Main Menu");
    run.sound().playIntroSound();
    for (int game = 0; game < 5; ++game) run.rating().incrementRate();
    run.settlePrompt();
    ASSERT_TRUE(run.h().shown("ratingPrompt"));
    // The intro was started before the prompt came up, so zero here means that it was silenced,
    // and the one after the tap means that it was brought back just once.
    EXPECT_EQ(run.audio().playingCount("startSound"), 0);
    ASSERT_TRUE(run.h().tap("ratingPrompt/card/later_btn"));
    EXPECT_EQ(run.audio().playingCount("startSound"), 1);
  }
  std::filesystem::remove_all(storage);
}

// A run that ended while the prompt was up (or could not show it) asks at the next start, over
// the loader: the title sequence that runs behind it stays silent until the player answers.
TEST(RatingSound, APromptAtStartKeepsTheTitleSilentUntilAnswered) {
  Store store;
  AppDir app({.storePage = store.page()});
  const auto storage = freshDir("storage");
  // Written before the run starts, so the start finds five events already counted. The temporary
  // stream closes at the end of the statement, which puts the text on disk in time.
  std::ofstream(storage / vz::Rating::kStateFile) << R"({"launches": 2, "events": 5, "since": 1})";
  {
    GameRun run(app, storage);
    // Uses start() and not startAtMainMenu(), because the prompt has to be caught while the loader
    // is still up.
    run.h().start();
    run.settlePrompt();
    ASSERT_TRUE(run.h().shown("ratingPrompt"));
    // The loader, the profile and the title go on behind it.
    ASSERT_TRUE(run.h().advanceUntil([&] { return run.h().app().isLoaded() && run.h().shown("menuView/play_btn"); }));
    run.h().advance(3s);
    ASSERT_EQ(run.tracking().getCurrentScene(), "Main Menu");
    EXPECT_TRUE(run.h().shown("ratingPrompt"));
    EXPECT_TRUE(run.audio().playing().empty()) << run.audio().playing().front();
    ASSERT_TRUE(run.h().tap("ratingPrompt/card/never_btn"));
    EXPECT_EQ(run.audio().playingCount("startSound"), 1) << "the menu's music";
  }
  std::filesystem::remove_all(storage);
}

// Follows the count through a postponement: 5 brings the prompt, "later" sets it to 0, the next
// game makes 1, and four more make 5 and bring the prompt again.
TEST(RatingCount, AskMeLaterResetsTheConditionsAndTheNextFinishedGameCounts) {
  Store store;
  AppDir app({.storePage = store.page()});
  const auto storage = freshDir("storage");
  {
    GameRun run(app, storage);
    run.h().startAtMainMenu();
    auto& rating = run.rating();
    for (int game = 0; game < 5; ++game) rating.incrementRate();
    run.settlePrompt();
    ASSERT_TRUE(run.h().tap("ratingPrompt/card/later_btn"));
    EXPECT_FALSE(rating.checkStatus());
    EXPECT_EQ(events(rating), 0);
    rating.incrementRate();
    EXPECT_EQ(events(rating), 1);
    // Five more ask again.
    for (int game = 0; game < 4; ++game) rating.incrementRate();
    run.settlePrompt();
    EXPECT_TRUE(run.h().shown("ratingPrompt"));
    // Neither postponing nor being asked again may open the store page; only the rate button does
    // that, as the restart test checks.
    EXPECT_TRUE(run.h().runtime().openedUrls().empty());
  }
  std::filesystem::remove_all(storage);
}

TEST(RatingCount, CountsSurviveARestart) {
  Store store;
  AppDir app({.storePage = store.page()});
  const auto storage = freshDir("storage");
  // The run is destroyed at the end of each pass, which makes the next pass a restart on the same
  // storage. The first pass expects 0 events and leaves 2; the second expects 2 and leaves 4.
  for (int runs = 1; runs <= 2; ++runs) {
    SCOPED_TRACE("run " + std::to_string(runs));
    GameRun run(app, storage);
    run.h().startAtMainMenu();
    EXPECT_EQ(events(run.rating()), 2 * (runs - 1));
    run.rating().incrementRate();
    run.rating().incrementRate();
  }
  {
    GameRun run(app, storage);
    run.h().startAtMainMenu();
    EXPECT_EQ(events(run.rating()), 4);
    // Two passes of the loop and this run make three launches.
    EXPECT_EQ(run.rating().service()->launches(), 3) << "each start is a launch";
    run.rating().incrementRate();
    run.settlePrompt();
    EXPECT_TRUE(run.h().shown("ratingPrompt")) << "the fifth game, two runs later";
    ASSERT_TRUE(run.h().tap("ratingPrompt/card/rate_btn"));
    EXPECT_EQ(run.h().runtime().openedUrls(), std::vector<std::string>{store.page()});
  }
  {
    // Starts once more on the same storage, after the rate button was tapped, to show that the
    // answer itself outlives the run.
    GameRun run(app, storage);
    run.h().startAtMainMenu();
    run.settlePrompt();
    EXPECT_FALSE(run.h().shown("ratingPrompt")) << "a player who rated is not asked again";
    EXPECT_FALSE(run.rating().checkStatus());
  }
  std::filesystem::remove_all(storage);
}

TEST(RatingOff, WithNoStorePageThereIsNoPromptAndNothingIsCounted) {
  AppDir app({});
  const auto storage = freshDir("storage");
  {
    GameRun run(app, storage);
    run.h().startAtMainMenu();
    EXPECT_FALSE(run.rating().available());
    EXPECT_TRUE(run.h().runtime().traced(
        "[RatingPrompt] not available: the settings name no store page to rate the game on, so the game runs without the prompt"));
    // Six calls are one more than the five that bring the prompt when there is a store page.
    for (int game = 0; game < 6; ++game) run.rating().incrementRate();
    EXPECT_FALSE(run.rating().checkStatus());
    run.h().advance(1s);
    EXPECT_FALSE(run.h().shown("ratingPrompt"));
  }
  // Checked after the run is destroyed, so a state file written while shutting down would be
  // noticed too.
  EXPECT_FALSE(std::filesystem::exists(storage / vz::Rating::kStateFile));
  std::filesystem::remove_all(storage);
}

TEST(RatingNetwork, AStoreThatCannotBeReachedResumesTheSound) {
  // No TestCollector is started here; the settings point at a closed loopback port, so the store
  // check fails without leaving the machine.
  AppDir app({.storePage = "http://127.0.0.1:" + std::to_string(testing_support::closedLoopbackPort()) + "/store"});
  const auto storage = freshDir("storage");
  {
    GameRun run(app, storage);
    run.h().startAtMainMenu();
    run.sound().playIntroSound();
    // Takes the number of resumes so far, so that the check below measures only the one caused by
    // the failed prompt.
    const int resumes = run.sound().count("resumeSound");
    for (int game = 0; game < 5; ++game) run.rating().incrementRate();
    run.settlePrompt();
    EXPECT_FALSE(run.h().shown("ratingPrompt"));
    EXPECT_TRUE(run.h().runtime().traced("[RatingPrompt] Prompt could not be shown (internet connection?)"));
    EXPECT_EQ(run.sound().count("resumeSound"), resumes + 1);
    // Exactly one copy of the intro must be playing: none would mean the sound stayed paused, two
    // that resuming had started it on top of itself.
    EXPECT_EQ(run.audio().playingCount("startSound"), 1);
    EXPECT_TRUE(run.rating().checkStatus()) << "still due: the next start asks again";
  }
  std::filesystem::remove_all(storage);
}

}  // namespace
}  // namespace services_testing
