// What a frame of the game costs to draw: a full 640x1136 stage of about sixty textured objects
// (a background, symbols at mixed scales, some turned, some tinted, some fading, and a few text
// fields), with the raster caches warm, as in play.
//
//   bench_render                                   the headless renderer
//   xvfb-run -a bench_render --benchmark_filter=Window   a real window (vsync off) under Xvfb
//
// The art is generated into a temporary folder: shapes like the game's (gradients, rounded
// outlines, a soft shadow), so the numbers do not depend on which art is checked in.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/display/Container.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/Symbol.h"
#include "platform/display/TextField.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Loop.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlWindow.h"
#include "platform/system/Assets.h"

using namespace platform;

namespace {

// The raw strings need the svg delimiter: the art contains a closing bracket followed by a quote,
// as in fill="url(#sky)", which would end a plain raw string early.
const char* kBackground = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="1136" viewBox="0 0 640 1136">
<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1B2A6B"/><stop offset="1" stop-color="#3A5BC7"/></linearGradient></defs>
<rect width="640" height="1136" fill="url(#sky)"/>
<g fill="#FFFFFF" opacity="0.6"><circle cx="80" cy="90" r="2"/><circle cx="400" cy="160" r="1.5"/><circle cx="560" cy="60" r="2.5"/><circle cx="200" cy="300" r="1.5"/></g>
<path d="M0 960 C160 900 320 1000 640 930 L640 1136 L0 1136 Z" fill="#2B47A8" opacity="0.7"/>
</svg>)svg";

// The filter region is widened by 30% on each side so that the blurred shadow is not cut off. On
// the 78-high shape that leaves 23.4 units above and below, where a blur of deviation 5 fades out
// over about 15; the SVG default of 10% would leave only 7.8.
const char* kButton = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="560" height="104" viewBox="0 0 560 104">
<defs><filter id="soft" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="5"/></filter>
<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFFFF"/><stop offset="1" stop-color="#F1F4FF"/></linearGradient></defs>
<g transform="translate(0,6)" opacity="0.25" filter="url(#soft)" fill="#2B2340"><rect x="8" y="9" width="544" height="78" rx="39"/></g>
<rect x="8" y="9" width="544" height="78" rx="39" fill="#9FB3FF"/>
<rect x="8" y="4" width="544" height="78" rx="39" fill="url(#face)" stroke="#9FB3FF" stroke-width="3"/>
</svg>)svg";

const char* kGem = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<polygon points="32,4 60,24 32,60 4,24" fill="#2EC4B6" stroke="#A8F0E8" stroke-width="2"/>
<polygon points="32,4 44,24 32,60 20,24" fill="#A8F0E8" opacity="0.5"/>
</svg>)svg";

const char* kHeart = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="44" viewBox="0 0 48 44">
<path d="M24 42 C8 30 2 22 2 13 C2 6 8 2 13 2 C18 2 22 5 24 9 C26 5 30 2 35 2 C40 2 46 6 46 13 C46 22 40 30 24 42 Z" fill="#E5484D" stroke="#B3262B" stroke-width="2"/>
</svg>)svg";

const char* kCard = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="600" height="280" viewBox="0 0 600 280">
<rect x="4" y="4" width="592" height="272" rx="24" fill="#FFF6E0" stroke="#E8D3A2" stroke-width="4"/>
<rect x="20" y="20" width="560" height="240" rx="16" fill="none" stroke="#E8D3A2" stroke-dasharray="6 6"/>
</svg>)svg";

// Writes the five symbols under assets/art/bench and returns the folder above assets, which is
// what setAppDir takes. Scene then names them relative to the art folder, as in "bench/bg.svg". It
// runs for each Scene and overwrites the files of the run before.
std::filesystem::path makeArt() {
  const auto dir = std::filesystem::temp_directory_path() / "vezur-bench-render";
  const auto art = dir / "assets" / "art" / "bench";
  std::filesystem::create_directories(art);
  const std::pair<const char*, const char*> files[] = {
      {"bg.svg", kBackground}, {"button.svg", kButton}, {"gem.svg", kGem}, {"heart.svg", kHeart}, {"card.svg", kCard}};
  // Each stream is a temporary, closed at the end of its statement, so the file is complete before
  // anything reads it.
  for (auto& [name, svg] : files) std::ofstream(art / name) << svg;
  return dir;
}

// The scene, and the few things that move in it from frame to frame.
struct Scene {
  // The order of these members matters: the loop is built on the clock and the stage on the loop,
  // and they are destroyed in reverse.
  VirtualClock clock;
  Loop loop{clock};
  Stage stage{loop, 640, 1136};
  // Plain pointers into the stage, which is given ownership of the objects; they hold good while
  // the stage keeps its children.
  std::vector<DisplayObject*> movers, turners;
  std::vector<TextField*> texts;

  Scene() {
    // Must come before the first symbol, since the names below are relative to this folder.
    Assets::setAppDir(makeArt());
    // The fixed seed gives the same scene on each run with the same standard library, so timings
    // can be compared. One more or one fewer draw from rng shifts every value after it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(0, 600), uy(0, 1100), us(0.5, 1.6), ua(0.4, 1.0);
    stage.addChild(std::make_unique<Symbol>("bench/bg.svg"));
    auto* card = stage.addChild(std::make_unique<Symbol>("bench/card.svg"));
    card->setPosition(20, 120);
    for (int i = 0; i < 4; ++i) {
      auto* b = stage.addChild(std::make_unique<Symbol>("bench/button.svg"));
      b->setPosition(40, 560 + i * 120);
      // The last button uses the same art as the other three but tinted, so one file appears in
      // two colours.
      if (i == 3) b->setTint(Color::fromHex(0x3FBF6A));
    }
    const Color tints[] = {Color::fromHex(0x81CF6B), Color::fromHex(0xFFCC32), Color::fromHex(0x44C8FB)};
    const char* small[] = {"bench/gem.svg", "bench/heart.svg"};
    for (int i = 0; i < 44; ++i) {
      auto* s = stage.addChild(std::make_unique<Symbol>(small[i % 2]));
      s->setPosition(ux(rng), uy(rng));
      // Rounds to eighths: 0.83 * 8 = 6.64 becomes 7, giving 0.875. The range 0.5 to 1.6 yields
      // ten sizes at most, 0.5 to 1.625.
      s->setScale(std::round(us(rng) * 8) / 8);  // a handful of distinct sizes, as in the game
      s->setPivot({24, 22});
      // Every third symbol takes the next tint in turn: i = 0, 3, 6 pick tints 0, 1, 2, and i = 9
      // starts again at 0.
      if (i % 3 == 0) s->setTint(tints[i % 3 == 0 ? (i / 3) % 3 : 0]);
      if (i % 4 == 0) s->setAlpha(ua(rng));
      if (i % 5 == 0) turners.push_back(s);
      // Even i are the gems, so only gems move. Those at multiples of ten are in both lists and
      // turn as well.
      if (i % 2 == 0) movers.push_back(s);
    }
    for (int i = 0; i < 3; ++i) {
      auto* r = stage.addChild(std::make_unique<Shape>(640, 4, Color::fromHex(0xFFC23D)));
      r->setPosition(0, 100 + i * 400);
      r->setAlpha(0.5);
    }
    TextStyle q;
    q.size = 36;
    q.minSize = 26;
    q.shrink = true;
    q.align = TextAlign::Center;
    q.valign = TextVAlign::Middle;
    auto question = std::make_unique<TextField>(540, 220, q);
    question->setHtmlText("Which prophet was taken up to heaven in a <b>whirlwind</b>, leaving his mantle to Elisha?");
    question->setPosition(50, 150);
    texts.push_back(stage.addChild(std::move(question)));
    const char* answers[] = {"Elijah", "Enoch", "Moses", "Samuel"};
    for (int i = 0; i < 4; ++i) {
      // Copies the question's style, so answers are also centred and may shrink to 26, but start
      // from 30.
      TextStyle a = q;
      a.size = 30;
      auto t = std::make_unique<TextField>(500, 78, a);
      t->setText(answers[i]);
      // Four units below the top of button i, where its face begins, and as tall as that face
      // (78).
      t->setPosition(70, 564 + i * 120);
      texts.push_back(stage.addChild(std::move(t)));
    }
    TextStyle score;
    score.size = 34;
    score.color = Color::fromHex(0xFFC23D);
    auto s = std::make_unique<TextField>(200, 50, score);
    s->setText("12 340");
    s->setPosition(420, 40);
    // The score has to stay last: the counting benchmark changes it through texts.back().
    texts.push_back(stage.addChild(std::move(s)));
  }

  // What a frame of play changes: positions, turns and fades, none of which re-rasterises.
  void step(int frame) {
    const double t = frame * 0.05;
    // Adds to the current y, with each object one radian ahead of the one before. At 0.05 radians
    // a frame the steps of up to 0.7 cancel out over a cycle, so an object stays within about 28
    // units of where it began.
    for (std::size_t i = 0; i < movers.size(); ++i) movers[i]->setY(movers[i]->y() + std::sin(t + double(i)) * 0.7);
    // Wraps at a full turn: 358.5 + 1.5 gives 0, so the angle repeats after 240 frames.
    for (auto* o : turners) o->setRotation(std::fmod(o->rotation() + 1.5, 360));
  }
};

// Call it after the timing loop. The raster count is a running total, so the caller passes the
// value it had after warming up; the difference is divided by the iterations, so 600 rasters over
// 300 frames show as 2. The other figures are reported as they stand after the last frame.
void report(benchmark::State& state, Renderer& r, std::uint64_t rasterisedBefore) {
  const auto s = r.stats();
  state.counters["objects"] = 60;
  state.counters["draws/frame"] = double(s.drawCalls);
  state.counters["textures"] = double(s.cachedTextures);
  state.counters["cacheMB"] = double(s.cachedBytes) / (1 << 20);
  state.counters["rasters/frame"] =
      benchmark::Counter(double(s.rasterised - rasterisedBefore), benchmark::Counter::kAvgIterations);
}

void BM_HeadlessFrame(benchmark::State& state) {
  Scene scene;
  auto r = makeHeadlessRenderer(640, 1136);
  r->render(scene.stage);  // warm the caches
  r->render(scene.stage);
  // Taken after the warming renders, so that their rasters are left out of the average.
  const auto before = r->stats().rasterised;
  int frame = 0;
  for (auto _ : state) {
    scene.step(++frame);
    r->render(scene.stage);
  }
  report(state, *r, before);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMillisecond);

// A whole screen fading (a screen coming in over another): every pixel is drawn again each
// frame. Arguments: 0 SDL's software renderer, 1 pixman; the output's width (the scene is
// scaled to fill it, 640x1136 or 1080x1920).
void BM_WholeFrameFade(benchmark::State& state) {
  Scene scene;
  const int w = int(state.range(1)), h = w * 1136 / 640;
  scene.stage.setScale(w / 640.0);
  auto r = makeHeadlessRenderer(w, h, state.range(0) ? Compositing::Pixman : Compositing::Sdl);
  for (int i = 0; i < 8 && r->render(scene.stage); ++i) {
  }
  int frame = 0;
  for (auto _ : state) {
    scene.stage.setAlpha(0.5 + 0.45 * std::sin(++frame * 0.1));
    r->render(scene.stage);
  }
  state.counters["full"] = r->stats().fullFrame ? 1 : 0;
  state.SetLabel(state.range(0) ? "pixman" : "SDL");
}
BENCHMARK(BM_WholeFrameFade)->Args({0, 640})->Args({1, 640})->Args({0, 1080})->Args({1, 1080})->Unit(benchmark::kMillisecond);

// The same, with the score text changing every frame (a counter running up).
void BM_HeadlessFrameWithCountingScore(benchmark::State& state) {
  Scene scene;
  auto r = makeHeadlessRenderer(640, 1136);
  r->render(scene.stage);
  const auto before = r->stats().rasterised;
  int frame = 0;
  for (auto _ : state) {
    scene.step(++frame);
    // The number differs on every frame, starting at 10001, so the text drawn for the previous
    // frame never fits the next.
    scene.texts.back()->setText(std::to_string(10000 + frame));
    r->render(scene.stage);
  }
  report(state, *r, before);
}
BENCHMARK(BM_HeadlessFrameWithCountingScore)->Unit(benchmark::kMillisecond);

// The first frame of a screen: every symbol and text rasterised from nothing.
void BM_HeadlessColdFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    state.PauseTiming();
    // A new renderer for each iteration starts without the textures of the last one; the scene
    // itself is kept. Building it is not timed.
    auto r = makeHeadlessRenderer(640, 1136);
    state.ResumeTiming();
    r->render(scene.stage);
    state.PauseTiming();
    // Destroyed here while the clock is paused; left to the end of the scope, its teardown would
    // be timed.
    r.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeadlessColdFrame)->Unit(benchmark::kMillisecond);

void BM_WindowFrame(benchmark::State& state) {
  // Has to be set before the renderer is created, which is when SDL reads it.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // measure the drawing, not the display's refresh
  Scene scene;
  std::unique_ptr<Renderer> r;
  try {
    r = makeWindowRenderer(WindowOptions{});
  } catch (const std::exception& e) {
    // Without a usable display the benchmark is reported as skipped and the others still run.
    state.SkipWithError(e.what());
    return;
  }
  r->render(scene.stage);
  r->render(scene.stage);
  const auto before = r->stats().rasterised;
  int frame = 0;
  for (auto _ : state) {
    // Inside the timed loop, so collecting window events counts towards the frame.
    SDL_PumpEvents();
    scene.step(++frame);
    r->render(scene.stage);
  }
  report(state, *r, before);
  SDL_RendererInfo info{};
  // Labels the result with the SDL driver in use, since times from a software and a hardware
  // driver are not comparable. If the query fails the label is left out.
  if (SDL_GetRendererInfo(SDL_GetRenderer(sdlWindowOf(*r)), &info) == 0) state.SetLabel(info.name);
  state.counters["outW"] = r->outputSize().width;
  state.counters["outH"] = r->outputSize().height;
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
