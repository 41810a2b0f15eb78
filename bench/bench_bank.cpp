// The question bank's reader against the fastest JSON reader Debian ships (simdjson), on the
// same files in the same run: the shipped bank and banks of 1,500, 15,000 and 150,000 records
// made from it at run time in a temporary folder. After the runs it prints, for each size, the
// reader's time over simdjson's (the limit is 3) and the time per record (flat when it grows
// linearly).
//   bench_bank [--benchmark_repetitions=N ...]
#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "content/Bank.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Banks {
  fs::path dir;
  std::map<int, std::string> text;  // records (0: the shipped bank) -> file bytes
  std::map<int, simdjson::padded_string> padded;
  Banks() {
    dir = fs::temp_directory_path() / ("vz-bench-bank-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string shipped = readAll(fs::path(VI_SOURCE_ROOT) / "data" / "questions.txt");
    const auto records = nlohmann::json::parse(shipped)["question"];
    text[0] = shipped;
    for (int n : {1500, 15000, 150000}) {
      nlohmann::json bank = {{"question", nlohmann::json::array()}};
      for (int i = 0; i < n; ++i) {
        auto r = records[static_cast<std::size_t>(i) % records.size()];
        r["id"] = std::to_string(i + 1);
        bank["question"].push_back(std::move(r));
      }
      const fs::path file = dir / ("questions-" + std::to_string(n) + ".txt");
      std::ofstream(file, std::ios::binary) << bank.dump(2);  // laid out as the shipped file is
      text[n] = readAll(file);
    }
    for (auto& [n, t] : text) padded.emplace(n, simdjson::padded_string(t));
  }
  ~Banks() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Banks& banks() {
  static Banks b;
  return b;
}

void setCounters(benchmark::State& state, int n) {
  const auto& t = banks().text.at(n);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
  state.counters["records"] = static_cast<double>(n ? n : 3040);
}

// The game's reader: typed records, every text checked and decoded. It takes the file's bytes
// over, so each pass gets a fresh copy (made while the clock is stopped).
void BM_BankReader(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string& t = banks().text.at(n);
  std::size_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = t;
    state.ResumeTiming();
    vz::Bank bank = vz::Bank::parse(std::move(copy));
    records = bank.size();
    benchmark::DoNotOptimize(bank.records().data());
    state.PauseTiming();
    { vz::Bank gone = std::move(bank); }  // freed off the clock, as the copy was made
    state.ResumeTiming();
  }
  if (records == 0) state.SkipWithError("no records");
  setCounters(state, n);
}

// simdjson's DOM reader: the whole document checked and laid out on its tape, texts decoded.
void BM_SimdjsonDom(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto& p = banks().padded.at(n);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element doc;
    if (parser.parse(p).get(doc)) state.SkipWithError("simdjson refused the bank");
    benchmark::DoNotOptimize(doc);
  }
  setCounters(state, n);
}

// simdjson's on-demand reader, asked for every text of every record (what the game keeps).
void BM_SimdjsonOnDemand(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto& p = banks().padded.at(n);
  simdjson::ondemand::parser parser;
  for (auto _ : state) {
    std::size_t bytes = 0;
    auto doc = parser.iterate(p);
    for (auto rec : doc["question"].get_array()) {
      for (auto field : rec.get_object()) {
        std::string_view v;
        if (field.value().get_string().get(v)) state.SkipWithError("not a text");
        bytes += v.size();
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
  setCounters(state, n);
}

// What the game did before: a whole nlohmann tree (the shipped bank only).
void BM_NlohmannTree(benchmark::State& state) {
  const auto& t = banks().text.at(0);
  for (auto _ : state) {
    auto tree = nlohmann::json::parse(t);
    benchmark::DoNotOptimize(tree);
  }
  setCounters(state, 0);
}

BENCHMARK(BM_BankReader)->Arg(0)->Arg(1500)->Arg(15000)->Arg(150000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDom)->Arg(0)->Arg(1500)->Arg(15000)->Arg(150000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonOnDemand)->Arg(0)->Arg(1500)->Arg(15000)->Arg(150000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannTree)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration so that the ratios can be printed at the end.
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, std::map<int, double>> ms;  // benchmark -> size -> ms (median when repeated)
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      const std::string name = r.run_name.function_name;
      const std::string args = r.run_name.args;
      const int n = args.empty() ? 0 : std::stoi(args);
      ms[name][n] = r.GetAdjustedRealTime();  // in the run's unit: milliseconds, for every run here
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  banks();  // the files are made before the clock starts
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  auto& m = collector.ms;
  std::printf("\n%-9s %9s %12s %12s %12s %8s %14s\n", "records", "file MB", "reader ms", "simdjson ms", "(on-demand)",
              "ratio", "reader ns/rec");
  for (int n : {0, 1500, 15000, 150000}) {
    if (!m["BM_BankReader"].count(n) || !m["BM_SimdjsonDom"].count(n)) continue;
    const double ours = m["BM_BankReader"][n];
    const double dom = m["BM_SimdjsonDom"][n];
    const double od = m["BM_SimdjsonOnDemand"].count(n) ? m["BM_SimdjsonOnDemand"][n] : 0;
    const double fastest = od > 0 ? std::min(dom, od) : dom;
    const int records = n ? n : 3040;
    std::printf("%-9s %9.2f %12.3f %12.3f %12.3f %8.2f %14.1f\n", n ? std::to_string(n).c_str() : "shipped",
                static_cast<double>(banks().text.at(n).size()) / (1 << 20), ours, dom, od,
                ours / fastest, ours * 1e6 / records);
  }
  std::printf("ratio: the reader's time over the faster simdjson reader's on the same file (limit 3)\n");
  const vz::Bank shipped = vz::Bank::parse(banks().text.at(0));
  std::printf("the shipped bank kept in memory: %.2f MB (%zu records of %zu bytes, the file, decoded texts)\n",
              static_cast<double>(shipped.bytesKept()) / (1 << 20), shipped.size(), sizeof(vz::BankRecord));
  return 0;
}
