// The window's place and size between runs, and the window's own limits.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/render/SdlWindow.h"
#include "platform/system/WindowSettings.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class Folder {
 public:
  Folder() : dir_(fs::temp_directory_path() / ("vezur-window-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path operator/(const std::string& name) const { return dir_ / name; }

 private:
  fs::path dir_;
};

std::string read(const fs::path& f) {
  std::ifstream in(f);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WindowSettings, WhatIsSavedComesBack) {
  Folder dir;
  const auto file = dir / WindowSettings::kFileName;
  EXPECT_FALSE(WindowSettings::load(file, 320, 480)) << "no file, no place";
  ASSERT_TRUE(WindowSettings::save(file, {-40, 25, 700, 1000}));
  auto back = WindowSettings::load(file, 320, 480);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->x, -40);
  EXPECT_EQ(back->y, 25);
  EXPECT_EQ(back->width, 700);
  EXPECT_EQ(back->height, 1000);
  // Saved again: the new file replaces the old one whole, and nothing is left beside it.
  ASSERT_TRUE(WindowSettings::save(file, {10, 20, 400, 600}));
  EXPECT_EQ(WindowSettings::load(file, 320, 480)->width, 400);
  EXPECT_FALSE(fs::exists(file.string() + ".new"));
}

TEST(WindowSettings, ABrokenOrHostileFileIsIgnored) {
  const std::string good = "x=1\ny=2\nwidth=640\nheight=1136\n";
  ASSERT_TRUE(WindowSettings::parse(good, 320, 480));
  ASSERT_TRUE(WindowSettings::parse("# a comment\r\nx=1\r\ny=2\r\nwidth=640\r\nheight=1136\r\n", 320, 480))
      << "a file saved by an editor with Windows line ends";
  const char* bad[] = {
      "",
      "garbage",
      "x=1\ny=2\nwidth=640\n",                       // a size missing
      "x=1\ny=2\nwidth=640\nheight=1136\nx=5\n",     // twice
      "x=1\ny=2\nwidth=640\nheight=1136\ncolour=9\n",  // not ours
      "x=1\ny=2\nwidth=640px\nheight=1136\n",
      "x=1\ny=2\nwidth=\nheight=1136\n",
      "x=1\ny=2\nwidth= 640\nheight=1136\n",
      "x=1\ny=2\nwidth=0x280\nheight=1136\n",
      "x=1\ny=2\nwidth=319\nheight=1136\n",          // below the smallest window
      "x=1\ny=2\nwidth=640\nheight=479\n",
      "x=1\ny=2\nwidth=-640\nheight=1136\n",
      "x=1\ny=2\nwidth=9000\nheight=1136\n",         // more than any screen
      "x=1\ny=2\nwidth=640\nheight=99999999999999999999999\n",
      "x=70000\ny=2\nwidth=640\nheight=1136\n",      // far off any desktop
      "x=1\ny=-70000\nwidth=640\nheight=1136\n",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(WindowSettings::parse(text, 320, 480));
  }
}

TEST(WindowSettings, OnlyASmallPlainFileIsRead) {
  Folder dir;
  const auto file = dir / WindowSettings::kFileName;
  // A pipe would never end if it were read.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_FALSE(WindowSettings::load(file, 320, 480));
  fs::remove(file);
  fs::create_directory(file);
  EXPECT_FALSE(WindowSettings::load(file, 320, 480));
  fs::remove(file);
  std::ofstream(file) << "x=1\ny=2\nwidth=640\nheight=1136\n" << std::string(4096, '#') << "\n";
  EXPECT_FALSE(WindowSettings::load(file, 320, 480));
}

TEST(WindowSettings, ASaveThatCannotBeWrittenLeavesTheOldFile) {
  Folder dir;
  const auto file = dir / WindowSettings::kFileName;
  ASSERT_TRUE(WindowSettings::save(file, {1, 2, 640, 1136}));
  const std::string before = read(file);
  // Someone put a link where the new file is written: it is not followed.
  const auto victim = dir / "victim.txt";
  std::ofstream(victim) << "keep me";
  fs::create_symlink(victim, file.string() + ".new");
  EXPECT_FALSE(WindowSettings::save(file, {5, 5, 700, 900}));
  EXPECT_EQ(read(victim), "keep me");
  EXPECT_EQ(read(file), before);
  // A folder that cannot be written to.
  EXPECT_FALSE(WindowSettings::save(dir / "no-such-folder" / WindowSettings::kFileName, {1, 2, 640, 1136}));
}

// The real window on SDL's offscreen driver: never smaller than its minimum, and it reports
// where it is.
TEST(Window, KeepsItsMinimumSizeAndKnowsItsPlace) {
  if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowOptions o;
  o.width = 200;
  o.height = 300;
  o.minWidth = 320;
  o.minHeight = 480;
  o.position = Point{40, 30};
  std::unique_ptr<Renderer> r;
  try {
    r = makeWindowRenderer(o);
  } catch (const std::exception& e) {
    GTEST_SKIP() << e.what();
  }
  SDL_Window* w = sdlWindowOf(*r);
  ASSERT_NE(w, nullptr);
  int mw = 0, mh = 0;
  SDL_GetWindowMinimumSize(w, &mw, &mh);
  EXPECT_EQ(mw, 320);
  EXPECT_EQ(mh, 480);
  auto placed = r->windowPlacement();
  ASSERT_TRUE(placed);
  EXPECT_GE(placed->width, 320);
  EXPECT_GE(placed->height, 480);
  SDL_SetWindowSize(w, 100, 100);
  placed = r->windowPlacement();
  EXPECT_GE(placed->width, 320) << "the window was made smaller than its minimum";
  EXPECT_GE(placed->height, 480);
}

}  // namespace
