// What each shipped symbol costs to rasterise once, at its design size, as the renderer does when
// it first shows (or after the window changes size). Slow art stalls the game's one thread:
// keep full-frame symbols near 40 ms and smaller ones well under that.
//
//   bench_art                                   every symbol under assets/art
//   bench_art --benchmark_filter=game/          one folder
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/SvgDocument.h"
#include "platform/system/Assets.h"

namespace {

void rasterise(benchmark::State& state, const std::string& artPath) {
  auto doc = platform::SvgDocument::load(artPath);
  if (!doc->ok()) {
    state.SkipWithError("cannot read the symbol");
    return;
  }
  const auto size = doc->size();
  const int w = std::max(1, static_cast<int>(size.width));
  const int h = std::max(1, static_cast<int>(size.height));
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    doc->render(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  state.counters["pixels"] = static_cast<double>(w) * h;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Assets::setAppDir(VI_SOURCE_ROOT);
  const auto root = platform::Assets::artDir();
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() == ".svg")
      files.push_back(std::filesystem::relative(entry.path(), root).generic_string());
  std::sort(files.begin(), files.end());
  for (const auto& file : files)
    benchmark::RegisterBenchmark(file.c_str(), rasterise, file)->Unit(benchmark::kMillisecond)->MinTime(0.05);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
