// What one profile write costs, and whether frames notice.
//
//   bench_profile [--dir DIR] [--burst N]
//
// 1. The worker's cost of one write (one UPDATE in its own transaction) in a burst of N, for the
//    journal settings the store could use: WAL + synchronous=NORMAL (the game's), WAL + FULL and
//    the rollback journal + FULL. Median, 90th percentile and worst, plus the time from issuing a
//    write to its completion running on the loop.
// 2. The game's path (Player -> SqlHelper -> worker): what the loop's thread spends issuing a save
//    and running its completion, the worker's commit of one save, and frame timing at 60 frames a
//    second with and without bursts of 50 saves under way.
// 3. The budget: each of those figures beside its limit, with the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Loop.h"
#include "platform/storage/AsyncDatabase.h"
#include "profile/Player.h"
#include "profile/SqlHelper.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Stats {
  double median = 0, p90 = 0, worst = 0;
};

Stats stats(std::vector<double> v) {
  Stats s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.median = v[v.size() / 2];
  s.p90 = v[std::min(v.size() - 1, v.size() * 9 / 10)];
  s.worst = v.back();
  return s;
}

void print(const char* what, const Stats& s, const char* unit = "us") {
  std::printf("  %-50s median %9.1f %s   p90 %9.1f %s   worst %9.1f %s\n", what, s.median, unit, s.p90, unit, s.worst,
              unit);
}

// Turns a real-clock loop until `done` or `limit` passes, sleeping until the next deadline or
// reply as the window driver does. With `turns`, the real time each turn's work took (ms).
template <typename Done>
void drive(platform::Loop& loop, Done done, std::chrono::milliseconds limit, std::vector<double>* turns = nullptr) {
  const auto end = Clock::now() + limit;
  while (!done() && Clock::now() < end) {
    const auto t0 = Clock::now();
    loop.runDue();
    if (turns) turns->push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    const auto wait = loop.nextDeadline() - loop.now();
    if (wait.count() > 0 && !loop.hasPosted()) loop.waitForPosted(wait);
  }
}

void rawWrites(const std::filesystem::path& dir, int burst) {
  std::printf("\nOne write on the worker (burst of %d, each its own transaction)\n", burst);
  struct Setting {
    const char* name;
    const char* journal;
    const char* sync;
  };
  for (const auto& s : {Setting{"WAL + synchronous=NORMAL (the game's)", "WAL", "NORMAL"},
                        Setting{"WAL + synchronous=FULL", "WAL", "FULL"},
                        Setting{"rollback journal + synchronous=FULL", "DELETE", "FULL"}}) {
    const auto file = dir / (std::string("raw-") + s.journal + "-" + s.sync + ".db");
    std::filesystem::remove(file);
    platform::RealClock clock;
    platform::Loop loop(clock);
    platform::AsyncDatabase db(loop, platform::AsyncDatabase::Mode::Worker);
    platform::AsyncDatabase::OpenOptions options;
    options.journalMode = s.journal;
    options.synchronous = s.sync;
    options.prepare = [](platform::Database& d) {
      d.execute("CREATE TABLE IF NOT EXISTS profile (user_name TEXT, credits INTEGER, correct_answers INTEGER)");
      d.execute("INSERT INTO profile VALUES ('beta', 0, 0)");
    };
    db.open(file, options, {});
    db.waitIdle(10s);

    std::vector<double> work(static_cast<std::size_t>(burst)), roundTrip(static_cast<std::size_t>(burst));
    int replies = 0;
    const auto issued = Clock::now();
    for (int i = 0; i < burst; ++i)
      db.run([i, &work](platform::Database& d) {
            const auto t0 = Clock::now();
            platform::DbResult r;
            d.transaction([&] {
              r.changes = d.execute("UPDATE profile SET credits = ?2 WHERE user_name = ?1",
                                    {std::string("beta"), std::int64_t{i}});
            });
            work[static_cast<std::size_t>(i)] = us(Clock::now() - t0);
            return r;
          },
          [&, i](platform::DbResult) {
            roundTrip[static_cast<std::size_t>(i)] = us(Clock::now() - issued);
            ++replies;
          });
    drive(loop, [&] { return replies == burst; }, 60s);
    std::printf(" %s\n", s.name);
    print("worker time per write", stats(work));
    std::printf("  %-50s %9.1f ms for all %d\n", "whole burst, issue to last completion", roundTrip.back() / 1000.0,
                burst);
  }
}

struct Budget {
  double issueP99 = 0;        // us, loop thread, one saveGameProgress call
  double commitMedian = 0;    // us, worker, one write as the store makes it
  double commitP99 = 0;       // us
  double worstBurstTurn = 0;  // ms, the longest turn of the loop while bursts of 50 saves run
  double worstQuietTurn = 0;  // ms, the same with no saves
  double worstBurstGap = 0;   // ms, longest frame interval while the bursts run
  double worstQuietGap = 0;   // ms, the same with no saves
  int longTurns = 0;          // turns over the limit while the bursts run
  int bursts = 0;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

constexpr double kIssueLimitUs = 50;
// A burst of 50 saves (a whole question's worth and more) must have drained within the 1 s pause
// between two questions: 20 ms a write.
constexpr double kCommitLimitUs = 20000;
// A frame at 60 a second is 16.7 ms, of which drawing may take 8 ms (its own budget): a turn of
// the loop that spends more than the other 8.7 ms on saves would push the next frame back.
constexpr double kFrameMs = 1000.0 / 60;
constexpr double kTurnLimitMs = kFrameMs - 8.0;

void gamePath(const std::filesystem::path& dir, int burst, Budget& budget) {
  std::printf("\nThe game's path: Player -> SqlHelper -> worker (WAL + NORMAL)\n");
  const auto file = dir / vz::SqlHelper::kFileName;
  for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + side);
  vz::App::resetInstances();
  platform::RealClock clock;
  platform::Loop loop(clock, 60);
  auto& player = vz::Player::getInstance();
  auto store = std::make_unique<vz::SqlHelper>(loop, file, vz::SqlHelper::Executor::Worker);
  store->setInstances(&player);
  player.setInstances(nullptr, nullptr, nullptr, store.get(), nullptr);
  player.getPlayerData([] {});
  drive(loop, [&] { return player.isLoaded(); }, 10s);
  if (!player.isLoaded()) {
    std::printf("  the profile did not load\n");
    return;
  }

  // Loop-thread cost of issuing a save, in bursts as a game makes them.
  std::vector<double> issue, completion;
  int done = 0;
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < burst; ++i) {
      player.getUserObj()["credits"] = round * burst + i;
      const auto t0 = Clock::now();
      player.saveGameProgress("credit_tally_update", [&] { ++done; });
      issue.push_back(us(Clock::now() - t0));
    }
    drive(loop, [&] { return done == (round + 1) * burst; }, 60s);
  }
  for (int i = 0; i < burst; ++i) {
    const auto t0 = Clock::now();
    player.saveGameProgress("credit_tally_update", [&, t0] { completion.push_back(us(Clock::now() - t0)); });
    drive(loop, [&] { return static_cast<int>(completion.size()) == i + 1; }, 10s);
  }
  print("loop thread: issuing one save", stats(issue));
  std::printf("  %-50s %9.1f us   (%zu saves)\n", "loop thread: issuing one save, p99", percentile(issue, 0.99), issue.size());
  print("one save, issue to completion (unloaded)", stats(completion));
  budget.issueP99 = percentile(issue, 0.99);

  // Frames at 60 a second for 3 s: quiet, then with a burst of 50 saves every 20 frames.
  for (int every : {0, 20}) {
    std::vector<double> gaps;
    auto last = Clock::now();
    bool first = true;
    int frame = 0, issued = 0;
    auto sub = loop.onFrame([&] {
      const auto now = Clock::now();
      if (!first) gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      first = false;
      last = now;
      if (every && ++frame % every == 0) {
        for (int k = 0; k < 50; ++k) {
          player.getUserObj()["stats"]["answers"]["correct"] = ++issued;
          player.saveGameProgress("correct_answer_tally_update");
        }
        ++budget.bursts;
      }
    });
    std::vector<double> turns;
    drive(loop, [] { return false; }, 3s, &turns);
    sub.disconnect();
    store->flush(30s);
    drive(loop, [&] { return store->idle() && !loop.hasPosted(); }, 10s);
    char label[96];
    if (every) std::snprintf(label, sizeof label, "frame interval, a burst of 50 saves every %d frames", every);
    else std::snprintf(label, sizeof label, "frame interval, no saves");
    print(label, stats(gaps), "ms");
    print(every ? "one turn of the loop, the same bursts" : "one turn of the loop, no saves", stats(turns), "ms");
    const double worstGap = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    const double worstTurn = turns.empty() ? 0 : *std::max_element(turns.begin(), turns.end());
    if (every) {
      budget.worstBurstGap = worstGap;
      budget.worstBurstTurn = worstTurn;
      budget.longTurns = static_cast<int>(std::count_if(turns.begin(), turns.end(), [](double t) { return t > kTurnLimitMs; }));
    } else {
      budget.worstQuietGap = worstGap;
      budget.worstQuietTurn = worstTurn;
    }
  }
  store.reset();
  vz::App::resetInstances();

  // The worker's side of one save: the store's own statement on the store's own table, in its
  // own transaction, on the file the game just wrote.
  std::vector<double> commit;
  {
    platform::RealClock c2;
    platform::Loop l2(c2);
    platform::AsyncDatabase db(l2, platform::AsyncDatabase::Mode::Worker);
    platform::AsyncDatabase::OpenOptions options;  // the store's: WAL + synchronous=NORMAL
    db.open(file, options, {});
    db.waitIdle(10s);
    commit.resize(static_cast<std::size_t>(burst) * 20);
    for (std::size_t i = 0; i < commit.size(); ++i)
      db.run([i, &commit](platform::Database& d) {
            const auto t0 = Clock::now();
            platform::DbResult r;
            d.transaction([&] {
              r.changes = d.execute(std::string("UPDATE ") + vz::SqlHelper::kTable + " SET credits = ?2 WHERE user_name = ?1",
                                    {std::string("beta"), static_cast<std::int64_t>(i)});
            });
            commit[i] = us(Clock::now() - t0);
            return r;
          },
          {});
    db.waitIdle(120s);
  }
  print("worker: one save's commit", stats(commit));
  budget.commitMedian = percentile(commit, 0.5);
  budget.commitP99 = percentile(commit, 0.99);
}

void printBudget(const Budget& b) {
  auto line = [](const char* what, double value, const char* unit, double limit) {
    std::printf("  %-46s %9.1f %-2s   limit %8.1f %-2s   ratio %5.2f  %s\n", what, value, unit, limit, unit, value / limit,
                value <= limit ? "within" : "OVER");
  };
  std::printf("\nSaves: the budget\n");
  line("issuing a save on the loop, p99", b.issueP99, "us", kIssueLimitUs);
  line("the worker's commit, median", b.commitMedian, "us", kCommitLimitUs);
  line("the worker's commit, p99", b.commitP99, "us", kCommitLimitUs);
  line("longest turn of the loop, bursts of 50 saves", b.worstBurstTurn, "ms", kTurnLimitMs);
  std::printf("  %-46s %9.2f ms   (the same loop with no saves)\n", "longest turn of the loop, no saves", b.worstQuietTurn);
  std::printf("  %-46s %9.1f ms   (no saves: %.1f ms; the sleep's own wobble)\n", "longest frame interval, bursts",
              b.worstBurstGap, b.worstQuietGap);
  std::printf("  %-46s %9d      in %d bursts of 50 saves: %s\n", "turns long enough to delay a frame", b.longTurns, b.bursts,
              b.longTurns == 0 ? "no frame delayed" : "FRAMES DELAYED");
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "vezur-bench-profile";
  int burst = 200;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) dir = argv[++i];
    else if (!std::strcmp(argv[i], "--burst") && i + 1 < argc) burst = std::max(1, std::atoi(argv[++i]));
  }
  std::filesystem::create_directories(dir);
  std::printf("database folder: %s\n", dir.c_str());
  rawWrites(dir, burst);
  Budget budget;
  gamePath(dir, burst, budget);
  printBudget(budget);
  return 0;
}
