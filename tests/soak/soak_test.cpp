// Game after game in one process, played through taps as a player would play them: whatever a
// game leaves behind (heap, delays, timers, tweens, frame and tick listeners, display objects,
// textures) must not pile up from one game to the next.
//
// The suite plays a short run; VI_SOAK_GAMES=1000 build/tests/test_soak plays a long one and
// prints its figures.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/display/Container.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/script/TapCheck.h"
#include "platform/system/DebugLog.h"
#include "platform/audio/SilentAudio.h"
#include "screens/Panels.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "support/GameHarness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GameHarness;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPlainHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kPlainHeap = false;
#else
constexpr bool kPlainHeap = true;
#endif
#else
constexpr bool kPlainHeap = true;
#endif

int soakGames() {
  if (const char* v = std::getenv("VI_SOAK_GAMES")) {
    const int n = std::atoi(v);
    if (n > 0) return n;
  }
  return 20;
}

// What is alive between two games.
struct Counts {
  std::size_t heap = 0;  // bytes of heap in use (glibc's count; 0 under a sanitizer's allocator)
  std::size_t delays = 0, queuedDelays = 0, frameListeners = 0, tickListeners = 0;
  std::size_t tweens = 0, heldTweens = 0, displayObjects = 0, stageObjects = 0, textures = 0, textureBytes = 0;
  std::size_t runtimeListeners = 0;
  // What the records kept for tests and reports hold (each keeps its latest entries only).
  std::size_t recordEntries = 0, recordBytes = 0;
};

// The heap a string takes beside itself (glibc's chunk for it; none while it fits inside).
std::size_t outOfLine(const std::string& s) {
  return s.capacity() > 15 ? ((s.capacity() + 1 + 8 + 15) / 16) * 16 : 0;
}

template <typename T, typename Strings>
void addRecord(Counts& c, const std::vector<T>& v, Strings strings) {
  c.recordEntries += v.size();
  c.recordBytes += v.capacity() * sizeof(T);
  for (const auto& e : v) c.recordBytes += strings(e);
}

std::size_t countTree(const platform::DisplayObject& o) {
  std::size_t n = 1;
  if (auto* c = o.asContainer())
    for (const auto& child : c->children()) n += countTree(*child);
  return n;
}

Counts sample(GameHarness& h) {
  auto& rt = h.runtime().rt();
  Counts c;
  if (kPlainHeap) {
    malloc_trim(0);
    const auto m = mallinfo2();
    c.heap = m.uordblks + m.hblkhd;  // small chunks in use and the large ones mapped on their own
  }
  c.delays = rt.loop().pendingDelays();
  c.queuedDelays = rt.loop().queuedDelays();
  c.frameListeners = rt.loop().frameListeners();
  c.tickListeners = rt.loop().tickListeners();
  c.tweens = rt.tweens().activeCount();
  c.heldTweens = rt.tweens().heldCount();
  c.displayObjects = platform::DisplayObject::liveCount();
  c.stageObjects = countTree(rt.stage());
  c.textures = rt.renderer().stats().cachedTextures;
  c.textureBytes = rt.renderer().stats().cachedBytes;
  const auto& tracking = vz::Tracking::getInstance();
  addRecord(c, tracking.reportedScenes(), outOfLine);
  addRecord(c, tracking.trackedEvents(),
            [](const vz::Tracking::Event& e) { return outOfLine(e.category) + outOfLine(e.action) + outOfLine(e.label); });
  addRecord(c, vz::SoundControl::getInstance().requests(), outOfLine);
  addRecord(c, vz::Panels::getInstance().closedPanels(), outOfLine);
  if (auto* silent = dynamic_cast<platform::SilentAudio*>(&rt.audio()))
    addRecord(c, silent->played(), [](const platform::SilentAudio::Played& p) { return outOfLine(p.name); });
  c.runtimeListeners = rt.activated.size() + rt.deactivated.size() + rt.keyPressed.size() + rt.stage().resized.size() +
                       rt.stage().frame.size();
  return c;
}

// Plays games one after another through the stage's hit testing: whatever a finger could tap
// next, in the order a player meets it; answers are picked at random, and now and then the help,
// information and Bible cards are opened and the shop is visited between games.
class Player {
 public:
  explicit Player(GameHarness& h) : h_(h), rng_(20270104) {}

  std::size_t answers() const { return answers_; }
  bool can(const std::string& path) { return platform::checkTap(h_.stage(), path).ok(); }
  bool tapIfPossible(const std::string& path) { return can(path) && h_.tap(path); }

  // From a game's start to its end screen, settled.
  bool playToTheEnd() {
    for (int step = 0; step < 4000; ++step) {  // 4000 steps of 100 ms: far more than a game takes
      advance(100ms);
      if (can("endView/playAgainBtn")) {
        advance(8s);  // the count-ups and their sounds are over
        if (can("endView/playAgainBtn")) return true;
      }
      // A lifeline unlocked at the end of a game: later, or now and then to the shop.
      if (can("notificationView/goToShopBTN") && std::uniform_int_distribution<int>(0, 3)(rng_) == 0 &&
          tapIfPossible("notificationView/goToShopBTN"))
        continue;
      if (tapIfPossible("notificationView/okBTN") || tapIfPossible("notificationView/laterBTN") ||
          tapIfPossible("notificationView/cancelBTN") || tapIfPossible("onBoardingView/close_btn") ||
          tapIfPossible("modalView/close_pop_btn") || tapIfPossible("helpPanel/close_btn") ||
          tapIfPossible("infoPanel/close_btn") || tapIfPossible("pausePanel/pause_btn") ||
          tapIfPossible("levelPanel/" + level() + "_btn") || tapIfPossible("levelPanel/easy_btn") ||
          tapIfPossible("shopView/play_btn/BTN") || tapIfPossible("menuView/play_btn"))
        continue;
      if (!can("gameView/answer_1_mov")) continue;
      const int roll = std::uniform_int_distribution<int>(0, 19)(rng_);
      if (roll == 0 && tapIfPossible("gameView/help_btn")) continue;
      if (roll == 1 && tapIfPossible("gameView/info_btn")) continue;
      if (roll == 2 && tapIfPossible("gameView/bible_btn_mov")) continue;
      const int slot = std::uniform_int_distribution<int>(1, 4)(rng_);
      if (tapIfPossible("gameView/answer_" + std::to_string(slot) + "_mov") || tapIfPossible("gameView/answer_1_mov"))
        ++answers_;
    }
    return false;
  }

  // From the settled end screen to the next game: Play again, or the shop and its Play.
  bool playAgain(int game) {
    if (game % 4 == 3) {
      if (!h_.tap("endView/shopBtn")) return false;
      for (int step = 0; step < 50 && !can("shopView/play_btn/BTN"); ++step) advance(100ms);
      return h_.tap("shopView/play_btn/BTN");
    }
    return h_.tap("endView/playAgainBtn");
  }

 private:
  // Moves time on as the game's loop would, drawing what changed on each step.
  void advance(platform::Duration d) {
    h_.advance(d);
    h_.runtime().rt().renderFrame();
  }
  std::string level() {
    static const char* kLevels[] = {"easy", "med", "hard"};
    return kLevels[std::uniform_int_distribution<int>(0, 2)(rng_)];
  }
  GameHarness& h_;
  std::mt19937 rng_;
  std::size_t answers_ = 0;
};

// The heap apart from what is accounted for elsewhere: the texture cache (bounded by the
// renderer) and the records (each keeps its latest entries).
long long rest(const Counts& c) {
  return static_cast<long long>(c.heap) - static_cast<long long>(c.textureBytes) - static_cast<long long>(c.recordBytes);
}

void print(int game, const Counts& c) {
  std::cout << "game " << std::setw(4) << game << ": heap " << c.heap << " B (" << rest(c)
            << " B beside textures and records), delays " << c.delays << " (" << c.queuedDelays
            << " queued), frame/tick listeners " << c.frameListeners << "/" << c.tickListeners << ", tweens " << c.tweens
            << " (" << c.heldTweens << " held), display objects " << c.displayObjects << " (" << c.stageObjects
            << " on the stage), textures " << c.textures << " (" << c.textureBytes << " B), record entries "
            << c.recordEntries << ", runtime listeners " << c.runtimeListeners << "\n";
}

void writeCsv(const char* file, const std::vector<Counts>& after) {
  std::ofstream out(file);
  out << "game,heap,heap_beside,texture_bytes,textures,record_entries,record_bytes,delays,queued_delays,"
         "frame_listeners,tick_listeners,tweens,held_tweens,display_objects,stage_objects,runtime_listeners\n";
  for (std::size_t i = 0; i < after.size(); ++i) {
    const auto& c = after[i];
    out << i << ',' << c.heap << ',' << rest(c) << ',' << c.textureBytes << ',' << c.textures << ','
        << c.recordEntries << ',' << c.recordBytes << ',' << c.delays << ',' << c.queuedDelays << ','
        << c.frameListeners << ',' << c.tickListeners << ',' << c.tweens << ',' << c.heldTweens << ','
        << c.displayObjects << ',' << c.stageObjects << ',' << c.runtimeListeners << '\n';
  }
}

TEST(Soak, GameAfterGameLeavesNothingBehind) {
  const int games = soakGames();
  ASSERT_GE(games, 8) << "too short a run to tell growth from the first games' caches";
  GameHarness h;
  // The harness keeps every trace line for the tests that read them; a long run would grow it.
  std::size_t traceLines = 0;
  platform::DebugLog::setListener([&](const std::string&) { ++traceLines; });
  h.startAtMainMenu();
  Player p(h);
  ASSERT_TRUE(p.tapIfPossible("menuView/play_btn"));

  std::vector<Counts> after;
  for (int g = 0; g < games; ++g) {
    ASSERT_TRUE(p.playToTheEnd()) << "game " << g << " never reached its end screen";
    after.push_back(sample(h));
    if (games <= 50 || g % 50 == 0 || g == games - 1) print(g, after.back());
    ASSERT_TRUE(p.playAgain(g)) << "game " << g << ": no way from the end screen to the next game";
  }
  platform::DebugLog::setListener(nullptr);
  if (const char* csv = std::getenv("VI_SOAK_CSV")) writeCsv(csv, after);
  EXPECT_GE(p.answers(), static_cast<std::size_t>(games) * 4) << "every game ends after four answers at the least";

  // The first games fill caches (rasterised art, the sounds' lengths); from the warm-up on, no
  // count goes above its highest in the games just after the warm-up.
  const std::size_t warm = static_cast<std::size_t>(std::max(4, games / 10));
  const std::size_t base = warm * 2;
  auto highest = [&](auto field) {
    std::size_t m = 0;
    for (std::size_t i = warm; i < base; ++i) m = std::max(m, after[i].*field);
    return m;
  };
  struct Field {
    const char* name;
    std::size_t Counts::*field;
  };
  for (const Field& f : {Field{"pending delays", &Counts::delays}, Field{"queued delays", &Counts::queuedDelays},
                         Field{"frame listeners", &Counts::frameListeners},
                         Field{"tick listeners", &Counts::tickListeners}, Field{"tweens", &Counts::tweens},
                         Field{"held tweens", &Counts::heldTweens}, Field{"display objects", &Counts::displayObjects},
                         Field{"objects on the stage", &Counts::stageObjects},
                         Field{"runtime listeners", &Counts::runtimeListeners}}) {
    const std::size_t limit = highest(f.field);
    for (std::size_t i = base; i < after.size(); ++i)
      EXPECT_LE(after[i].*f.field, limit) << f.name << " grew by game " << i;
  }
  // The texture cache swings with the words on screen, within what the renderer lets it keep;
  // the records keep their latest entries (at most 2 x 5000 each, five of them).
  const std::size_t textures = highest(&Counts::textures);
  for (std::size_t i = base; i < after.size(); ++i) {
    EXPECT_LE(after[i].textures, textures + textures / 2) << "textures grew by game " << i;
    EXPECT_LE(after[i].recordEntries, 5u * 2 * 5000) << "a record grew past what it keeps by game " << i;
  }

  // The rest of the heap: no steady growth. At the end it is within 1 MB of its highest after
  // the warm-up (caches inside the libraries swing within that).
  if (kPlainHeap) {
    long long high = 0;
    for (std::size_t i = warm; i < base; ++i) high = std::max(high, rest(after[i]));
    EXPECT_LE(rest(after.back()), high + (1 << 20))
        << "the heap grew from " << rest(after[base]) << " to " << rest(after.back()) << " bytes over "
        << (after.size() - base) << " games";
    const double perGame = static_cast<double>(rest(after.back()) - rest(after[base])) /
                           static_cast<double>(after.size() - 1 - base);
    std::cout << "heap beside textures and records after the warm-up: " << rest(after[base]) << " B, at the end "
              << rest(after.back()) << " B (" << std::fixed << std::setprecision(0) << perGame << " B a game over "
              << (after.size() - 1 - base) << " games); " << p.answers() << " answers, " << traceLines
              << " trace lines\n";
  }
}

}  // namespace
