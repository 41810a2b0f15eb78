/*
 * Checks vz::Config, which reads data/config.txt, validates it and answers questions about levels,
 * lifelines, texts and links. ConfigFixture loads the shipped file and compares the getters with
 * its values. SettingsFile writes an altered or broken file into a temporary application folder,
 * points Assets at it and compares the loader's message. Config is a single shared instance, so
 * the tests reset the instances before they load and again when they finish; a test that skipped
 * this could see the settings of the one before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/App.h"
#include "app/Utility.h"
#include "platform/system/Assets.h"
#include "content/Config.h"
#include "support/TestRuntime.h"

namespace {

// Gives each test a newly loaded Config. The runtime is a member, so it exists before SetUp and is
// still there when TearDown drops the instances.
struct ConfigFixture : ::testing::Test {
  testing_support::TestRuntime t;
  vz::Config* config = nullptr;
  void SetUp() override {
    vz::App::resetInstances();
    config = &vz::Config::getInstance();
    bool called = false;
    // The callback runs before openFile returns, which is why a local flag can be checked on the
    // next line. A failed ASSERT here keeps the test body from running on settings that did not
    // load.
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
  // Level names must match exactly: "EASY", "medium" and the empty name are unknown and give 0
  // everywhere, without an error.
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
  // "guess" stands for an unknown lifeline: its numbers are 0, and its size is the bare unit " MB"
  // with nothing before it, unlike the "0 MB" of freeze. An unknown level gives a price of 0 even
  // for a known lifeline.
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
  // Keys are matched whole and by case: a lower-case letter, a longer key and the setting's own
  // name "urlA" all give no link.
  for (const char* key : {"F", "a", "", "urlA", "ADX"}) EXPECT_FALSE(config->getDataURL(key)) << key;
  EXPECT_FALSE(config->getBuildNumber().empty());
}

TEST_F(ConfigFixture, AFinishedReadCanBeFollowedByAnother) {
  int outer = 0, inner = 0;
  // The second read starts inside the callback of the first, and both counters must be 1 as soon
  // as the outer call returns. The first read therefore has to count as finished before its
  // callback runs.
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
  // Leading spaces are skipped, reading stops at the first character that is no digit, and a
  // leading zero does not mean octal, so "010" is 10. Fractions are cut, not rounded: 7.5 gives 7.
  // What holds no number gives 0. This is looser than the check at load, which refuses a question
  // time of "30s".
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
  // Makes the one permitted instance, so that the construction below is the second.
  vz::Config::getInstance();
  try {
    vz::Config second;
    FAIL() << "a second Config was made";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Config... use getInstance()");
  }
  vz::App::resetInstances();
}

// Settings written into a temporary application folder and loaded through the real file services.
struct SettingsFile : ::testing::Test {
  using json = nlohmann::json;
  testing_support::TestRuntime t;
  // Built from t, so it must stay declared after it.
  std::filesystem::path dir = t.storageDir() / "app";

  // Parses the file anew on each call, so a caller may edit the result without touching what the
  // next one gets.
  static json shipped() {
    std::ifstream in(std::string(VI_SOURCE_ROOT) + "/data/config.txt");
    return json::parse(in);
  }
  // Replaces the whole settings file and makes `dir` the application folder. The stream is a
  // temporary, closed and flushed at the end of its statement, so a load() that follows sees the
  // full text.
  void write(const std::string& text) {
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "config.txt", std::ios::binary | std::ios::trunc) << text;
    platform::Assets::setAppDir(dir);
  }
  // The loader's message, or "(loaded)"; the callback runs exactly when the settings loaded.
  std::string load() {
    // A new Config for each load; otherwise isLoaded() could still be true from an earlier row.
    vz::App::resetInstances();
    auto& config = vz::Config::getInstance();
    bool called = false;
    std::string result = "(loaded)";
    try {
      config.openFile([&] { called = true; });
    } catch (const vz::ContentError& e) {
      result = e.what();
    }
    EXPECT_EQ(called, result == "(loaded)");
    EXPECT_EQ(config.isLoaded(), result == "(loaded)");
    return result;
  }
  void TearDown() override { vz::App::resetInstances(); }
};

// Every setting is checked at load against its kind and range; the message names the setting.
TEST_F(SettingsFile, ASettingOfTheWrongKindOrOutOfRangeIsNamed) {
  using Edit = std::function<void(json&)>;
  // These return references into the caller's json, so assigning to the result edits the settings.
  // The [0] steps go through the one-element lists that the shipped file wraps around its groups.
  auto level = [](json& c) -> json& { return c["config"][0]["level"][0]; };
  auto ll = [](json& c, const char* n) -> json& { return c["config"][0]["lifelines"][0][n][0]; };
  struct Row {
    const char* name;
    Edit edit;
    std::string message;  // empty: loads
  };
  const std::string f = "data/config.txt: ";
  // Two wordings recur: a value of the wrong kind "must be a whole number ..., not X", while a
  // whole number outside the limits "must be from ... (it is X)". A number given as text is quoted
  // back with its quotes. The limit for the Bible help is that level's question time: hard has 5
  // seconds, so 5 loads and 6 is refused. In the first failing row the long value is cut to 37
  // characters and three dots; "ad_url" comes first because nlohmann::json sorts its keys.
  const Row rows[] = {
      {"as shipped", [](json&) {}, ""},
      {"numbers as texts", [&](json& c) { level(c)["easyQuestionTime"] = "30"; level(c)["medPoint"] = " 20 "; }, ""},
      {"a whole number written with a point", [&](json& c) { level(c)["hardPoint"] = 30.0; }, ""},
      {"objects in place of one-element lists", [](json& c) { c["config"][0]["level"] = c["config"][0]["level"][0]; }, ""},
      {"no Bible lifeline entry", [](json& c) { c["config"][0]["lifelines"][0].erase("bible"); }, ""},
      {"no info, analytics or rating", [](json& c) { for (auto k : {"info", "analytics", "rating"}) c["config"][0].erase(k); }, ""},
      {"help at the question's time", [&](json& c) { level(c)["hardBibleHelp"] = 5; }, ""},

      {"top level an array", [](json& c) { c = json::array({c}); }, f + "the settings must be an object holding \"config\", not [{\"config\":[{\"ad_url\":\"https://www.ve..."},
      {"config a string", [](json& c) { c["config"] = "on"; }, f + "\"config\" must be a list holding one group of settings, not \"on\""},
      {"config an empty list", [](json& c) { c["config"] = json::array(); }, f + "\"config\" must be a list holding one group of settings, not []"},
      {"no config", [](json& c) { c = json::object(); }, f + "\"config\" is missing"},
      {"no level", [](json& c) { c["config"][0].erase("level"); }, f + "\"level\" is missing"},
      {"a level value given as a list", [&](json& c) { level(c)["medQuestionTime"] = json::array({20}); },
       f + "\"medQuestionTime\" must be a whole number from 1 to 300 seconds, not [20]"},
      {"question time 0", [&](json& c) { level(c)["easyQuestionTime"] = 0; }, f + "\"easyQuestionTime\" must be from 1 to 300 seconds (it is 0)"},
      {"question time negative", [&](json& c) { level(c)["hardQuestionTime"] = -5; }, f + "\"hardQuestionTime\" must be from 1 to 300 seconds (it is -5)"},
      {"question time of hours", [&](json& c) { level(c)["easyQuestionTime"] = 3600; }, f + "\"easyQuestionTime\" must be from 1 to 300 seconds (it is 3600)"},
      {"question time beyond any integer", [&](json& c) { level(c)["easyQuestionTime"] = "99999999999"; },
       f + "\"easyQuestionTime\" must be from 1 to 300 seconds (it is \"99999999999\")"},
      {"question time a fraction", [&](json& c) { level(c)["easyQuestionTime"] = 7.5; }, f + "\"easyQuestionTime\" must be a whole number from 1 to 300 seconds, not 7.5"},
      {"question time a word", [&](json& c) { level(c)["easyQuestionTime"] = "30s"; }, f + "\"easyQuestionTime\" must be a whole number from 1 to 300 seconds, not \"30s\""},
      {"question time missing", [&](json& c) { level(c).erase("medQuestionTime"); }, f + "\"medQuestionTime\" is missing (a whole number from 1 to 300 seconds)"},
      {"help beyond the question's time", [&](json& c) { level(c)["hardBibleHelp"] = 6; }, f + "\"hardBibleHelp\" must be from 1 to 5 seconds (it is 6)"},
      {"help a large negative", [&](json& c) { level(c)["easyBibleHelp"] = -99999999999LL; },
       f + "\"easyBibleHelp\" must be from 1 to 30 seconds (it is -99999999999)"},
      {"pop-up time 0", [&](json& c) { level(c)["medBibleTime"] = "0"; }, f + "\"medBibleTime\" must be from 1 to 300 seconds (it is \"0\")"},
      {"points 0", [&](json& c) { level(c)["easyPoint"] = 0; }, f + "\"easyPoint\" must be from 1 to 1000 points (it is 0)"},
      {"points null", [&](json& c) { level(c)["easyPoint"] = nullptr; }, f + "\"easyPoint\" must be a whole number from 1 to 1000 points, not null"},
      {"threshold 0", [&](json& c) { ll(c, "freeze")["awarded"] = 0; }, f + "\"awarded\" of \"freeze\" must be from 1 to 100000 (it is 0)"},
      {"a price below 0", [&](json& c) { ll(c, "call")["pricing"][0]["hard"] = -60; },
       f + "\"hard\" of the pricing of \"call\" must be from 0 to 1000000 credits (it is -60)"},
      {"a price missing", [&](json& c) { ll(c, "shock")["pricing"][0].erase("med"); },
       f + "\"med\" of the pricing of \"shock\" is missing (a whole number from 0 to 1000000 credits)"},
      {"a lifeline missing", [](json& c) { c["config"][0]["lifelines"][0].erase("call"); }, f + "\"call\" of \"lifelines\" is missing"},
      {"a lifeline a number", [](json& c) { c["config"][0]["lifelines"][0]["shock"] = 5; },
       f + "\"shock\" of \"lifelines\" must be a list holding one group of settings, not 5"},
      {"a size beyond reason", [&](json& c) { ll(c, "shock")["size"] = 1e9; }, f + "\"size\" of \"shock\" must be from 0 to 10000 MB (it is 1000000000.0)"},
      {"a button text a number", [](json& c) { c["config"][0]["info"][0]["quitBtn"] = 1; }, f + "\"quitBtn\" must be a text, not 1"},
      {"a link a list", [](json& c) { c["config"][0]["info"][0]["urlA"] = json::array(); }, f + "\"urlA\" must be a text, not []"},
      {"the collector an object", [](json& c) { c["config"][0]["analytics"][0]["collector"] = json::object(); }, f + "\"collector\" must be a text, not {}"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    json c = shipped();
    r.edit(c);
    write(c.dump(2));
    // The rows leave out the closing full stop, which is added here.
    EXPECT_EQ(load(), r.message.empty() ? "(loaded)" : r.message + ".");
  }
}

// The first time the game is played at that level, the clock is what the file says.
TEST_F(SettingsFile, ValuesWrittenAsTextsReadAsTheirNumbers) {
  json c = shipped();
  // This also lowers the limit for easyBibleHelp from 30 to 12 seconds; the shipped help time has
  // to fit under it for the file to load.
  c["config"][0]["level"][0]["easyQuestionTime"] = "12";
  write(c.dump());
  ASSERT_EQ(load(), "(loaded)");
  EXPECT_EQ(vz::Config::getInstance().getLevelTime("easy"), 12);
}

// Broken files: each a plain message from the loader, never a crash or a hang.
TEST_F(SettingsFile, BrokenFilesGiveAPlainMessage) {
  const std::string shippedText = shipped().dump(2);
  struct Row {
    const char* name;
    std::string text;
    std::string message;
  };
  // Here nesting is counted from the top of the file, and the 65th level is refused. In "deeply
  // nested" the brace is level 1 and the brackets begin at column 12, so level 65 is the 64th
  // bracket, at 12 + 63 = 75. In "a deep value" three levels are already open and the brackets
  // begin at column 27, so it is the 62nd, at 27 + 61 = 88. The 1e400 is valid JSON but beyond the
  // largest double, about 1.8e308, hence its own message.
  const Row rows[] = {
      {"empty", "", "data/config.txt is empty."},
      {"not UTF-8", "{\"config\": [{\"bible_err\": \"d\xE9sol\xE9\"}]}", "data/config.txt is not UTF-8 text (line 1, column 29)."},
      {"deeply nested", "{\"config\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "data/config.txt is nested too deeply (line 1, column 75)."},
      {"a number beyond any double", "{\"config\": [{\"level\": [{\"easyPoint\": 1e400}]}]}",
       "data/config.txt holds a number too large to read."},
      {"a deep value", "{\"config\": [{\"bible_err\": " + std::string(64, '[') + std::string(64, ']') + "}]}",
       "data/config.txt is nested too deeply (line 1, column 88)."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    write(r.text);
    EXPECT_EQ(load(), r.message);
  }

  // dump() ends without a line break, so dropping a single byte already takes the closing brace.
  for (std::size_t cut : {shippedText.size() / 3, shippedText.size() / 2, shippedText.size() - 1}) {
    SCOPED_TRACE(cut);
    write(shippedText.substr(0, cut));
    const std::string message = load();
    EXPECT_EQ(message.rfind("data/config.txt is not valid JSON (line ", 0), 0u) << message;
  }

  write("{}");
  // Growing the file fills it with zero bytes, which would not parse either; the message about
  // size shows that the length is checked first.
  std::filesystem::resize_file(dir / "data" / "config.txt", std::uintmax_t{100} << 20);  // 100 MB, sparse
  EXPECT_EQ(load(), "data/config.txt is too large (100 MB; the game reads at most 1 MB).");

  // A directory of the same name exists but cannot be read as a file, which has to give another
  // message than a missing one. The file must go first, or the directory could not be made.
  std::filesystem::remove(dir / "data" / "config.txt");
  std::filesystem::create_directory(dir / "data" / "config.txt");
  EXPECT_EQ(load(), "data/config.txt cannot be read.");
  std::filesystem::remove(dir / "data" / "config.txt");
  EXPECT_EQ(load(), "data/config.txt is missing.");
  // A missing file also leaves a line in the trace, besides the message for the player.
  EXPECT_TRUE(t.traced("data/config.txt does NOT exist !!!!"));
}

}  // namespace
