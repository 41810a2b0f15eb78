// The window's icon as the window driver reads it: the game's own PNG, the colours of its soft
// edges as drawn (cairo hands them over multiplied by their alpha), and files that are no icon.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/WindowDriver.h"

namespace {

namespace fs = std::filesystem;

class IconFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vezur-icon-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A PNG of the given size, filled with one colour at one alpha.
  fs::path png(const std::string& name, int w, int h, double r, double g, double b, double a) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_paint(cr);
    cairo_destroy(cr);
    const fs::path file = dir_ / name;
    EXPECT_EQ(cairo_surface_write_to_png(s, file.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
    return file;
  }
  fs::path dir_;
};

TEST_F(IconFiles, TheGamesIconReadsAtItsSizeWithItsRoundedCornersClear) {
  const fs::path icon = fs::path(VI_SOURCE_ROOT) / "packaging/icons/128x128/apps/example.velmora.VezurIzavur.png";
  std::string why;
  const auto pixels = platform::loadIconPixels(icon, &why);
  ASSERT_TRUE(pixels) << why;
  EXPECT_EQ(pixels->width, 128);
  EXPECT_EQ(pixels->height, 128);
  ASSERT_EQ(pixels->argb.size(), 128u * 128u);
  EXPECT_EQ(pixels->argb.front() >> 24, 0u) << "the corner outside the rounded tile is drawn";
  EXPECT_EQ(pixels->argb[64 * 128 + 64] >> 24, 255u) << "Zibbo's face is not opaque";
}

// A half-clear red pixel is still red, not the dark red cairo keeps.
TEST_F(IconFiles, HalfClearPixelsKeepTheirColour) {
  const auto pixels = platform::loadIconPixels(png("half.png", 2, 2, 1.0, 0.0, 0.0, 0.5));
  ASSERT_TRUE(pixels);
  const std::uint32_t p = pixels->argb[0];
  EXPECT_NEAR(int(p >> 24), 128, 1);
  EXPECT_EQ((p >> 16) & 0xFF, 255u);
  EXPECT_EQ(p & 0xFFFF, 0u);
  const auto clear = platform::loadIconPixels(png("clear.png", 2, 2, 1.0, 1.0, 1.0, 0.0));
  ASSERT_TRUE(clear);
  EXPECT_EQ(clear->argb[0], 0u);
}

TEST_F(IconFiles, WhatIsNoIconIsRefusedInWords) {
  std::ofstream(dir_ / "text.png") << "not a picture";
  struct Case {
    fs::path file;
    const char* reason;
  };
  for (const Case& c : {Case{dir_ / "missing.png", "no such file"}, Case{dir_ / "text.png", "cannot read"},
                        Case{dir_, "no such file"},
                        Case{png("huge.png", 2048, 4, 0, 0, 1, 1), "up to 1024 x 1024"}}) {
    SCOPED_TRACE(c.file.string());
    std::string why;
    EXPECT_FALSE(platform::loadIconPixels(c.file, &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

}  // namespace
