// What the shop, the end screen and the notification panels cost to draw: rasterising each
// screen from cold caches (what its first showing would cost if it were not made ready behind
// the loader), and a frame of the shop after an add press with warm caches, as in play.
//
//   bench_shop
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/App.h"
#include "platform/render/Renderer.h"
#include "profile/Player.h"
#include "screens/EndView.h"
#include "screens/NotificationView.h"
#include "screens/ShopView.h"
#include "support/GameHarness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GameHarness;

enum class Screen { Shop, End, Notifications };

// A fresh game for each run, placed on the stage but not yet loaded, so nothing is rasterised.
void prepareCold(benchmark::State& state, Screen which) {
  for (auto _ : state) {
    state.PauseTiming();
    auto h = std::make_unique<GameHarness>();
    h->start();
    auto& app = h->app();
    platform::DisplayObject* screen = which == Screen::Shop  ? static_cast<platform::DisplayObject*>(app.shopView)
                                      : which == Screen::End ? static_cast<platform::DisplayObject*>(app.endView)
                                                             : static_cast<platform::DisplayObject*>(app.notificationView);
    auto& renderer = h->runtime().rt().renderer();
    const auto before = renderer.stats().rasterised;
    state.ResumeTiming();
    renderer.prepare(*screen);
    state.PauseTiming();
    state.counters["rasters"] = static_cast<double>(renderer.stats().rasterised - before);
    h.reset();
    state.ResumeTiming();
  }
}

void BM_PrepareShopCold(benchmark::State& state) { prepareCold(state, Screen::Shop); }
void BM_PrepareEndScreenCold(benchmark::State& state) { prepareCold(state, Screen::End); }
void BM_PrepareNotificationPanelsCold(benchmark::State& state) { prepareCold(state, Screen::Notifications); }

// An add press and the frame drawn after it: a selector's count, the gem tally, the tray and the
// selectors that turn "off" change.
void BM_ShopFrameAfterAnAdd(benchmark::State& state) {
  GameHarness h;
  h.startAtMainMenu();
  auto& rt = h.runtime().rt();
  vz::Player::getInstance().getUserObj()["credits"] = 1000000;
  h.tap("menuView/shop_btn");
  h.advance(100ms);
  rt.renderFrame();
  for (auto _ : state) {
    state.PauseTiming();
    h.tap("shopView/shock_easy/add_btn");
    state.ResumeTiming();
    rt.renderFrame();
  }
}

BENCHMARK(BM_PrepareShopCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrepareEndScreenCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrepareNotificationPanelsCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ShopFrameAfterAnAdd)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
