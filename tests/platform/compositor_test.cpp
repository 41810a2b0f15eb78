// The two ways of composing a frame must show the same picture: pixman (a window without a
// graphics chip) against SDL's software renderer, over art that is turned, mirrored, stretched,
// tinted, half transparent, masked and filled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlatformFixtures.h"
#include "platform/display/Container.h"
#include "platform/display/Shape.h"
#include "platform/display/Symbol.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "support/TestRuntime.h"

using namespace platform;

namespace {

constexpr int kW = 360, kH = 300;

struct Frame {
  std::vector<std::uint32_t> px;
  std::size_t textures = 0;
};

template <typename T>
T* put(Container& to, std::unique_ptr<T> o, double x, double y) {
  o->setPosition(x, y);
  return to.addChild(std::move(o));
}

// Draws the scene with the given compositing; `change` runs after the first frame, and the frame
// after it is the one returned (drawn in part, over the first).
Frame draw(Compositing how, const std::function<void(Stage&)>& build, const std::function<void(Stage&)>& change) {
  if (how == Compositing::Pixman)
    setenv("VI_RENDERER", "pixman", 1);
  else
    unsetenv("VI_RENDERER");
  testing_support::TestRuntime t{kW, kH};
  unsetenv("VI_RENDERER");
  platform_fixtures::useFixtureAssets();
  build(t.stage());
  while (t.rt().renderFrame()) {
  }
  if (change) {
    change(t.stage());
    while (t.rt().renderFrame()) {
    }
  }
  Frame f;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) f.px.push_back(t.rt().renderer().pixelAt(x, y));
  f.textures = t.rt().renderer().stats().cachedTextures;
  return f;
}

int channelGap(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16, 24}) worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

// Where the two frames differ by more than rounding: a count, and the first place.
std::string compare(const Frame& sdl, const Frame& pixman) {
  int far = 0, first = -1;
  for (std::size_t i = 0; i < sdl.px.size(); ++i)
    if (channelGap(sdl.px[i], pixman.px[i]) > 40) {
      if (first < 0) first = int(i);
      ++far;
    }
  // Edges of turned and stretched art are smoothed a little differently by each.
  if (far <= int(sdl.px.size() / 200)) return "";
  return std::to_string(far) + " pixels differ, the first at " + std::to_string(first % kW) + "," +
         std::to_string(first / kW) + ": " + platform_fixtures::describe(pixman.px[std::size_t(first)]) +
         " instead of " + platform_fixtures::describe(sdl.px[std::size_t(first)]);
}

void scene(Container& s) {
  put(s, std::make_unique<Shape>(kW, kH, Color::fromHex(0x1B2A6B)), 0, 0);
  auto* plain = put(s, std::make_unique<Symbol>("test/halves.svg"), 10, 10);
  (void)plain;
  auto* turned = put(s, std::make_unique<Symbol>("test/halves.svg"), 200, 20);
  turned->setRotation(30);
  auto* mirrored = put(s, std::make_unique<Symbol>("test/disc.svg"), 20, 260);
  mirrored->setScaleY(-1.3);
  // Mirrored at their own size (pixman copies their mirror images whole): across, down, both.
  auto* across = put(s, std::make_unique<Symbol>("test/quarters.svg"), 70, 120);
  across->setScaleX(-1);
  auto* down = put(s, std::make_unique<Symbol>("test/quarters.svg"), 80, 180);
  down->setScaleY(-1);
  auto* both = put(s, std::make_unique<Symbol>("test/quarters.svg"), 210, 180);
  both->setScale(-1);
  auto* faded = put(s, std::make_unique<Symbol>("test/translucent.svg"), 120, 120);
  faded->setAlpha(0.55);
  auto* group = put(s, std::make_unique<Container>(), 220, 160);
  group->setTint(Color::fromHex(0xFF8040));
  group->setAlpha(0.8);
  put(*group, std::make_unique<Symbol>("test/white.svg"), 0, 0);
  auto* bar = put(s, std::make_unique<Shape>(120, 14, Color::fromHex(0xFFC23D)), 150, 250);
  bar->setRotation(-15);
  auto* veil = put(s, std::make_unique<Shape>(kW, 40, Color::fromHex(0x000000)), 0, 120);
  veil->setAlpha(0.3);
  TextStyle style;
  style.size = 26;
  style.color = Color::fromHex(0xFFFFFF);
  auto text = std::make_unique<TextField>(200, 40, style);
  text->setText("Amen");
  put(s, std::move(text), 40, 200);
  auto* masked = put(s, std::make_unique<Container>(), 280, 220);
  put(*masked, std::make_unique<Symbol>("test/halves.svg"), 0, 0);
  auto* window = put(s, std::make_unique<Shape>(40, 30), 290, 230);
  masked->setMask(window);
}

TEST(Compositing, PixmanShowsWhatSdlShowsWholeAndAfterAChangeDrawnInPart) {
  const Frame sdl = draw(Compositing::Sdl, scene, nullptr);
  const Frame pixman = draw(Compositing::Pixman, scene, nullptr);
  // The art is there: most of the frame is something other than the backdrop.
  const auto art = std::count_if(sdl.px.begin(), sdl.px.end(), [](std::uint32_t p) { return (p & 0xFFFFFF) != 0x1B2A6B; });
  EXPECT_GT(art, kW * kH / 4);
  EXPECT_EQ(compare(sdl, pixman), "");
  EXPECT_EQ(sdl.textures, pixman.textures);

  // A fade and a turn drawn over the frame before: still the same picture.
  auto change = [](Stage& s) {
    s.childAt(2)->setRotation(75);
    s.childAt(7)->setAlpha(0.2);
    s.childAt(8)->setTint(Color::fromHex(0x40FF80));
  };
  EXPECT_EQ(compare(draw(Compositing::Sdl, scene, change), draw(Compositing::Pixman, scene, change)), "");
}

// A frame big enough to be composed in bands of rows on several threads, through frames that
// draw whole (layers of still runs made and drawn from), in part, and after a fade over it all.
struct Banded {
  std::vector<std::vector<std::uint32_t>> frames;
  int mostBands = 0;
};
Banded drawInBands(const char* threads) {
  constexpr int w = 720, h = 640;
  setenv("VI_RENDERER", "pixman", 1);
  setenv("VI_COMPOSE_THREADS", threads, 1);
  testing_support::TestRuntime t{w, h};
  unsetenv("VI_RENDERER");
  unsetenv("VI_COMPOSE_THREADS");
  platform_fixtures::useFixtureAssets();
  auto* big = put(t.stage(), std::make_unique<Container>(), 0, 0);
  big->setScale(2);
  scene(*big);
  auto* veil = put(t.stage(), std::make_unique<Shape>(w, h, Color::fromHex(0x102040)), 0, 0);
  veil->setAlpha(0);
  Banded out;
  auto shot = [&] {
    while (t.rt().renderFrame()) out.mostBands = std::max(out.mostBands, t.rt().renderer().stats().bands);
    std::vector<std::uint32_t>& px = out.frames.emplace_back();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px.push_back(t.rt().renderer().pixelAt(x, y));
  };
  shot();
  big->childAt(2)->setRotation(75);  // turned, in part
  shot();
  for (double a : {0.2, 0.4, 0.5, 0.6}) {  // whole frames over a still scene: its layer
    veil->setAlpha(a);
    shot();
  }
  big->childAt(8)->setTint(Color::fromHex(0x40FF80));  // under the veil, in part
  big->childAt(7)->setAlpha(0.3);
  shot();
  return out;
}

TEST(Compositing, PixmanInBandsOnSeveralThreadsDrawsToTheBitWhatOneThreadDraws) {
  const Banded one = drawInBands("1"), four = drawInBands("4");
  EXPECT_EQ(one.mostBands, 1);
  EXPECT_GT(four.mostBands, 1);  // else this compares nothing
  ASSERT_EQ(one.frames.size(), four.frames.size());
  for (std::size_t f = 0; f < one.frames.size(); ++f) {
    const auto& a = one.frames[f];
    const auto& b = four.frames[f];
    const auto at = std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin();
    EXPECT_EQ(at, std::ptrdiff_t(a.size())) << "frame " << f << ": first difference at " << at % 720 << ","
                                            << at / 720;
  }
}

}  // namespace
