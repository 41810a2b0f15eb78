/*
 * Starts the whole game on a data folder holding one broken file and checks that it stops on the
 * loader. AppCopy builds that folder on disk, the harness is pointed at it through appDir, and
 * after three seconds of game time the test reads the error text, the loaded flag and the menu's
 * visibility. The folder must be complete before the harness starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/App.h"
#include "screens/LoadView.h"
#include "screens/MenuView.h"
#include "support/GameHarness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GameHarness;
namespace fs = std::filesystem;

// A copy of the game's folder with one of its data files replaced.
struct AppCopy {
  fs::path dir;
  // `file` is relative to the folder, such as data/config.txt, so the last write replaces one of
  // the two good copies made just before it. The process id in the name keeps test runs going on
  // at the same time apart.
  AppCopy(const std::string& tag, const std::string& file, const std::string& content) {
    dir = fs::temp_directory_path() / ("vz-bad-data-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path src = VI_SOURCE_ROOT;
    fs::create_directories(dir / "data");
    // remove_all deletes a link without following it, so the clean-up leaves the source assets
    // alone.
    fs::create_directory_symlink(src / "assets", dir / "assets");
    fs::copy_file(src / "data" / "config.txt", dir / "data" / "config.txt");
    fs::copy_file(src / "data" / "questions.txt", dir / "data" / "questions.txt");
    std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << content;
  }
  ~AppCopy() {
    // The error_code overload reports a failure instead of throwing, since an exception leaving a
    // destructor would end the test program.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// What a player sees when a data file is broken: the loader with a plain message, and no menu
// (so no question is ever shown from a bad bank, and no clock runs on impossible settings).
TEST(BadDataFiles, TheGameStopsOnTheLoaderWithAPlainMessage) {
  nlohmann::json settings = nlohmann::json::parse(std::ifstream(fs::path(VI_SOURCE_ROOT) / "data" / "config.txt"));
  auto impossible = settings;
  impossible["config"][0]["level"][0]["easyQuestionTime"] = "99999999999";
  impossible["config"][0]["level"][0]["easyBibleHelp"] = -99999999999LL;
  auto wrongShape = settings;
  wrongShape["config"] = "settings";
  struct Row {
    const char* tag;
    const char* file;
    std::string content;
    std::string message;
  };
  const Row rows[] = {
      {"deep", "data/questions.txt",
       "{\"question\": [{\"id\": \"1\", \"question_title\": \"Who?\", \"option_1\": " + std::string(100000, '[') + "]}]}",
       "data/questions.txt: question 1 (id \"1\"), \"option_1\" is not a text (line 1, column 65)."},
      {"clock", "data/config.txt", impossible.dump(),
       "data/config.txt: \"easyQuestionTime\" must be from 1 to 300 seconds (it is \"99999999999\")."},
      {"shape", "data/config.txt", wrongShape.dump(),
       "data/config.txt: \"config\" must be a list holding one group of settings, not \"settings\"."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tag);
    // Declared before the harness and so destroyed after it: the folder stays on disk as long as
    // the game runs.
    AppCopy app(r.tag, r.file, r.content);
    GameHarness h({.appDir = app.dir});
    h.start();
    h.advance(3000ms);
    auto* loader = h.app().loaderView;
    EXPECT_TRUE(h.shown("loaderView/error_txt"));
    EXPECT_EQ(loader->errorText(), "The game cannot start.\n" + r.message);
    EXPECT_FALSE(h.app().isLoaded());
    EXPECT_FALSE(h.app().menuView->visible());
  }
}

}  // namespace
