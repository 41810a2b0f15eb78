/*
 * Loads the settings through vz::Config and pins what its getters return, for known names and
 * unknown ones. The fixture drops the app's singletons, reads the file into a new Config and drops
 * them again afterwards, so values do not carry over between tests. The tests outside the fixture
 * call the static toInt directly or create the instance themselves.
 */
#include <gtest/gtest.h>

#include "app/App.h"
#include "content/Config.h"
#include "support/TestRuntime.h"

namespace {

struct ConfigFixture : ::testing::Test {
  // As a member, the runtime exists before SetUp and outlives TearDown, so the singletons are made
  // and dropped while it is there.
  testing_support::TestRuntime t;
  vz::Config* config = nullptr;
  void SetUp() override {
    vz::App::resetInstances();
    config = &vz::Config::getInstance();
    bool called = false;
    // The callback must run before openFile returns: nothing here waits for it, and it writes to a
    // local of SetUp.
    config->openFile([&] { called = true; });
    ASSERT_TRUE(called);
    ASSERT_TRUE(config->isLoaded());
  }
  void TearDown() override { vz::App::resetInstances(); }
};

TEST_F(ConfigFixture, LevelValuesAsShipped) {
  struct Row {
    const char* level;
    int time, bible, help, point;
  };
  // Level names match exactly, so "EASY" and "medium" count as unknown and read as 0 instead of
  // failing.
  for (auto r : {Row{"easy", 30, 25, 3, 10}, Row{"med", 20, 20, 5, 20}, Row{"hard", 5, 5, 3, 30},
                 Row{"EASY", 0, 0, 0, 0}, Row{"", 0, 0, 0, 0}, Row{"medium", 0, 0, 0, 0}}) {
    SCOPED_TRACE(r.level);
    EXPECT_EQ(config->getLevelTime(r.level), r.time);
    EXPECT_EQ(config->getBibleTime(r.level), r.bible);
    EXPECT_EQ(config->getBibleHelpTime(r.level), r.help);
    EXPECT_EQ(config->getLevelPoint(r.level), r.point);
  }
}

TEST_F(ConfigFixture, LifelineThresholdsPricesAndSizes) {
  struct Row {
    const char* ll;
    int awarded, easy, med, hard;
    const char* size;
  };
  // An unknown lifeline gives 0 for the numbers, but its size is still a text: the suffix " MB"
  // with nothing before it.
  for (auto r : {Row{"bible", 1, 0, 0, 0, "8 MB"}, Row{"shock", 5, 5, 10, 20, "8 MB"},
                 Row{"freeze", 15, 10, 20, 40, "0 MB"}, Row{"call", 45, 20, 40, 60, "3 MB"},
                 Row{"guess", 0, 0, 0, 0, " MB"}}) {
    SCOPED_TRACE(r.ll);
    EXPECT_EQ(config->getLLUnlockPointLimit(r.ll), r.awarded);
    EXPECT_EQ(config->getLLUsagePrice(r.ll, "easy"), r.easy);
    EXPECT_EQ(config->getLLUsagePrice(r.ll, "med"), r.med);
    EXPECT_EQ(config->getLLUsagePrice(r.ll, "hard"), r.hard);
    EXPECT_EQ(config->getLLUsagePrice(r.ll, "expert"), 0);
    EXPECT_EQ(config->getLLMBSize(r.ll), r.size);
  }
}

TEST_F(ConfigFixture, TextsAndLinks) {
  EXPECT_EQ(config->getQuitBtnTxt(), "RESTART GAME");
  EXPECT_EQ(config->getParentsBtnTxt(), "INFO FOR PARENTS");
  EXPECT_EQ(config->getContactBtnTxt(), "CONTACT US");
  EXPECT_EQ(config->getTermsBtnTxt(), "TERMS OF USE");
  EXPECT_EQ(config->getPrivacyBtnTxt(), "PRIVACY POLICY");
  EXPECT_EQ(config->getBibleAppBtnTxt(), "VELMORA BIBLE APP");
  EXPECT_EQ(config->getBibleErrTxt(), "Sorry, verse not available");
  const std::pair<const char*, const char*> links[] = {
      {"A", "/infoparents"}, {"B", "/contact"}, {"C", "/termsofuse"}, {"D", "/privacypolicy"}, {"E", "/app"},
      {"AD", "/apps/velmora/trivia_ad_lb.aspx"}};
  for (auto [key, path] : links) {
    auto url = config->getDataURL(key);
    ASSERT_TRUE(url) << key;
    EXPECT_EQ(*url, std::string("https://www.velmora.example") + path);
  }
  for (const char* key : {"F", "a", "", "urlA", "ADX"}) EXPECT_FALSE(config->getDataURL(key)) << key;
  EXPECT_FALSE(config->getBuildNumber().empty());
}

TEST_F(ConfigFixture, AFinishedReadCanBeFollowedByAnother) {
  int outer = 0, inner = 0;
  // The inner read starts within the outer callback, so the first read must already count as
  // finished when its callback runs. Otherwise the inner one would be refused with the trace
  // checked below.
  config->openFile([&] {
    ++outer;
    config->openFile([&] { ++inner; });
  });
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 1);
  EXPECT_TRUE(config->isLoaded());
  EXPECT_FALSE(t.traced("loadSettingsFile() method failed becuase loadComplete = FALSE"));
}

TEST(ConfigNumbers, NumbersAndTextsReadAsLeadingDecimalDigits) {
  using nlohmann::json;
  struct Row {
    json value;
    int expected;
  };
  // Reading stops at the first character outside the whole number: "12abc" gives 12 and "7.5"
  // gives 7. Leading space is skipped, "010" is decimal 10 and not octal 8, and null, an array or
  // text without leading digits gives 0.
  for (const auto& r : {Row{20, 20}, Row{"20", 20}, Row{7.5, 7}, Row{"7.5", 7}, Row{"12abc", 12}, Row{"abc", 0},
                        Row{"", 0}, Row{json(), 0}, Row{json::array(), 0}, Row{" 8", 8}, Row{"010", 10}}) {
    SCOPED_TRACE(r.value.dump());
    EXPECT_EQ(vz::Config::toInt(&r.value), r.expected);
  }
  EXPECT_EQ(vz::Config::toInt(nullptr), 0);
}

TEST(ConfigInstance, SecondConstructionFailsWithItsMessage) {
  testing_support::TestRuntime t;
  vz::App::resetInstances();
  vz::Config::getInstance();
  try {
    vz::Config second;
    FAIL() << "a second Config was made";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Config... use getInstance()");
  }
  vz::App::resetInstances();
}

}  // namespace
