// A writer process killed (SIGKILL) in the middle of a burst of writes: the file it leaves passes
// the integrity check and holds every write whose completion had run. The child reports each
// completion through a pipe before it is killed.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <set>

#include "ProfileWorld.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Loop.h"
#include "platform/storage/AsyncDatabase.h"

namespace profile_test {
namespace {

using namespace std::chrono_literals;

// Runs `child` in a forked process with the write end of a pipe; reads 64-bit values from it
// until `killAfter` have come, kills the child, and returns every value it wrote.
std::vector<std::int64_t> killMidway(int killAfter, const std::function<void(int fd)>& child) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "pipe";
    return {};
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(3);
    child(fds[1]);
    // Everything issued has completed: wait to be killed.
    for (;;) pause();
  }
  close(fds[1]);
  std::vector<std::int64_t> got;
  auto readOne = [&](int timeoutMs) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    std::int64_t v = 0;
    char* at = reinterpret_cast<char*>(&v);
    std::size_t need = sizeof v;
    while (need > 0) {
      const ssize_t n = read(fds[0], at, need);
      if (n <= 0) return false;
      at += n;
      need -= static_cast<std::size_t>(n);
    }
    got.push_back(v);
    return true;
  };
  while (static_cast<int>(got.size()) < killAfter)
    if (!readOne(20000)) break;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer died by the kill, not before";
  // What the child reported before it died counts too.
  while (readOne(0)) {
  }
  close(fds[0]);
  return got;
}

void report(int fd, std::int64_t v) {
  if (write(fd, &v, sizeof v) != static_cast<ssize_t>(sizeof v)) _exit(4);
}

// Turns the loop for ever, running replies as the worker posts them.
[[noreturn]] void runLoop(platform::Loop& loop) {
  for (;;) {
    loop.waitForPosted(1s);
    loop.runDue();
  }
}

std::string integrity(const std::filesystem::path& file) {
  auto rows = sqlRows(file, "PRAGMA integrity_check");
  return rows.empty() ? std::string("(no answer)") : rows[0].begin()->second.value_or("(null)");
}

TEST(KilledWriter, EveryCompletedInsertSurvives) {
  testing_support::TestRuntime t;
  const auto file = t.storageDir() / "burst.db";
  constexpr int kBurst = 20000;
  for (int killAfter : {30, 700, 4000}) {
    SCOPED_TRACE(killAfter);
    const auto reported = killMidway(killAfter, [&](int fd) {
      platform::VirtualClock clock;
      platform::Loop loop(clock);
      platform::AsyncDatabase db(loop, platform::AsyncDatabase::Mode::Worker);
      platform::AsyncDatabase::OpenOptions options;  // WAL, synchronous=NORMAL: what the game uses
      options.prepare = [](platform::Database& d) {
        d.execute("CREATE TABLE IF NOT EXISTS burst (n INTEGER PRIMARY KEY, payload TEXT)");
      };
      db.open(file, options, [](platform::DbResult r) {
        if (!r.ok) _exit(5);
      });
      // Carry on from what an earlier, killed writer left.
      std::int64_t start = 0;
      db.run([](platform::Database& d) {
        platform::DbResult r;
        r.rows = d.query("SELECT coalesce(max(n), 0) AS n FROM burst");
        return r;
      }, [&](platform::DbResult r) { start = std::get<std::int64_t>(*r.rows.at(0).get("n")); });
      db.waitIdle(10s);
      loop.runDue();
      for (std::int64_t n = start + 1; n <= start + kBurst; ++n)
        db.run([n](platform::Database& d) {
          platform::DbResult r;
          d.transaction([&] { d.execute("INSERT INTO burst (n, payload) VALUES (?1, ?2)", {n, std::string(200, 'p')}); });
          return r;
        }, [fd, n](platform::DbResult r) {
          if (r.ok) report(fd, n);
        });
      runLoop(loop);
    });
    ASSERT_GE(static_cast<int>(reported.size()), killAfter);
    EXPECT_LT(reported.size(), static_cast<std::size_t>(kBurst)) << "the kill came during the burst";
    EXPECT_EQ(integrity(file), "ok");
    std::set<std::int64_t> stored;
    for (auto& r : sqlRows(file, "SELECT n FROM burst")) stored.insert(std::stoll(*r.at("n")));
    std::size_t missing = 0;
    for (auto n : reported) missing += stored.count(n) ? 0 : 1;
    EXPECT_EQ(missing, 0u) << "of " << reported.size() << " completed inserts";
  }
}

// The same through the game's own store: a burst of tally and credit saves.
TEST(KilledWriter, TheProfileKeepsEveryCompletedSave) {
  testing_support::TestRuntime t;
  const auto file = t.storageDir() / vz::SqlHelper::kFileName;
  {
    // The profile as a first start makes it.
    vz::App::resetInstances();
    auto& player = vz::Player::getInstance();
    vz::SqlHelper store(t.loop(), file, Executor::InLoop);
    store.setInstances(&player);
    player.setInstances(nullptr, nullptr, nullptr, &store, nullptr);
    player.getPlayerData([] {});
    while (!store.idle() || t.loop().hasPosted()) t.loop().runDue();
    ASSERT_TRUE(player.isLoaded());
  }
  vz::App::resetInstances();

  constexpr int kBurst = 20000;
  for (int killAfter : {25, 900}) {
    SCOPED_TRACE(killAfter);
    const auto reported = killMidway(killAfter, [&](int fd) {
      platform::VirtualClock clock;
      platform::Loop loop(clock);
      auto& player = vz::Player::getInstance();
      vz::SqlHelper store(loop, file, Executor::Worker);
      store.setInstances(&player);
      player.setInstances(nullptr, nullptr, nullptr, &store, nullptr);
      player.getPlayerData([] {});
      while (!player.isLoaded()) {
        loop.waitForPosted(1s);
        loop.runDue();
      }
      player.updateLevelChoice("easy");
      const int start = player.getCorrectAnswerTally();
      for (int i = start + 1; i <= start + kBurst; ++i) {
        player.getUserObj()["stats"]["answers"]["correct"] = i;
        player.getUserObj()["credits"] = i;
        player.saveGameProgress("correct_answer_tally_update");
        player.saveGameProgress("credit_tally_update", [fd, i] { report(fd, i); });
      }
      runLoop(loop);
    });
    ASSERT_GE(static_cast<int>(reported.size()), killAfter);
    EXPECT_LT(reported.size(), static_cast<std::size_t>(kBurst));
    EXPECT_EQ(integrity(file), "ok");
    const auto row = profileRow(file);
    ASSERT_FALSE(row.empty());
    const std::int64_t last = *std::max_element(reported.begin(), reported.end());
    EXPECT_GE(std::stoll(*row.at("credits")), last) << "every completed save is there";
    EXPECT_GE(std::stoll(*row.at("correct_answers")), last);
    EXPECT_EQ(row.at("user_name"), std::optional<std::string>("beta"));
  }
}

}  // namespace
}  // namespace profile_test
