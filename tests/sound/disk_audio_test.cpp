// A game played for real through SDL2_mixer into SDL's disk audio driver, which writes what the
// device is given to a file. The game's clock follows the device's: the harness moves virtual
// time on only as far as the device has taken sound, waiting on the mixer (on a condition, not on
// the wall clock) when it is ahead, and holding the device while it catches up. The driver is
// told to wait only 1 ms per 23 ms buffer, so a minute of game takes a few seconds.
//
// It covers the game as far as it goes today: start-up to the main menu, then a game of four
// questions (right, wrong, timed out in the danger beat, right) to the game over. The file must
// hold sound, on both channels alike (centred), and no sample at full scale (no clipping).
// When the title, the level panel, the lifelines and the end screen land, add their taps to the
// script in `AScriptedGameWritesCentredUnclippedSound`.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <random>

#include "platform/audio/Audio.h"
#include "screens/GameViewFixture.h"

namespace sound_testing {
namespace {

using namespace std::chrono_literals;
using platform::Duration;
using screens_testing::BankDir;
using screens_testing::GameScreen;
using screens_testing::Record;
using testing_support::GameHarness;

// The harness, with its clock tied to the device's.
class DeviceClockGame {
 public:
  DeviceClockGame(GameHarness& h) : h_(h), audio_(h.runtime().rt().audio()) {
    offset_ = platform::sinceStart(h_.runtime().loop().now()) - audio_.devicePosition().value_or(0ms);
  }

  // Moves on until `done` holds, never ahead of the device, for at most `limit` of game time.
  bool until(const std::function<bool()>& done, Duration limit) {
    auto& loop = h_.runtime().loop();
    const auto start = loop.now();
    while (!done()) {
      if (loop.now() - start > limit) return false;
      const Duration game = platform::sinceStart(loop.now());
      const Duration device = *audio_.devicePosition() + offset_;
      if (device - game >= 5ms) {
        // Behind the device: hold it while the game catches up, so that the gap cannot grow
        // while the game works hard (the loader rasterises the art).
        const bool held = audio_.holdDevice(true);
        while (!done() && platform::sinceStart(loop.now()) < device && loop.now() - start <= limit)
          h_.advance(std::min<Duration>(device - platform::sinceStart(loop.now()), 33ms));
        if (held) audio_.holdDevice(false);
      } else if (!audio_.waitForDevice(game - offset_ + 5ms, std::chrono::milliseconds(5000))) {
        ADD_FAILURE() << "the audio device stopped taking sound";
        return false;
      }
    }
    return true;
  }
  void wait(Duration d) {
    const auto end = h_.runtime().loop().now() + d;
    until([&] { return h_.runtime().loop().now() >= end; }, d + 1s);
  }

 private:
  GameHarness& h_;
  platform::Audio& audio_;
  Duration offset_{0};
};

struct Levels {
  double rmsLeft = 0, rmsRight = 0;  // dBFS
  int peak = 0;
  long clipped = 0;                   // samples at full scale
  double soundingShare = 0;           // of 250 ms windows above -50 dBFS (louder channel)
  double seconds = 0;
};

// The disk driver writes the device's format: here signed 16-bit, two channels, 44.1 kHz.
Levels measure(const std::filesystem::path& file, std::size_t skipFrames) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Levels l;
  const std::size_t frames = bytes.size() / 4;
  const auto sample = [&](std::size_t frame, int ch) {
    std::int16_t v;
    std::memcpy(&v, bytes.data() + frame * 4 + static_cast<std::size_t>(ch) * 2, 2);
    return v;
  };
  double sumL = 0, sumR = 0;
  std::size_t windows = 0, sounding = 0;
  const std::size_t window = 44100 / 4;
  double winL = 0, winR = 0;
  std::size_t inWindow = 0;
  for (std::size_t f = skipFrames; f < frames; ++f) {
    const int a = sample(f, 0), b = sample(f, 1);
    sumL += double(a) * a;
    sumR += double(b) * b;
    winL += double(a) * a;
    winR += double(b) * b;
    l.peak = std::max({l.peak, std::abs(a), std::abs(b)});
    if (a >= 32767 || a <= -32768) ++l.clipped;
    if (b >= 32767 || b <= -32768) ++l.clipped;
    if (++inWindow == window) {
      const double loud = std::max(winL, winR) / window;
      ++windows;
      if (loud > std::pow(32768.0 * std::pow(10.0, -50 / 20.0), 2)) ++sounding;
      winL = winR = 0;
      inWindow = 0;
    }
  }
  const double n = double(frames - std::min(frames, skipFrames));
  const auto db = [](double meanSquare) { return meanSquare > 0 ? 10 * std::log10(meanSquare / (32768.0 * 32768.0)) : -200; };
  l.rmsLeft = db(sumL / n);
  l.rmsRight = db(sumR / n);
  l.soundingShare = windows ? double(sounding) / double(windows) : 0;
  l.seconds = n / 44100;
  return l;
}

TEST(DiskAudio, AScriptedGameWritesCentredUnclippedSound) {
  std::random_device rd;
  const auto file = std::filesystem::temp_directory_path() / ("vezur-disk-audio-" + std::to_string(rd()) + ".raw");
  std::filesystem::remove(file);
  SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
  SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  SDL_setenv("SDL_DISKAUDIODELAY", "1", 1);

  const std::vector<Record> four = {
      {"Who built the ark?", "MC", {"Moses", "Noah", "Abraham", "David"}, "Noah", "1"},
      {"Jonah was swallowed by a great fish.", "TF", {"True", "False"}, "True", "2"},
      {"Who killed Goliath?", "MC", {"David", "Saul", "Samson", "Jonathan"}, "David", "3"},
      {"Where was Jesus born?", "MC", {"Nazareth", "Jericho", "Rome", "Bethlehem"}, "Bethlehem", "4"}};
  BankDir bank(four, 1);
  std::size_t gameStartFrame = 0;
  {
    GameHarness::Options o;
    o.appDir = bank.dir();
    o.makeAudio = [](platform::Loop& loop) { return platform::makeMixerAudio(loop); };
    GameHarness h(o);
    if (!h.runtime().rt().audio().devicePosition()) GTEST_SKIP() << "SDL has no disk audio driver here";
    DeviceClockGame game(h);

    // Start-up to the main menu.
    h.start();
    ASSERT_TRUE(game.until([&] {
      auto* play = h.find("menuView/play_btn");
      return h.app().isLoaded() && h.shown("menuView") && play && play->alpha() >= 1.0;
    }, 30s));
    // A game on the medium level, as the level panel starts it.
    vz::Player::getInstance().updateBoardingValue();
    GameScreen::chooseLevel("med");
    h.app().menuView->hideToBack();
    gameStartFrame = static_cast<std::size_t>(h.runtime().rt().audio().devicePosition()->count()) * 441 / 10;
    vz::Game::getInstance().startGame();
    game.wait(1500ms);
    auto& view = *h.app().gameView;
    auto tapAnswer = [&](bool right) {
      const int slot = view.correctSlot();
      ASSERT_TRUE(h.tap(GameScreen::answer(right ? slot : (slot == 1 ? 2 : 1))));
    };
    auto nextQuestion = [&] {
      game.wait(1100ms);
      ASSERT_TRUE(game.until([&] { return !h.text("gameView/question_holder/question").empty(); }, 3s));
      game.wait(1000ms);
    };
    tapAnswer(true);
    nextQuestion();
    tapAnswer(false);
    nextQuestion();
    ASSERT_TRUE(game.until([&] { return vz::GameTimer::getInstance().isTimeUp(); }, 30s));
    nextQuestion();
    tapAnswer(true);
    ASSERT_TRUE(game.until([&] { return vz::Panels::getInstance().endPanelRequests() == 1; }, 5s));
    game.wait(1000ms);
  }  // the mixer closes; the driver has written everything

  ASSERT_TRUE(std::filesystem::exists(file));
  const auto l = measure(file, gameStartFrame);
  std::filesystem::remove(file);
  std::cout << "disk audio, from the game's start: " << l.seconds << " s, RMS left " << l.rmsLeft << " dBFS, right "
            << l.rmsRight << " dBFS, peak " << l.peak << " of 32767, " << l.clipped << " samples at full scale, "
            << l.soundingShare * 100 << " % of quarter-seconds sounding\n";
  EXPECT_GT(l.seconds, 25) << "the device's time went with the game's";
  EXPECT_GT(l.soundingShare, 0.9) << "the in-game music plays all through the game";
  EXPECT_GT(l.rmsLeft, -40);
  EXPECT_GT(l.rmsRight, -40);
  EXPECT_LT(std::abs(l.rmsLeft - l.rmsRight), 1.5) << "centred: both speakers alike";
  EXPECT_EQ(l.clipped, 0);
  EXPECT_LT(l.peak, 32767);
}

}  // namespace
}  // namespace sound_testing
