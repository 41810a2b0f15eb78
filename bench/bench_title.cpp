// What a frame of the title costs while Zibbo moves: the whole game on the headless renderer,
// the virtual clock stepped one timeline frame at a time, and only the drawing timed. Three
// moments: the fly-in (his parts turning and scaling every frame), an idle movement over the
// waiting menu, and the take-off. The raster caches are warm after the first pass, as in play.
//
//   bench_title
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/App.h"
#include "platform/display/Clip.h"
#include "platform/render/Renderer.h"
#include "screens/MenuView.h"
#include "screens/ZibboIntroView.h"
#include "support/GameHarness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GameHarness;

struct Title {
  GameHarness h;
  Title() {
    h.startAtMainMenu();
    h.app().zibboIntroView->setPicker([](int, int) { return 0; });
  }
  platform::Clip& zibbo() { return *dynamic_cast<platform::Clip*>(h.app().zibboIntroView->childAt(0)); }
};

// Plays Zibbo's timeline over [from, to] in a loop and times the frames drawn.
void timeFrames(benchmark::State& state, const char* from, int to) {
  Title t;
  auto& rt = t.h.runtime().rt();
  t.zibbo().gotoAndPlay(from);
  for (auto _ : state) {
    state.PauseTiming();
    t.h.advance(33ms);
    if (t.zibbo().currentFrame() >= to || !t.zibbo().isPlaying()) t.zibbo().gotoAndPlay(from);
    state.ResumeTiming();
    rt.renderFrame();
  }
  state.counters["draw_calls"] = static_cast<double>(rt.renderer().stats().drawCalls);
}

void BM_TitleFlyInFrame(benchmark::State& state) { timeFrames(state, "start", 184); }
void BM_TitleTapFootFrame(benchmark::State& state) { timeFrames(state, "tapFoot", 234); }
void BM_TitleTakeOffFrame(benchmark::State& state) { timeFrames(state, "takeOff", 381); }

BENCHMARK(BM_TitleFlyInFrame)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_TitleTapFootFrame)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_TitleTakeOffFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
