// What one profile write costs, and whether frames notice.
//
//   bench_profile [--dir DIR] [--burst N]
//
// 1. The worker's cost of one write (one UPDATE in its own transaction) in a burst of N, for the
//    journal settings the store could use: WAL + synchronous=NORMAL (the game's), WAL + FULL and
//    the rollback journal + FULL. Median, 90th percentile and worst, plus the time from issuing a
//    write to its completion running on the loop.
// 2. The game's path (Player -> SqlHelper -> worker): what the loop's thread spends issuing a save
//    and running its completion, and frame timing at 60 frames a second with and without a burst
//    of saves under way.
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
// reply as the window driver does.
template <typename Done>
void drive(platform::Loop& loop, Done done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!done() && Clock::now() < end) {
    loop.runDue();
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

void gamePath(const std::filesystem::path& dir, int burst) {
  std::printf("\nThe game's path: Player -> SqlHelper -> worker (WAL + NORMAL)\n");
  const auto file = dir / vz::SqlHelper::kFileName;
  std::filesystem::remove(file);
  vz::App::resetInstances();
  platform::RealClock clock;
  platform::Loop loop(clock, 60);
  auto& player = vz::Player::getInstance();
  vz::SqlHelper store(loop, file, vz::SqlHelper::Executor::Worker);
  store.setInstances(&player);
  player.setInstances(nullptr, nullptr, nullptr, &store, nullptr);
  player.getPlayerData([] {});
  drive(loop, [&] { return player.isLoaded(); }, 10s);
  if (!player.isLoaded()) {
    std::printf("  the profile did not load\n");
    return;
  }

  // Loop-thread cost of issuing a save and of running its completion.
  std::vector<double> issue, completion;
  int done = 0;
  for (int i = 0; i < burst; ++i) {
    player.getUserObj()["credits"] = i;
    const auto t0 = Clock::now();
    player.saveGameProgress("credit_tally_update", [&] {
      ++done;
    });
    issue.push_back(us(Clock::now() - t0));
  }
  // Completion cost: time each reply's run (the store's reply plus the action).
  drive(loop, [&] { return done == burst; }, 60s);
  for (int i = 0; i < burst; ++i) {
    const auto t0 = Clock::now();
    player.saveGameProgress("credit_tally_update", [&, t0] { completion.push_back(us(Clock::now() - t0)); });
    drive(loop, [&] { return static_cast<int>(completion.size()) == i + 1; }, 10s);
  }
  print("loop thread: issuing one save", stats(issue));
  print("one save, issue to completion (unloaded)", stats(completion));

  // Frames at 60 a second for 3 s; in the second run, 10 saves are issued every frame.
  for (int perFrame : {0, 10}) {
    std::vector<double> gaps;
    auto last = Clock::now();
    bool first = true;
    int issued = 0;
    auto sub = loop.onFrame([&] {
      const auto now = Clock::now();
      if (!first) gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      first = false;
      last = now;
      for (int k = 0; k < perFrame; ++k) {
        player.getUserObj()["stats"]["answers"]["correct"] = ++issued;
        player.saveGameProgress("correct_answer_tally_update");
      }
    });
    drive(loop, [] { return false; }, 3s);
    sub.disconnect();
    store.flush(30s);
    drive(loop, [&] { return store.idle() && !loop.hasPosted(); }, 10s);
    char label[96];
    std::snprintf(label, sizeof label, "frame interval, %d saves per frame (%d in all)", perFrame, issued);
    print(label, stats(gaps), "ms");
  }
  vz::App::resetInstances();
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
  gamePath(dir, burst);
  return 0;
}
