// What a frame of a lifeline effect costs: the effect clip playing over the game screen's art
// on a full 640x1136 stage, one timeline frame and one headless render per iteration, round and
// round its whole use (so Zibbo's parts, the bolt, the frost and the glow rasterise as they change
// size, as in play).
//
//   bench_effects                      every effect
//   bench_effects --benchmark_filter=Shock
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/display/Clip.h"
#include "platform/loop/Clock.h"
#include "platform/system/Assets.h"
#include "platform/system/Runtime.h"

namespace {

void playEffect(benchmark::State& state, const std::string& name, const std::string& from) {
  platform::Assets::setAppDir(VI_SOURCE_ROOT);
  platform::Runtime::Parts parts;
  parts.clock = std::make_unique<platform::VirtualClock>();
  parts.renderer = platform::makeHeadlessRenderer(640, 1136);
  parts.makeAudio = [](platform::Loop& l) { return platform::makeSilentAudio(l); };
  platform::Runtime rt(std::move(parts));
  auto* game = rt.stage().addChild(platform::Clip::create("GameView"));
  for (const char* hidden : {"ice", "lockdown", "ten_points", "twenty_points", "thirty_points"})
    if (auto* o = game->find(hidden)) o->setVisible(false);
  if (name.empty()) {  // the game screen alone, for comparison
    rt.renderFrame();
    for (auto _ : state) {
      rt.loop().advance(std::chrono::milliseconds(34));
      rt.renderFrame();
    }
    return;
  }
  auto* effect = rt.stage().addChild(platform::Clip::create(name));
  const int start = effect->frameOfLabel(from);
  effect->gotoAndPlay(start);
  rt.renderFrame();
  const auto frame = std::chrono::milliseconds(1000 / 30) + std::chrono::milliseconds(1);
  for (auto _ : state) {
    if (!effect->isPlaying() || effect->currentFrame() < start) effect->gotoAndPlay(start);
    rt.loop().advance(frame);
    rt.renderFrame();
  }
  state.counters["rasterised"] = static_cast<double>(rt.renderer().stats().rasterised);
}

void BM_GameScreenOnly(benchmark::State& s) { playEffect(s, "", ""); }
void BM_Shock(benchmark::State& s) { playEffect(s, "ShockLL", "play"); }
void BM_Freeze(benchmark::State& s) { playEffect(s, "FreezeLL", "play"); }
void BM_Call(benchmark::State& s) { playEffect(s, "CallZibboLL", "play"); }
void BM_Bible(benchmark::State& s) { playEffect(s, "BibleLL", "start"); }

BENCHMARK(BM_GameScreenOnly)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_Shock)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_Freeze)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_Call)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_Bible)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
