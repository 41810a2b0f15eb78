// A turned copy drawn by our own loop must look as pixman's general path draws it: the same
// pixels within rounding, nothing outside the turned picture touched, and no read outside it
// (the sanitizer runs see to that) for pictures down to a single pixel.
#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/render/TurnedCopy.h"

using namespace platform;

namespace {

constexpr int kW = 200, kH = 160;

// Premultiplied: each colour at most its alpha. Clear, solid and noisy parts, so that the edges
// inside the picture and its own soft edges are both there.
std::vector<std::uint32_t> picture(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> px(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t a = 0, r = 0, g = 0, b = 0;
      if (x < w / 3) {
        a = 0;  // clear
      } else if (y < h / 2) {
        a = 255, r = 200, g = 40, b = 90;  // solid
      } else {
        a = rng() % 256;
        r = a ? rng() % (a + 1) : 0, g = a ? rng() % (a + 1) : 0, b = a ? rng() % (a + 1) : 0;
      }
      px[std::size_t(y) * std::size_t(w) + std::size_t(x)] = a << 24 | r << 16 | g << 8 | b;
    }
  return px;
}

std::vector<std::uint32_t> backdrop() {
  std::mt19937 rng(99);
  std::vector<std::uint32_t> px(std::size_t(kW) * kH);
  for (auto& p : px) p = 0xFF000000u | (rng() & 0xFFFFFFu);
  return px;
}

struct Case {
  const char* what;
  int w, h;          // the picture
  double turn, scale;  // degrees, and a stretch
  double cx, cy;     // where its centre lands in the frame
  std::uint8_t alpha;
};

// Output -> picture, for a picture turned about its centre and put at (cx, cy).
BackMap backFor(const Case& c) {
  const double r = c.turn * M_PI / 180, cs = std::cos(r) / c.scale, sn = std::sin(r) / c.scale;
  // Inverse of: p' = R S (p - centre) + (cx, cy)
  BackMap m;
  m.a = cs, m.c = sn, m.b = -sn, m.d = cs;
  m.tx = c.w / 2.0 - (cs * c.cx + sn * c.cy);
  m.ty = c.h / 2.0 - (-sn * c.cx + cs * c.cy);
  return m;
}

void withPixman(std::vector<std::uint32_t>& frame, std::vector<std::uint32_t>& pic, const Case& c, const BackMap& m) {
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, frame.data(), kW * 4);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, c.w, c.h, pic.data(), c.w * 4);
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_f_transform f{};
  f.m[0][0] = m.a, f.m[0][1] = m.c, f.m[0][2] = m.tx;
  f.m[1][0] = m.b, f.m[1][1] = m.d, f.m[1][2] = m.ty;
  f.m[2][2] = 1;
  pixman_transform_t t;
  pixman_transform_from_pixman_f_transform(&t, &f);
  pixman_image_set_transform(src, &t);
  pixman_image_t* mask = nullptr;
  if (c.alpha != 255) {
    const pixman_color_t k{0, 0, 0, static_cast<std::uint16_t>(c.alpha * 257)};
    mask = pixman_image_create_solid_fill(&k);
  }
  pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, kW, kH);
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(src);
  pixman_image_unref(dst);
}

int gap(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int s : {0, 8, 16, 24}) worst = std::max(worst, std::abs(int(a >> s & 0xFF) - int(b >> s & 0xFF)));
  return worst;
}

TEST(TurnedCopy, DrawsWhatPixmanDrawsWithinRoundingAndNothingElse) {
  const std::vector<Case> cases = {
      {"a small turn", 90, 60, 7, 1, 100, 80, 255},
      {"at 45 degrees, half transparent", 90, 60, 45, 1, 100, 80, 128},
      {"turned past a right angle and grown", 70, 50, 100, 2.2, 100, 80, 255},
      {"upside down and shrunk", 120, 90, -170, 0.45, 90, 70, 200},
      {"hanging over the frame's corner", 90, 60, 30, 1.5, 10, 150, 255},
      {"a picture of three by two", 3, 2, 60, 12, 100, 80, 255},
      {"a single pixel", 1, 1, 20, 30, 100, 80, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint32_t> pic = picture(c.w, c.h, 7);
    if (c.w * c.h < 8)
      for (auto& p : pic) p = 0xFF3060C0u;  // the tiny ones opaque, or there would be nothing to see
    const BackMap m = backFor(c);
    std::vector<std::uint32_t> ours = backdrop(), theirs = backdrop();
    const std::vector<std::uint32_t> before = ours;
    drawTurned({pic.data(), c.w, c.h, c.w}, {ours.data(), kW, kH, kW}, 0, 0, kW, kH, m, c.alpha);
    withPixman(theirs, pic, c, m);
    int changed = 0, far = 0, worst = 0, strayed = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      if (theirs[i] != before[i]) ++changed;
      if (ours[i] != before[i] && theirs[i] == before[i] && gap(ours[i], before[i]) > 2) ++strayed;
      const int g = gap(ours[i], theirs[i]);
      worst = std::max(worst, g);
      if (g > 2) ++far;
    }
    EXPECT_GT(changed, 0) << "the picture lands in the frame";
    EXPECT_LE(worst, 4);
    EXPECT_LE(far, changed / 100) << "a step or two of rounding, here and there";
    EXPECT_EQ(strayed, 0) << "nothing drawn where pixman draws nothing";
  }
}

TEST(TurnedCopy, KeepsToTheBoxItIsGiven) {
  const Case c{"", 90, 60, 30, 1.5, 100, 80, 255};
  std::vector<std::uint32_t> pic = picture(c.w, c.h, 3);
  std::vector<std::uint32_t> frame = backdrop();
  const std::vector<std::uint32_t> before = frame;
  drawTurned({pic.data(), c.w, c.h, c.w}, {frame.data(), kW, kH, kW}, 80, 60, 120, 100, backFor(c), 255);
  int inside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const std::size_t i = std::size_t(y) * kW + std::size_t(x);
      const bool in = x >= 80 && x < 120 && y >= 60 && y < 100;
      if (!in) {
        ASSERT_EQ(frame[i], before[i]) << x << "," << y;
      }
      if (in && frame[i] != before[i]) ++inside;
    }
  EXPECT_GT(inside, 40 * 40 / 2);
}

}  // namespace
