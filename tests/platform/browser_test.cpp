/*
 * Checks which addresses the system browser agrees to open and how an accepted one reaches the
 * opener program. The first test runs a table through isOpenableUrl and sends the refused rows on
 * to open, whose trace line it inspects. The second swaps in a shell script as the opener and
 * reads back, through a named pipe, the arguments the script was given. Both use a TestRuntime to
 * collect traces, and the second also keeps its files in that runtime's storage folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/SystemBrowser.h"
#include "support/TestRuntime.h"

using namespace platform;

namespace {

TEST(SystemBrowser, OnlyWebAddressesOfPlainUrlCharactersAreOpened) {
  struct Case {
    std::string url;
    bool ok;
  };
  // The last row holds only accepted characters, so its length of 20 + 3000 = 3020 is what gets it
  // refused.
  const std::vector<Case> cases = {
      {"https://example.org/", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/Path?q=1&r=2#top", true},
      {"https://example.org/a%20b/(c)!$*,;=~_-.'", true},
      {"https://user@example.org:8080/x", true},
      {"https://example.org/$(touch pwned)", false},  // the space
      {"https://example.org/`id`", false},
      {"https://example.org/\"quoted\"", false},
      {"https://example.org/<script>", false},
      {"https://example.org/a\\b", false},
      {"https://example.org/\n", false},
      {"https://example.org/caf\xC3\xA9", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:80/", false},
      {"https://-x.org/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:a@b.org", false},
      {"ftp://example.org", false},
      {"-https://example.org", false},
      {"example.org", false},
      {"", false},
      {"https://example.org/" + std::string(3000, 'a'), false},
  };
  testing_support::TestRuntime t;
  auto browser = makeSystemBrowser("/nonexistent/opener");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(isOpenableUrl(c.url), c.ok);
    if (!c.ok) {
      // Traces pile up across rows, so the count is taken afresh for each refusal.
      const std::size_t before = t.traces().size();
      EXPECT_FALSE(browser->open(c.url));
      // One line, written before the opener is tried (it does not exist: trying it would
      // trace "cannot run"), on one line of the log however the address is made.
      ASSERT_EQ(t.traces().size(), before + 1);
      const std::string& line = t.traces().back();
      EXPECT_EQ(line.rfind("browser: refused to open ", 0), 0u) << line;
      EXPECT_LE(line.size(), 300u);
      // Without the cast, bytes such as 0xC3 would be negative where char is signed and would
      // wrongly count as control characters.
      for (char ch : line) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << line;
    }
  }
  EXPECT_TRUE(t.traced("browser: refused to open javascript:alert(1)"));
  EXPECT_TRUE(t.traced("browser: refused to open file:///etc/passwd"));
  // The newline row must show up in the trace with a question mark in its place.
  EXPECT_TRUE(t.traced("browser: refused to open https://example.org/?"));
}

TEST(SystemBrowser, TheUrlReachesTheOpenerAsOneArgumentWithoutAShell) {
  testing_support::TestRuntime t;
  const auto dir = t.storageDir();
  const auto fifo = dir / "args";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Read end first (non-blocking), so the opener's write end does not wait for us.
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  const auto opener = dir / "opener";
  {
    std::ofstream s(opener);
    // The shell's printf repeats its format for each argument, so one argument gives "1|", then
    // the address, then "|". An address split in two would start with "2|".
    s << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << fifo.string() << "\"\n";
  }
  ::chmod(opener.c_str(), 0700);

  const std::string url = "https://example.org/q?a=1&b=$(touch%20x);c='d'";
  ASSERT_TRUE(makeSystemBrowser(opener.string())->open(url));

  std::string got;
  for (int waits = 0; waits < 100; ++waits) {  // bounded; each wait ends as soon as data comes
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      char buf[512];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      // Zero means no writer has the pipe open and -1 an error; cast to size_t, -1 would become a
      // huge length.
      if (n > 0) got.append(buf, std::size_t(n));
      if (got.size() > url.size()) break;
    }
  }
  ::close(fd);
  EXPECT_EQ(got, "1|" + url + "|");
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));

  // This address passes the check, so the false result comes from failing to run the opener.
  EXPECT_FALSE(makeSystemBrowser("/nonexistent/opener")->open("https://example.org/"));
  EXPECT_TRUE(t.traced("browser: cannot run /nonexistent/opener: No such file or directory"));
}

}  // namespace
