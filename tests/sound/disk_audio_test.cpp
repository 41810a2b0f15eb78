// A game played for real through SDL2_mixer into SDL's disk audio driver, which writes what the
// device is given to a file. The game runs on the virtual clock, and the device goes with it:
// held while the game works, let go after each 10 ms step until it has taken its sound up to the
// game's time (a wait on the mixer's own clock, on a condition, not on the wall clock). The
// driver is told to wait only 1 ms per 23 ms buffer, so a minute of game takes a few seconds.
//
// The game is WholeGame.h's: the title's fly-in, the menu, the take-off, the level panel, the
// Bible lifeline, four questions (right, wrong, timed out in the danger beat, right) and the game
// over. From the title to the game over the file must hold sound, on both channels alike
// (centred), and no sample at full scale (no clipping). New steps go into WholeGame.h.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <random>

#include "platform/audio/Audio.h"
#include "WholeGame.h"

namespace sound_testing {
namespace {

using namespace std::chrono_literals;
using platform::Duration;
using screens_testing::BankDir;
using testing_support::GameHarness;

// The harness, with the device's clock tied to the game's: the device is held while the game
// works, and let go to take its sound up to the game's time after each short step. So the two
// clocks never part by more than a step and a buffer, however slow the machine.
class DeviceClockGame {
 public:
  explicit DeviceClockGame(GameHarness& h) : h_(h), audio_(h.runtime().rt().audio()) {
    held_ = audio_.holdDevice(true);
    offset_ = platform::sinceStart(h_.runtime().loop().now()) - audio_.devicePosition().value_or(0ms);
  }
  ~DeviceClockGame() {
    if (held_) audio_.holdDevice(false);
  }
  DeviceClockGame(const DeviceClockGame&) = delete;
  DeviceClockGame& operator=(const DeviceClockGame&) = delete;

  bool holds() const { return held_; }

  // Moves on until `done` holds, for at most `limit` of game time.
  bool until(const std::function<bool()>& done, Duration limit) {
    auto& loop = h_.runtime().loop();
    const auto start = loop.now();
    while (!done()) {
      if (loop.now() - start > limit) return false;
      h_.advance(kStep);
      audio_.holdDevice(false);
      const bool took = audio_.waitForDevice(platform::sinceStart(loop.now()) - offset_, std::chrono::milliseconds(5000));
      audio_.holdDevice(true);
      if (!took) {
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
  static constexpr Duration kStep = 10ms;
  GameHarness& h_;
  platform::Audio& audio_;
  Duration offset_{0};
  bool held_ = false;
};

struct Levels {
  double rmsLeft = 0, rmsRight = 0;  // dBFS
  int peak = 0;
  long clipped = 0;                   // samples at full scale
  double soundingShare = 0;           // of 250 ms windows above -50 dBFS (louder channel)
  double seconds = 0;
};

// The disk driver writes the device's format: here signed 16-bit, two channels, 44.1 kHz.
// From frame `from` to frame `to` of the file.
Levels measure(const std::filesystem::path& file, std::size_t from, std::size_t to) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Levels l;
  const std::size_t frames = std::min(bytes.size() / 4, to);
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
  for (std::size_t f = from; f < frames; ++f) {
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
  const double n = double(frames - std::min(frames, from));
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

  BankDir bank(wholeGameBank(), 1);
  std::size_t gameStartFrame = 0, gameOverFrame = 0;
  {
    GameHarness::Options o;
    o.appDir = bank.dir();
    o.makeAudio = [](platform::Loop& loop) { return platform::makeMixerAudio(loop); };
    GameHarness h(o);
    auto& audio = h.runtime().rt().audio();
    if (!audio.devicePosition()) GTEST_SKIP() << "SDL has no disk audio driver here";
    DeviceClockGame clock(h);
    ASSERT_TRUE(clock.holds()) << "the mixer's device could not be held";
    WholeGame game(h, [&](const std::function<bool()>& done, Duration limit) { return clock.until(done, limit); });
    const auto frameNow = [&] { return static_cast<std::size_t>(audio.devicePosition()->count()) * 441 / 10; };

    game.start();
    gameStartFrame = frameNow();
    game.menuReady();
    game.play();
    game.levelPanel();
    game.chooseLevel();
    game.openBible();
    game.closeBible();
    game.answer(true);
    game.nextQuestion();
    game.answer(false);
    game.nextQuestion();
    game.runOutOfTime();
    game.nextQuestion();
    game.lastAnswer();
    gameOverFrame = frameNow();
    clock.wait(1000ms);
  }  // the mixer closes; the driver has written everything

  ASSERT_TRUE(std::filesystem::exists(file));
  const auto l = measure(file, gameStartFrame, gameOverFrame);
  std::filesystem::remove(file);
  std::cout << "disk audio, from the title to the game over: " << l.seconds << " s, RMS left " << l.rmsLeft << " dBFS, right "
            << l.rmsRight << " dBFS, peak " << l.peak << " of 32767, " << l.clipped << " samples at full scale, "
            << l.soundingShare * 100 << " % of quarter-seconds sounding\n";
  EXPECT_GT(l.seconds, 25) << "the device's time went with the game's";
  EXPECT_GT(l.soundingShare, 0.95) << "the in-game music plays all through the game";
  EXPECT_GT(l.rmsLeft, -40);
  EXPECT_GT(l.rmsRight, -40);
  EXPECT_LT(std::abs(l.rmsLeft - l.rmsRight), 1.5) << "centred: both speakers alike";
  EXPECT_EQ(l.clipped, 0);
  EXPECT_LT(l.peak, 32767);
}

}  // namespace
}  // namespace sound_testing
