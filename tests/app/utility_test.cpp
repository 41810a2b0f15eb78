/*
 * Checks the gauge's position arithmetic and which addresses reach the browser. Most browser tests
 * create a TestRuntime before calling openExternalURL, then read back the opened addresses and
 * trace lines it recorded; the last one runs with no runtime at all.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/Utility.h"
#include "platform/system/Runtime.h"
#include "support/TestRuntime.h"

namespace {

TEST(Gauge, TallyToOffset) {
  vz::Utility u;
  struct Row {
    double tally, target, y;
  };
  // The result is -100 times tally over target: 2 of 5 gives -40, a full tally -100. A target of 0
  // gives 0 even for a tally of 3, where a plain division would not be finite.
  for (auto r : {Row{0, 5, 0}, Row{2, 5, -40}, Row{5, 5, -100}, Row{45, 45, -100}, Row{15, 15, -100},
                 Row{50, 100, -50}, Row{0, 45, 0}, Row{3, 0, 0}, Row{0, 0, 0}}) {
    const double y = u.convertTallyToYPos(r.tally, r.target);
    EXPECT_DOUBLE_EQ(y, r.y) << r.tally << "/" << r.target;
    // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check: -100 * 0 / 5
    // would give -0.0.
    EXPECT_FALSE(std::signbit(y) && y == 0) << "negative zero for " << r.tally << "/" << r.target;
    EXPECT_TRUE(std::isfinite(y));
  }
}

TEST(Browser, OpensThroughThePlatform) {
  testing_support::TestRuntime t;
  vz::Utility u;
  u.openExternalURL("https://www.velmora.example/contact");
  ASSERT_EQ(t.openedUrls().size(), 1u);
  EXPECT_EQ(t.openedUrls()[0], "https://www.velmora.example/contact");
}

// Only web pages are handed to the browser; any other address is refused with a trace line and
// nothing is shown.
TEST(Browser, OnlyWebAddressesAreOpened) {
  testing_support::TestRuntime t;
  vz::Utility u;
  const std::string refused[] = {"javascript:alert(1)", "JavaScript:void(0)", "file:///etc/passwd",
                                 "data:text/html,hi", "ftp://www.velmora.example/", "www.velmora.example",
                                 "-https://www.velmora.example", ""};
  for (const auto& address : refused) {
    SCOPED_TRACE(address);
    EXPECT_NO_THROW(u.openExternalURL(address));
    EXPECT_TRUE(t.openedUrls().empty());
    EXPECT_TRUE(t.traced("openExternalURL: refused to open \"" + address + "\""));
  }
  u.openExternalURL("http://www.velmora.example/app");
  ASSERT_EQ(t.openedUrls().size(), 1u);
  // A line in the debug log cannot be split by what an address carries.
  u.openExternalURL("javascript:a\nforged line");
  EXPECT_TRUE(t.traced("openExternalURL: refused to open \"javascript:a?forged line\""));
}

TEST(Browser, NoRuntimeMeansNothingHappens) {
  ASSERT_FALSE(platform::Runtime::exists());
  vz::Utility u;
  EXPECT_NO_THROW(u.openExternalURL("https://www.velmora.example/contact"));
}

}  // namespace
