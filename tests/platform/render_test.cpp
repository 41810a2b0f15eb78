#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>
#include <thread>
#include <chrono>

#include "PlatformFixtures.h"
#include "platform/display/Clip.h"
#include "platform/display/Container.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/SvgDocument.h"
#include "platform/display/Symbol.h"
#include "platform/display/TextField.h"
#include "support/TestRuntime.h"

using namespace platform;
using platform_fixtures::describe;
using platform_fixtures::near;
using platform_fixtures::Rgb;

namespace {

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

class Render : public ::testing::Test {
 protected:
  Render() { platform_fixtures::useFixtureAssets(); }

  Stage& stage() { return t.stage(); }
  Renderer& renderer() { return t.rt().renderer(); }
  std::uint32_t px(int x, int y) { return renderer().pixelAt(x, y); }
  void render() { t.rt().renderFrame(); }

  template <typename T>
  T* add(std::unique_ptr<T> o, double x, double y, Container* to = nullptr) {
    o->setPosition(x, y);
    return (to ? *to : static_cast<Container&>(stage())).addChild(std::move(o));
  }
  Symbol* symbol(const std::string& art, double x, double y, Container* to = nullptr) {
    return add(std::make_unique<Symbol>("test/" + art), x, y, to);
  }
  // A screen still to come: hidden on the stage.
  Container* hiddenScreen(double x, double y) {
    auto c = std::make_unique<Container>();
    c->setVisible(false);
    return add(std::move(c), x, y);
  }
  // A hidden screen of one drawing 1500 pixels square (8.6 MB: two fit in 3/4 of the 24 MB
  // texture bound); `size` is the drawing's own.
  Container* bigScreen(const char* art, double size) {
    Container* s = hiddenScreen(0, 0);
    s->setScale(1500 / size);
    symbol(art, 0, 0, s);
    return s;
  }
  // A frame is drawn (and the cache swept) only when something changed: a small square moves.
  void tick() {
    if (!ticker_) ticker_ = add(std::make_unique<Shape>(10, 10, Color{255, 0, 0}), 600, 0);
    ticker_->setX(ticker_->x() == 600 ? 610 : 600);
    render();
  }
  Shape* ticker_ = nullptr;

  // Bounding box of the pixels brighter than `level` inside a search area.
  Rect inkBox(Rect area, int level = 60) {
    // The minima start huge and the maxima at -1, so the first bright pixel sets all four sides,
    // and an r still at -1 means none was found.
    int l = 1 << 30, t0 = 1 << 30, r = -1, b = -1;
    for (int y = int(area.y); y < int(area.bottom()); ++y)
      for (int x = int(area.x); x < int(area.right()); ++x) {
        const auto c = platform_fixtures::rgb(px(x, y));
        if (c.r > level || c.g > level || c.b > level) {
          l = std::min(l, x), t0 = std::min(t0, y), r = std::max(r, x), b = std::max(b, y);
        }
      }
    if (r < 0) return {};
    // r and b are the last lit column and row, so columns 10 to 12 give a width of 3.
    return {double(l), double(t0), double(r - l + 1), double(b - t0 + 1)};
  }

  testing_support::TestRuntime t{640, 400};
};

// The arguments are expanded more than once, so they must be free of side effects. A colour
// written with braces needs its own parentheses, since the preprocessor splits arguments at commas
// inside braces. The open stream at the end lets a test append its own text.
#define EXPECT_PIXEL(x, y, colour) EXPECT_TRUE(near(px(x, y), colour)) << "at " << (x) << "," << (y) << ": " << describe(px(x, y))

TEST_F(Render, ASceneOfSymbolsAndTextRendersToAPngWithTheRightColoursInPlace) {
  auto scene = std::make_unique<Container>();
  scene->setName("scene");
  Container* s = add(std::move(scene), 20, 10);
  // The group's (20,10) is added to child positions, so this 100x100 square covers x 20..120 and y
  // 10..110, with probes just inside and outside that.
  symbol("red.svg", 0, 0, s);
  // On the stage this covers x 170..370, turning from green to blue at x 270, between the probes
  // at 265 and 275.
  Symbol* halves = symbol("halves.svg", 150, 0, s);
  halves->setScale(2);  // 200x200, rasterised at that size
  TextStyle style;
  style.size = 48;
  style.color = Color::fromHex(0xFFFFFF);
  style.align = TextAlign::Center;
  style.valign = TextVAlign::Middle;
  auto label = std::make_unique<TextField>(200, 80, style);
  label->setText("Amen");
  TextField* text = add(std::move(label), 400, 250, s);

  render();
  const auto file = t.storageDir() / "scene.png";
  ASSERT_TRUE(renderer().savePng(file));

  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  // Cairo hands back a surface object even when loading fails, so the status is checked before
  // size and data are used.
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(png), 640);
  ASSERT_EQ(cairo_image_surface_get_height(png), 400);
  auto pngPixel = [&](int x, int y) {
    // The stride counts bytes, so the row offset is added to the byte pointer before the row is
    // read as 32-bit pixels.
    const auto* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
  };
  struct Probe {
    int x, y;
    Rgb want;
  };
  const std::vector<Probe> probes = {
      {5, 5, kBlack},     {21, 11, kRed},     {118, 108, kRed},  {121, 50, kBlack},  // the red square's corners
      {175, 20, kGreen},  {265, 200, kGreen}, {275, 20, kBlue},  {365, 205, kBlue},  // halves at twice the size
      {372, 100, kBlack}, {175, 215, kBlack},
  };
  for (const auto& p : probes) {
    EXPECT_TRUE(near(pngPixel(p.x, p.y), p.want)) << "png at " << p.x << "," << p.y << ": " << describe(pngPixel(p.x, p.y));
    EXPECT_EQ(pngPixel(p.x, p.y), px(p.x, p.y)) << "the png holds the frame";
  }
  cairo_surface_destroy(png);

  // The text is there, white, centred in its box, and nowhere outside it.
  const Rect box{420, 260, 200, 80};
  // The search area is 10 pixels larger than the box on each side, so that ink spilling out is
  // found rather than cropped away.
  const Rect ink = inkBox({box.x - 10, box.y - 10, box.width + 20, box.height + 20});
  ASSERT_FALSE(ink.empty()) << "no text drawn";
  EXPECT_GE(ink.x, box.x);
  EXPECT_LE(ink.right(), box.right());
  EXPECT_GE(ink.y, box.y);
  EXPECT_LE(ink.bottom(), box.bottom());
  EXPECT_NEAR(ink.center().x, box.center().x, 4);
  EXPECT_NEAR(ink.center().y, box.center().y, 8);
  EXPECT_GT(ink.width, 60);
  EXPECT_GT(inkBox(ink, 240).width, 0) << "some of it is full white";
  EXPECT_EQ(text->fittedSize(), 48);
}

TEST_F(Render, GlyphsThatReachPastTheirLineAreDrawnWhole) {
  struct Case {
    const char* font;
    double x, y;
  };
  // Both texts stay on the stage, so the second sits low enough that its search band, y 170..360,
  // starts below the first field's bottom edge at 150.
  for (const Case c : {Case{"Quicksand Bold", 40, 20}, Case{"EB Garamond", 40, 200}}) {
    SCOPED_TRACE(c.font);
    TextStyle s;
    s.font = c.font;
    s.size = 80;
    s.color = Color::fromHex(0xFFFFFF);
    s.wrap = false;
    auto f = std::make_unique<TextField>(500, 130, s);
    f->setHtmlText("<i>Jeff</i>");
    TextField* text = add(std::move(f), c.x, c.y);
    const TextFit& fit = text->fit();
    render();
    const Rect drawn = inkBox({0, c.y - 30, 640, 190}, 100);
    ASSERT_FALSE(drawn.empty());
    // The glyphs' own extent, not the line's, decides what is drawn; a little past the box is allowed.
    EXPECT_NEAR(drawn.x, c.x + std::max(fit.inkRect.x, -0.3 * s.size), 2.5);
    // The fit's rectangles are relative to the field, hence the added c.x. The left edge checked
    // above has a limit of -0.3 of the size, -24 at size 80; the right edge has none.
    EXPECT_NEAR(drawn.right(), c.x + fit.inkRect.right(), 2.5);
    // Takes the larger overhang of the two sides. If the glyphs stayed within their line, the
    // checks above would pass without testing what they are for.
    EXPECT_GT(std::max(fit.inkRect.right() - fit.textRect.right(), fit.textRect.x - fit.inkRect.x), 4)
        << "the case shows ink past the line";
  }
}

TEST_F(Render, ATimelineClipDrawsWhatItsFrameHolds) {
  Clip::clearCache();
  auto clip = Clip::create("RenderSample");
  Clip* c = add(std::move(clip), 10, 10);
  c->findAs<TextField>("label")->setText("Selah");
  render();
  EXPECT_PIXEL(15, 15, kWhite);
  EXPECT_PIXEL(250, 150, kWhite) << " the badge is not on frame 1";
  // inkBox finds bright pixels, which the white face is full of, so this scan looks for dark ones.
  // Its y and height are fillers.
  const Rect ink = [&] {  // dark ink of the label on the white face
    int l = 1 << 30, r = -1;
    for (int y = 20; y < 100; ++y)
      for (int x = 10; x < 310; ++x)
        if (platform_fixtures::rgb(px(x, y)).r < 100) l = std::min(l, x), r = std::max(r, x);
    return r < 0 ? Rect{} : Rect{double(l), 0, double(r - l + 1), 1};
  }();
  ASSERT_GT(ink.width, 60) << "the label is drawn";
  EXPECT_NEAR(ink.center().x, 160, 4) << "centred in the clip";

  c->gotoAndStop(10);
  render();
  EXPECT_PIXEL(15, 15, (Rgb{0x3F, 0xBF, 0x6A})) << " the face's tint track";
  EXPECT_PIXEL(250, 150, kRed) << " the badge is on frame 10";
  ASSERT_TRUE(renderer().savePng(t.storageDir() / "clip.png"));
}

// Tints multiply per channel and alphas as factors, from the group to the child, seen over the
// black stage. 0xFF8000 with 0x80FFFF gives 255*128/255, 128*255/255 and 0, so (128,128,0); alphas
// 0.5 and 0.5 leave a quarter of 255, about 64.
TEST_F(Render, TintAndAlphaMultiplyDownTheTree) {
  struct Case {
    const char* what;
    Color parentTint, childTint;
    double parentAlpha, childAlpha;
    Rgb want;
  };
  const std::vector<Case> cases = {
      {"as drawn", Color{}, Color{}, 1, 1, kWhite},
      {"tint", Color::fromHex(0x81CF6B), Color{}, 1, 1, {0x81, 0xCF, 0x6B}},
      {"tints multiply", Color::fromHex(0xFF8000), Color::fromHex(0x80FFFF), 1, 1, {128, 128, 0}},
      {"alpha", Color{}, Color{}, 0.5, 1, {128, 128, 128}},
      {"alphas multiply", Color{}, Color{}, 0.5, 0.5, {64, 64, 64}},
      {"both", Color::fromHex(0xFF0000), Color{}, 1, 0.5, {128, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto group = std::make_unique<Container>();
    group->setTint(c.parentTint);
    group->setAlpha(c.parentAlpha);
    Container* g = add(std::move(group), 0, 0);
    Symbol* sym = symbol("white.svg", 10, 10, g);
    sym->setTint(c.childTint);
    sym->setAlpha(c.childAlpha);
    Shape* rect = add(std::make_unique<Shape>(50, 50, Color::fromHex(0xFFFFFF)), 200, 10, g);
    rect->setTint(c.childTint);
    rect->setAlpha(c.childAlpha);
    // Art that is itself half transparent: its own alpha multiplies in once, not twice.
    Symbol* glass = symbol("translucent.svg", 300, 10, g);
    glass->setTint(c.childTint);
    glass->setAlpha(c.childAlpha);
    render();
    EXPECT_PIXEL(50, 30, c.want) << " (symbol)";
    EXPECT_PIXEL(225, 35, c.want) << " (rectangle)";
    // Half of the wanted colour, rounded up: 255 gives 128. Counting the art's own alpha twice
    // would give about a quarter.
    const Rgb half{(c.want.r + 1) / 2, (c.want.g + 1) / 2, (c.want.b + 1) / 2};
    EXPECT_PIXEL(350, 30, half) << " (translucent symbol)";
    // The group leaves before the next case, or its half transparent objects would blend over
    // these instead of over black.
    stage().removeChild(g);
  }
}

// The window covers x 50..150 and y 40..120, and the probes lie a few pixels either side of its
// edges. Red inside it proves two things: the art shows through, and the green mask, though added
// later, is not painted over it.
TEST_F(Render, AMaskClipsToItsBoundsAndIsNotDrawnItself) {
  Shape* red = add(std::make_unique<Shape>(300, 300, Color::fromHex(0xFF0000)), 0, 0);
  Shape* window = add(std::make_unique<Shape>(100, 80, Color::fromHex(0x00FF00)), 50, 40);
  red->setMask(window);
  render();
  EXPECT_PIXEL(55, 45, kRed);
  EXPECT_PIXEL(148, 118, kRed);
  EXPECT_PIXEL(45, 45, kBlack);
  EXPECT_PIXEL(152, 60, kBlack);
  EXPECT_PIXEL(60, 122, kBlack);
  EXPECT_PIXEL(250, 250, kBlack);

  // Masks down the tree intersect: a group masked to x 0..200, a child of it to x 150..350.
  red->setMask(nullptr);
  stage().removeChild(window);
  stage().removeChild(red);
  auto group = std::make_unique<Container>();
  Container* g = add(std::move(group), 0, 0);
  // The masks are children of the stage, not of what they clip. x 150..200 passes both; 140 fails
  // the inner mask and 210 the outer one, though the art covers both points.
  Shape* outer = add(std::make_unique<Shape>(200, 400, Color{}), 0, 0);
  Shape* inner = add(std::make_unique<Shape>(200, 400, Color{}), 150, 0);
  g->setMask(outer);
  Symbol* sym = symbol("halves.svg", 0, 0, g);
  sym->setScale(4);  // 400x400: green to x=200, blue beyond
  sym->setMask(inner);
  render();
  EXPECT_PIXEL(140, 100, kBlack);
  EXPECT_PIXEL(160, 100, kGreen);
  EXPECT_PIXEL(198, 100, kGreen);
  EXPECT_PIXEL(210, 100, kBlack);
  EXPECT_PIXEL(300, 100, kBlack);
}

// The pivot is the point that lands on the object's position. With y growing downwards, a quarter
// turn is clockwise and takes an offset (dx,dy) from the pivot to (-dy,dx).
TEST_F(Render, RotatedAndMirroredSymbolsLandWhereTheTransformSays) {
  // Turned a quarter about its centre: the green left half is now on top.
  Symbol* centred = symbol("halves.svg", 100, 150);
  centred->setPivot({50, 50});
  centred->setRotation(90);
  // Turned about its top-left corner at (400,100): it swings to the left of that point.
  Symbol* corner = symbol("halves.svg", 400, 100);
  corner->setRotation(90);
  // Mirrored: its left half shows on the right.
  Symbol* mirrored = symbol("halves.svg", 600, 250);
  mirrored->setScaleX(-1);
  // Half a turn about its centre, at half size.
  Symbol* upside = symbol("halves.svg", 100, 320);
  upside->setPivot({50, 50});
  upside->setScale(0.5);
  upside->setRotation(180);
  render();

  // The offset (-35,0), in the green half, turns to (0,-35), which is (100,115).
  EXPECT_PIXEL(100, 115, kGreen);
  EXPECT_PIXEL(100, 185, kBlue);
  EXPECT_PIXEL(100, 150 - 55, kBlack);
  EXPECT_PIXEL(45, 150, kBlack);

  // Art point (x,y) goes to (400-y,100+x), so green (25,50) lands on (350,125) and blue (75,50) on
  // (350,175).
  EXPECT_PIXEL(350, 125, kGreen);
  EXPECT_PIXEL(350, 175, kBlue);
  EXPECT_PIXEL(420, 150, kBlack);
  EXPECT_PIXEL(350, 205, kBlack);

  EXPECT_PIXEL(575, 300, kGreen);
  EXPECT_PIXEL(525, 300, kBlue);
  EXPECT_PIXEL(610, 300, kBlack);

  // Half size makes the offset -20 into -10 and the half turn makes it +10, so green art x 30
  // shows at 110.
  EXPECT_PIXEL(110, 320, kGreen);  // the green half now on the right
  EXPECT_PIXEL(90, 320, kBlue);
  EXPECT_PIXEL(100, 350, kBlack);
}

TEST_F(Render, UnchangedArtIsNotRasterisedAgainAndSharedArtOnlyOnce) {
  Symbol* a = symbol("disc.svg", 0, 0);
  symbol("disc.svg", 100, 0);  // the same file at the same size shares the raster
  auto label = std::make_unique<TextField>(200, 50);
  label->setText("Score 10");
  TextField* text = add(std::move(label), 200, 0);
  render();
  const auto first = renderer().stats().rasterised;
  EXPECT_EQ(first, 2u);

  for (int i = 0; i < 5; ++i) render();
  EXPECT_EQ(renderer().stats().rasterised, first) << "nothing changed";

  a->setPosition(30, 200);  // moving, tinting, fading and turning are done when drawing
  a->setTint(Color::fromHex(0x44C8FB));
  a->setAlpha(0.7);
  a->setRotation(33);
  render();
  EXPECT_EQ(renderer().stats().rasterised, first);

  text->setText("Score 20");
  render();
  EXPECT_EQ(renderer().stats().rasterised, first + 1) << "new text, rasterised once";
  render();
  EXPECT_EQ(renderer().stats().rasterised, first + 1);

  // A scale tween gives a new size every frame: meanwhile the nearest texture is stretched...
  const auto beforeTween = renderer().stats().rasterised;
  for (int i = 1; i <= 10; ++i) {
    a->setScale(1 + 0.02 * i);
    render();
  }
  EXPECT_EQ(renderer().stats().rasterised, beforeTween) << "not rasterised while the size keeps changing";
  // ...and once the size holds, the art is drawn afresh at it, once.
  for (int i = 0; i < 10; ++i) render();
  // The second disc stays at scale 1 on the first raster, so the one addition is the scaled disc
  // at 1.2.
  EXPECT_EQ(renderer().stats().rasterised, beforeTween + 1);
  // A jump that stretching would show is rasterised at once.
  a->setScale(2.5);
  render();
  EXPECT_EQ(renderer().stats().rasterised, beforeTween + 2);
  // At scale 2.5 the centre is 75 right of and 75 below the corner. Turned by 33 degrees that
  // offset is about (22,104), so the probe is (52,303). The tint at alpha 0.7 over black gives
  // (47,140,175).
  const double rad = 33 * std::numbers::pi / 180;  // the disc's centre, turned with it
  EXPECT_PIXEL(int(30 + 75 * std::cos(rad) - 75 * std::sin(rad)), int(200 + 75 * std::sin(rad) + 75 * std::cos(rad)),
               (Rgb{0x44 * 7 / 10, 0xC8 * 7 / 10, 0xFB * 7 / 10}));

  // Textures of what is no longer shown go after a while of frames. A frame is drawn only when
  // something changes: here a plain rectangle, which has no texture, keeps moving.
  const auto cached = renderer().stats().cachedTextures;
  stage().removeChild(text);
  Shape* mover = add(std::make_unique<Shape>(4, 4), 600, 380);
  for (int i = 0; i < 400; ++i) {
    mover->setX(600 + i % 2);
    render();
  }
  EXPECT_LT(renderer().stats().cachedTextures, cached);
  // One disc is at scale 1 and the other at 2.5; the raster at 1.2 and the text have gone.
  EXPECT_EQ(renderer().stats().cachedTextures, 2u) << "the disc at the two sizes still shown, nothing else";
}

// Art growing under a tween (an effect's burst) gets each new size it needs from the worker: the
// frame that needs one draws the nearest stretched, and the new size is drawn once it is ready.
TEST_F(Render, ArtGrowingFastGetsItsNewSizeFromTheWorkerMeanwhileDrawnStretched) {
  Symbol* a = symbol("disc.svg", 100, 100);
  render();
  for (double scale : {1.2, 1.4}) {  // stretched from the first size: near enough
    a->setScale(scale);
    render();
  }
  const auto before = renderer().stats().rasterised;
  a->setScale(1.8);  // too far to stretch
  render();
  EXPECT_EQ(renderer().stats().rasterised, before) << "not rasterised on the loop";
  EXPECT_TRUE(renderer().wantsFrame()) << "drawn again when the new size has come";
  renderer().finishPreparing();  // the worker's picture, taken
  EXPECT_EQ(renderer().stats().rasterised, before + 1);
  const auto cached = renderer().stats().cachedTextures;
  render();
  EXPECT_EQ(renderer().stats().rasterised, before + 1) << "drawn from it";
  EXPECT_EQ(renderer().stats().cachedTextures, cached);
  EXPECT_PIXEL(100 + 54, 100 + 54, kWhite) << "the disc's middle, at its new size";
}

TEST_F(Render, AScreenPreparedWhileHiddenShowsWithoutRasterising) {
  Container* next = hiddenScreen(700, 0);  // hidden, and still off to the right
  next->setScale(2);
  symbol("disc.svg", 0, 0, next);
  auto label = std::make_unique<TextField>(200, 50);
  label->setText("Ready");
  add(std::move(label), 0, 100, next);
  render();
  EXPECT_EQ(renderer().stats().rasterised, 0u);
  renderer().prepare(*next);
  EXPECT_EQ(renderer().stats().rasterised, 2u);
  EXPECT_PIXEL(60, 60, kBlack) << " preparing draws nothing";
  next->setVisible(true);
  next->setX(0);
  render();
  EXPECT_EQ(renderer().stats().rasterised, 2u) << "ready at the size it shows at";
  EXPECT_PIXEL(60, 60, kWhite);
}

TEST_F(Render, PreparingAheadTakesAFewObjectsATurnAndSkipsWhatIsGone) {
  Container* next = hiddenScreen(0, 0);
  symbol("disc.svg", 0, 0, next);
  symbol("halves.svg", 100, 0, next);
  std::vector<TextField*> labels;
  for (const char* words : {"One", "Two", "Three"}) {
    auto label = std::make_unique<TextField>(200, 50);
    label->setText(words);
    labels.push_back(add(std::move(label), 0, 100 + 60.0 * double(labels.size()), next));
  }
  renderer().prepareAhead(*next);
  EXPECT_TRUE(renderer().preparing());
  EXPECT_EQ(renderer().stats().rasterised, 0u) << "queued, not rasterised yet";
  // However small the budget, a turn does one object at least (the drawings go to the worker).
  renderer().prepareSome(0ms);
  EXPECT_EQ(renderer().stats().rasterised, 1u);
  next->removeChild(labels[1]);  // gone before its turn: skipped
  renderer().finishPreparing();
  EXPECT_FALSE(renderer().preparing());
  EXPECT_EQ(renderer().stats().rasterised, 4u) << "two drawings and the two texts left";
  EXPECT_PIXEL(30, 30, kBlack) << " preparing draws nothing";
  next->setVisible(true);
  render();
  EXPECT_EQ(renderer().stats().rasterised, 4u) << "all ready when shown";
  EXPECT_PIXEL(30, 30, kWhite);
  EXPECT_PIXEL(125, 50, kGreen);
}

// Turn by turn, as a window does: once every object is queued, what the worker finishes is
// taken on later turns and preparing ends, with the art ready, though nothing was shown.
TEST_F(Render, PreparingTurnByTurnEndsOnceTheWorkerIsDoneWithoutShowingAnything) {
  Container* next = hiddenScreen(0, 0);
  symbol("disc.svg", 0, 0, next);
  symbol("halves.svg", 100, 0, next);
  renderer().prepareAhead(*next);
  // The worker is a thread of its own; this only bounds the wait for it (no sleeping).
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (renderer().preparing() && std::chrono::steady_clock::now() < giveUp) {
    renderer().prepareSome(2ms);
    std::this_thread::yield();
  }
  EXPECT_FALSE(renderer().preparing()) << "the worker's pictures were never taken";
  EXPECT_EQ(renderer().stats().rasterised, 2u);
  next->setVisible(true);
  render();
  EXPECT_EQ(renderer().stats().rasterised, 2u) << "all ready when shown";
  EXPECT_PIXEL(125, 50, kGreen);
}

// Screens are queued in the order they come. When what was made ahead outgrows the texture
// bound, the screen queued last loses its art, not the one about to show.
TEST_F(Render, OverTheBoundTheScreenQueuedLastLosesItsArtFirst) {
  Container* first = bigScreen("disc.svg", 60);
  renderer().prepareAhead(*first);
  renderer().finishPreparing();
  tick();
  Container* later = bigScreen("halves.svg", 100);
  Container* last = bigScreen("red.svg", 100);
  renderer().prepareAhead(*later);
  renderer().prepareAhead(*last);
  renderer().finishPreparing();
  EXPECT_EQ(renderer().stats().rasterised, 3u);
  tick();  // 26 MB made ahead, over the 24 MB bound: something goes
  EXPECT_LT(renderer().stats().cachedBytes, 25u << 20);
  first->setVisible(true);
  tick();
  EXPECT_EQ(renderer().stats().rasterised, 3u) << "the first screen queued kept its art";
  first->setVisible(false);
  later->setVisible(true);
  tick();
  EXPECT_EQ(renderer().stats().rasterised, 3u) << "so did the next";
  later->setVisible(false);
  last->setVisible(true);
  tick();
  EXPECT_EQ(renderer().stats().rasterised, 4u) << "the last queued was dropped and is drawn again";
}

// A screen about to show, prepared again after others (its art may have gone since loading),
// keeps it over everything prepared for later, though it was queued last; art it already has,
// shown before and gone since, is kept as well.
TEST_F(Render, AScreenPreparedToShowSoonKeepsItsArtOverThoseQueuedBefore) {
  Container* shownBefore = bigScreen("disc.svg", 60);
  shownBefore->setVisible(true);
  tick();
  shownBefore->setVisible(false);
  tick();
  Container* later = bigScreen("halves.svg", 100);
  Container* soon = bigScreen("red.svg", 100);
  renderer().prepareAhead(*later);
  renderer().prepareSoon(*soon);
  renderer().prepareSoon(*shownBefore);
  renderer().finishPreparing();
  EXPECT_EQ(renderer().stats().rasterised, 3u);
  tick();  // 26 MB, over the bound: the screen prepared for later goes
  EXPECT_LT(renderer().stats().cachedBytes, 25u << 20);
  for (Container* s : {soon, shownBefore}) {
    s->setVisible(true);
    tick();
    EXPECT_EQ(renderer().stats().rasterised, 3u) << "ready when shown";
    s->setVisible(false);
  }
  later->setVisible(true);
  tick();
  EXPECT_EQ(renderer().stats().rasterised, 4u) << "the one for later was let go";
}

// A board waiting for its first words has the fonts of its fields made ready, once for each
// style, box and scale, when asked; preparing its art does not (that would cost the loader).
TEST_F(Render, FieldsWaitingForWordsHaveTheirFontsMadeReadyOnceEachWhenAsked) {
  Container* board = hiddenScreen(0, 0);
  TextStyle question;
  question.size = 36;
  question.shrink = true;
  TextStyle answer = question;
  answer.size = 24;
  for (const TextStyle& s : {question, answer, answer})  // two answers alike
    add(std::make_unique<TextField>(300, 60, s), 0, 0, board);
  auto words = std::make_unique<TextField>(300, 60, answer);
  words->setText("Amen");  // its own words make its font ready
  add(std::move(words), 0, 100, board);
  renderer().prepareAhead(*board);
  renderer().prepareSoon(*board);
  renderer().finishPreparing();
  EXPECT_EQ(renderer().stats().fontsWarmed, 0u);
  auto wordsPrepared = [&] {
    renderer().prepareWords(*board);
    renderer().finishPreparing();
    return renderer().stats().fontsWarmed;
  };
  EXPECT_EQ(wordsPrepared(), 2u);
  board->setScale(2);  // drawn twice as big: other glyphs
  EXPECT_EQ(wordsPrepared(), 4u);
  EXPECT_EQ(wordsPrepared(), 4u);
}

// Out of sight for a while, cheap art goes, but costly art (a drawing with a filter, or one a
// third of a phone's screen big) stays, so that it comes back without a stall.
TEST_F(Render, CostlyArtOutlivesItsTimeOutOfSightCheapArtDoesNot) {
  struct Case {
    const char* art;
    double scale;
    bool kept;
  };
  const Case cases[] = {
      {"red.svg", 1.0, false},   // 100x100, plain
      {"soft.svg", 1.0, true},   // 100x100, blurred
      {"red.svg", 5.2, true},    // 520x520, plain but big
  };
  Shape* mover = add(std::make_unique<Shape>(4, 4), 600, 380);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.art) + " x" + std::to_string(c.scale));
    Symbol* shown = symbol(c.art, 0, 0);
    shown->setScale(c.scale);
    render();
    const auto made = renderer().stats().rasterised;
    stage().removeChild(shown);
    for (int i = 0; i < 400; ++i) {  // frames drawn: a plain rectangle keeps moving
      mover->setX(600 + i % 2);
      render();
    }
    Symbol* again = symbol(c.art, 0, 0);
    again->setScale(c.scale);
    render();
    EXPECT_EQ(renderer().stats().rasterised, made + (c.kept ? 0 : 1));
    stage().removeChild(again);
  }
}

// Three separate reasons to stay unseen: the object's own visibility, being off the timeline, and
// a hidden parent with a visible child. The zero count shows they are skipped before rasterising.
TEST_F(Render, HiddenObjectsAndThoseOffTheirFrameAreNotDrawn) {
  Symbol* hidden = symbol("red.svg", 0, 0);
  hidden->setVisible(false);
  Symbol* offFrame = symbol("red.svg", 200, 0);
  offFrame->setOnTimeline(false);
  auto group = std::make_unique<Container>();
  group->setVisible(false);
  Container* g = add(std::move(group), 400, 0);
  symbol("red.svg", 0, 0, g);
  render();
  EXPECT_PIXEL(50, 50, kBlack);
  EXPECT_PIXEL(250, 50, kBlack);
  EXPECT_PIXEL(450, 50, kBlack);
  EXPECT_EQ(renderer().stats().rasterised, 0u);
}

TEST_F(Render, LineDrawingsAreStrokedInPlace) {
  auto g = std::make_unique<Graphics>();
  g->lineStyle(10, Color::fromHex(0xFFFFFF));
  g->moveTo(-50, 0);
  g->lineTo(50, 0);
  g->lineTo(50, 100);
  Graphics* lines = add(std::move(g), 200, 100);
  // A stroke of width 10 reaches 5 beyond the path on either side, so x -50..50 becomes -55..55.
  const Rect b = lines->localBounds();
  EXPECT_DOUBLE_EQ(b.x, -55);
  EXPECT_DOUBLE_EQ(b.width, 110);
  EXPECT_DOUBLE_EQ(b.height, 110);
  render();
  // The first two probes lie on the two strokes. (200,150) is in the corner they enclose, which
  // must stay unfilled, and (200,110) is past the stroke's edge at y 105.
  EXPECT_PIXEL(160, 100, kWhite);
  EXPECT_PIXEL(250, 150, kWhite);
  EXPECT_PIXEL(200, 150, kBlack);
  EXPECT_PIXEL(200, 110, kBlack);
  lines->clear();
  render();
  EXPECT_PIXEL(160, 100, kBlack);
}

TEST(SvgDocument, MissingOrBrokenFilesDrawNothingAndSaySo) {
  testing_support::TestRuntime t;
  platform_fixtures::useFixtureAssets();
  struct Case {
    const char* file;
    bool ok;
    Size size;
  };
  for (const Case c : {Case{"test/red.svg", true, {100, 100}}, Case{"test/viewbox_only.svg", true, {50, 30}},
                       Case{"test/missing.svg", false, {}}, Case{"test/broken.svg", false, {}}}) {
    SCOPED_TRACE(c.file);
    Symbol s(c.file);
    ASSERT_NE(s.document(), nullptr);
    EXPECT_EQ(s.document()->ok(), c.ok);
    EXPECT_DOUBLE_EQ(s.width(), c.size.width);
    EXPECT_DOUBLE_EQ(s.height(), c.size.height);
    // Traces gather over all the cases, so the search is for this case's own path. It must be
    // named exactly when loading failed; a good file stays silent.
    const bool said = std::any_of(t.traces().begin(), t.traces().end(),
                                  [&](const std::string& l) { return l.find(c.file) != std::string::npos; });
    EXPECT_EQ(said, !c.ok);
    // Loaded once: a second symbol shares the document.
    EXPECT_EQ(Symbol(c.file).document(), s.document());
  }
}

}  // namespace
