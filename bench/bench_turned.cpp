// A turned copy, as the lifelines' effects draw them at 1080x1920 (the freeze's burst, 543x543,
// drawn turned over the board): pixman's general path against the game's own loop, on the same
// pictures in the same run. Each figure is per frame; ns a pixel of the copy's box is reported.
//
//   bench_turned
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/render/TurnedCopy.h"

using namespace platform;

namespace {

constexpr int kW = 1080, kH = 1920, kArt = 543;

// Art like the effects': a soft round burst, clear in its corners, premultiplied.
std::vector<std::uint32_t> burst() {
  std::vector<std::uint32_t> px(std::size_t(kArt) * kArt);
  const double c = kArt / 2.0;
  for (int y = 0; y < kArt; ++y)
    for (int x = 0; x < kArt; ++x) {
      const double r = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
      const std::uint32_t a = r >= 1 ? 0 : std::uint32_t(255 * (1 - r * r));
      px[std::size_t(y) * kArt + std::size_t(x)] = a << 24 | (a * 220 / 255) << 16 | (a * 240 / 255) << 8 | a;
    }
  return px;
}

struct Setup {
  std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(std::size_t(kW) * kH, 0xFF203060u);
  std::vector<std::uint32_t> art = burst();
  BackMap back;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  explicit Setup(double degrees) {
    const double r = degrees * M_PI / 180, cs = std::cos(r), sn = std::sin(r), cx = 540, cy = 900;
    back = {cs, -sn, sn, cs, kArt / 2.0 - (cs * cx + sn * cy), kArt / 2.0 - (-sn * cx + cs * cy)};
    const double half = kArt / 2.0 * (std::abs(cs) + std::abs(sn));
    x0 = int(cx - half), x1 = int(std::ceil(cx + half)), y0 = int(cy - half), y1 = int(std::ceil(cy + half));
  }
  double boxPixels() const { return double(x1 - x0) * (y1 - y0); }
};

void BM_TurnedPixman(benchmark::State& state) {
  Setup s(double(state.range(0)));
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, s.frame.data(), kW * 4);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kArt, kArt, s.art.data(), kArt * 4);
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_f_transform f{};
  f.m[0][0] = s.back.a, f.m[0][1] = s.back.c, f.m[0][2] = s.back.tx;
  f.m[1][0] = s.back.b, f.m[1][1] = s.back.d, f.m[1][2] = s.back.ty;
  f.m[2][2] = 1;
  pixman_transform_t t;
  pixman_transform_from_pixman_f_transform(&t, &f);
  pixman_image_set_transform(src, &t);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, s.x0, s.y0, 0, 0, s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
    benchmark::DoNotOptimize(s.frame.data());
  }
  state.counters["ns_per_px"] = benchmark::Counter(s.boxPixels() * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  pixman_image_unref(src);
  pixman_image_unref(dst);
}
BENCHMARK(BM_TurnedPixman)->Arg(10)->Arg(45)->Unit(benchmark::kMillisecond);

void BM_TurnedOwn(benchmark::State& state) {
  Setup s(double(state.range(0)));
  for (auto _ : state) {
    drawTurned({s.art.data(), kArt, kArt, kArt}, {s.frame.data(), kW, kH, kW}, s.x0, s.y0, s.x1, s.y1, s.back, 255);
    benchmark::DoNotOptimize(s.frame.data());
  }
  state.counters["ns_per_px"] = benchmark::Counter(s.boxPixels() * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TurnedOwn)->Arg(10)->Arg(45)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
