// Drawing only what changed: each frame after a change must look exactly like a frame drawn
// whole, draw no more than the changed objects' old and new areas, and nothing at all when
// nothing changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlatformFixtures.h"
#include "platform/display/Clip.h"
#include "platform/display/Container.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Symbol.h"
#include "platform/display/TextField.h"
#include "platform/render/DamageTracker.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "support/TestRuntime.h"

using namespace platform;

namespace {

// A single rectangle that encloses both areas, so it also takes in the space between them. Two 10
// by 10 squares at 0,0 and 50,50 give 60 by 60, or 3600 pixels rather than 200, which makes it an
// upper bound for a frame's damage and not an exact figure.
Rect around(Rect a, Rect b) { return a.united(b); }

// Both ways of composing a frame: SDL's software renderer, and pixman (what a window without a
// graphics chip draws with). The headless renderer takes its pick from VI_RENDERER, which must be
// set before the runtime is made.
struct Composing {
  explicit Composing(Compositing how) {
    if (how == Compositing::Pixman)
      setenv("VI_RENDERER", "pixman", 1);
    else
      unsetenv("VI_RENDERER");
  }
  ~Composing() { unsetenv("VI_RENDERER"); }
};

class Damage : public ::testing::TestWithParam<Compositing> {
  Composing composing_{GetParam()};

 protected:
  // The runtime member is built before this body runs and destroyed after the destructor's body,
  // so both cache clearings happen while the stage still exists. The clip cache is static and
  // outlives a test, hence clearing it on both sides.
  Damage() {
    platform_fixtures::useFixtureAssets();
    Clip::clearCache();
  }
  ~Damage() override { Clip::clearCache(); }

  Stage& stage() { return t.stage(); }
  Renderer& renderer() { return t.rt().renderer(); }
  // True when a frame was drawn, false when there was nothing to draw. The tests rely on both
  // answers, and loop on it until drawing has settled.
  bool render() { return t.rt().renderFrame(); }

  std::vector<std::uint32_t> pixels() {
    const Size s = renderer().outputSize();
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(s.width * s.height));
    for (int y = 0; y < int(s.height); ++y)
      for (int x = 0; x < int(s.width); ++x) out.push_back(renderer().pixelAt(x, y));
    return out;
  }
  // Draws the frame again whole and says where it differs from what the partial frames left.
  // `rounding`: how far a colour may be off (0: not at all).
  std::string differenceFromWholeFrame(int rounding = 0) {
    const auto partial = pixels();
    renderer().redrawAll();
    EXPECT_TRUE(render());
    EXPECT_TRUE(renderer().stats().fullFrame);
    const auto whole = pixels();
    const int w = int(renderer().outputSize().width);
    int count = 0, first = -1;
    auto off = [rounding](std::uint32_t a, std::uint32_t b) {
      for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > rounding) return true;
      return false;
    };
    for (std::size_t i = 0; i < whole.size(); ++i)
      if (rounding == 0 ? whole[i] != partial[i] : off(whole[i], partial[i])) {
        if (first < 0) first = int(i);
        ++count;
      }
    if (!count) return "";
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(first % w) + "," +
           std::to_string(first / w) + ": " + platform_fixtures::describe(partial[std::size_t(first)]) + " instead of " +
           platform_fixtures::describe(whole[std::size_t(first)]);
  }

  // Positions the object, then hands its ownership to the given container, or to the stage when
  // there is none. The returned pointer only borrows: it is good for as long as something still
  // owns the object.
  template <typename T>
  T* add(std::unique_ptr<T> o, double x, double y, Container* to = nullptr) {
    o->setPosition(x, y);
    return (to ? *to : static_cast<Container&>(stage())).addChild(std::move(o));
  }
  Symbol* symbol(const std::string& art, double x, double y, Container* to = nullptr) {
    return add(std::make_unique<Symbol>("test/" + art), x, y, to);
  }

  testing_support::TestRuntime t{480, 360};
};

// A scene with a bit of everything that draws, overlapping: a backdrop, a group that is turned,
// tinted and half transparent, a masked group, text, a line drawing and a timeline clip.
struct Scene {
  // These pointers borrow from the display tree that the stage owns. A case that takes an object
  // off the tree has to pass its ownership on, or the pointer is left dangling.
  Shape* backdrop;
  Container* group;
  Symbol* halves;
  Symbol* disc;
  Container* masked;
  Shape* window;
  Symbol* behindWindow;
  TextField* label;
  Graphics* lines;
  Clip* spin;
  Container* shelf;
  // Keeps the line drawing alive once it is taken off the stage, because its painted area is
  // measured again after the change.
  std::unique_ptr<DisplayObject> removed;
};

class DamageScene : public Damage {
 protected:
  DamageScene() {
    s.backdrop = add(std::make_unique<Shape>(480, 360, Color::fromHex(0x1B2A6B)), 0, 0);
    s.group = add(std::make_unique<Container>(), 40, 30);
    s.group->setTint(Color::fromHex(0xFFE0C0));
    s.halves = symbol("halves.svg", 0, 0, s.group);
    s.disc = symbol("disc.svg", 70, 50, s.group);
    s.disc->setAlpha(0.6);
    s.group->setRotation(12);
    s.masked = add(std::make_unique<Container>(), 260, 20);
    s.behindWindow = symbol("halves.svg", 0, 0, s.masked);
    s.behindWindow->setScale(1.5);
    // The window sits on the stage beside the masked group and not inside it, so either can be
    // moved while the other stays put. The mask cases depend on that.
    s.window = add(std::make_unique<Shape>(80, 60), 280, 40);
    s.masked->setMask(s.window);
    TextStyle style;
    style.size = 28;
    style.color = Color::fromHex(0xFFFFFF);
    auto text = std::make_unique<TextField>(220, 40, style);
    text->setText("Amen");
    s.label = add(std::move(text), 30, 200);
    auto g = std::make_unique<Graphics>();
    g->lineStyle(6, Color::fromHex(0xFFC23D));
    g->moveTo(0, 0);
    g->lineTo(120, 30);
    s.lines = add(std::move(g), 300, 220);
    s.spin = add(Clip::create("DamageSpin"), 250, 250);
    // Stopped so that its frame changes just when a case jumps it, and not as a side effect of
    // time passing.
    s.spin->stop();
    // Starts empty, at half scale, as the new parent for the disc: moving there changes the disc's
    // place and its size at once.
    s.shelf = add(std::make_unique<Container>(), 0, 300);
    s.shelf->setScale(0.5);
    EXPECT_TRUE(render());
    EXPECT_TRUE(renderer().stats().fullFrame) << "the first frame draws everything";
    // Art first drawn stretched from a texture of another size is drawn again at its own.
    int settling = 0;
    while (render()) ++settling;
    EXPECT_LT(settling, 10);
    EXPECT_FALSE(renderer().wantsFrame());
  }
  Scene s{};
};

TEST_P(DamageScene, EachKindOfChangeRedrawsOnlyWhereItWasAndIsAndLooksLikeAWholeFrame) {
  struct Case {
    const char* what;
    DisplayObject* whose;  // the object whose area changes
    std::function<void()> change;
  };
  Symbol* spark = s.spin->findAs<Symbol>("spark");
  const std::vector<Case> cases = {
      {"a move", s.disc, [&] { s.disc->setPosition(90, 60); }},
      {"a scale", s.halves, [&] { s.halves->setScale(0.8); }},
      {"a turn", s.disc, [&] { s.disc->setRotation(40); }},
      {"a tint", s.disc, [&] { s.disc->setTint(Color::fromHex(0x44C8FB)); }},
      {"an alpha", s.disc, [&] { s.disc->setAlpha(0.2); }},
      {"the group moved", s.group, [&] { s.group->setX(60); }},
      {"the group's tint", s.group, [&] { s.group->setTint(Color::fromHex(0x81CF6B)); }},
      {"new words", s.label, [&] { s.label->setText("Hallelujah"); }},
      {"a new line", s.lines, [&] { s.lines->lineTo(140, 70); }},
      {"other art", s.disc, [&] { s.disc->setArtPath("test/red.svg"); }},
      {"hidden", s.disc, [&] { s.disc->setVisible(false); }},
      {"shown again", s.disc, [&] { s.disc->setVisible(true); }},
      {"to the front of its group", s.halves, [&] { s.group->bringToFront(s.halves); }},
      {"to the back of the stage", s.label, [&] { stage().setChildIndex(s.label, 1); }},
      {"moved to another parent", s.disc, [&] { s.shelf->addChild(s.group->removeChild(s.disc)); }},
      {"taken off the stage", s.lines, [&] { s.removed = stage().removeChild(s.lines); }},
      {"the mask moved", s.masked, [&] { s.window->setX(300); }},
      {"the masked content moved", s.masked, [&] { s.behindWindow->setX(-30); }},
      {"no mask", s.masked, [&] { s.masked->setMask(nullptr); }},
      {"a clip's frame", spark, [&] { s.spin->gotoAndStop(9); }},
      {"a timeline child off its frame", spark, [&] { spark->setOnTimeline(false); }},
      {"the backdrop's colour", s.backdrop, [&] { s.backdrop->setColor(Color::fromHex(0x3A5BC7)); }},
  };
  const double outputArea = 480.0 * 360.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Rect old = DamageTracker::painted(*c.whose);
    c.change();
    ASSERT_TRUE(stage().needsRedraw());
    const std::uint64_t before = renderer().stats().frames;
    ASSERT_TRUE(render());
    EXPECT_EQ(renderer().stats().frames, before + 1);
    const Rect now = DamageTracker::painted(*c.whose);
    const Rect allowed = around(old, now);
    // Only the object's old and new areas are drawn again (a frame that must draw most of the
    // output draws all of it), also while art drawn at a new size settles.
    for (int settling = 0; settling < 10; ++settling) {
      const RenderStats st = renderer().stats();
      EXPECT_GT(st.damagedPixels, 0);
      if (allowed.width * allowed.height < 0.6 * outputArea) {
        EXPECT_FALSE(st.fullFrame);
        EXPECT_LE(st.damagedPixels, allowed.width * allowed.height);
      } else {
        EXPECT_TRUE(st.fullFrame);
      }
      if (!render()) break;
    }
    EXPECT_EQ(differenceFromWholeFrame(), "");
    EXPECT_FALSE(render()) << "and then nothing more";
  }
}

TEST_P(Damage, NoChangeNoFrameAndASetterGivenTheSameValueMarksNothing) {
  Symbol* a = symbol("disc.svg", 10, 10);
  a->setTint(Color::fromHex(0x81CF6B));
  auto text = std::make_unique<TextField>(200, 40);
  text->setText("Amen");
  TextField* words = add(std::move(text), 100, 100);
  Shape* box = add(std::make_unique<Shape>(50, 50, Color::fromHex(0xFF0000)), 300, 10);
  ASSERT_TRUE(render());
  const std::uint64_t frames = renderer().stats().frames;
  EXPECT_FALSE(stage().needsRedraw());
  EXPECT_FALSE(render());

  a->setPosition(10, 10);
  a->setScale(1);
  a->setRotation(0);
  a->setAlpha(1);
  a->setVisible(true);
  a->setTint(Color::fromHex(0x81CF6B));
  a->setPivot({0, 0});
  a->setArtPath("test/disc.svg");
  a->setWidth(60);
  words->setText("Amen");
  words->setBoxSize({200, 40});
  box->setColor(Color::fromHex(0xFF0000));
  stage().bringToFront(box);  // already at the front
  EXPECT_FALSE(stage().needsRedraw());
  EXPECT_FALSE(render());
  EXPECT_EQ(renderer().stats().frames, frames) << "nothing drawn, nothing presented";

  a->setX(11);
  EXPECT_TRUE(stage().needsRedraw());
  EXPECT_TRUE(render());
  EXPECT_EQ(renderer().stats().frames, frames + 1);
}

TEST_P(Damage, AHiddenObjectChangingMarksNothingAndIsRightWhenShownAgain) {
  auto group = std::make_unique<Container>();
  Container* hiddenGroup = add(std::move(group), 200, 0);
  hiddenGroup->setVisible(false);
  Symbol* inGroup = symbol("halves.svg", 0, 0, hiddenGroup);
  Symbol* hidden = symbol("red.svg", 0, 150);
  hidden->setVisible(false);
  Symbol* offFrame = symbol("disc.svg", 350, 150);
  offFrame->setOnTimeline(false);
  auto text = std::make_unique<TextField>(200, 40);
  text->setText("Amen");
  TextField* words = add(std::move(text), 0, 0, hiddenGroup);
  words->setY(120);
  ASSERT_TRUE(render());
  ASSERT_FALSE(render());

  struct Case {
    const char* what;
    std::function<void()> change;
    DisplayObject* show;
  };
  const std::vector<Case> cases = {
      {"inside a hidden group", [&] { inGroup->setPosition(30, 20), inGroup->setTint(Color::fromHex(0x44C8FB)); }, hiddenGroup},
      {"new words in a hidden group", [&] { words->setText("Hallelujah"); }, hiddenGroup},
      {"hidden itself", [&] { hidden->setPosition(40, 160), hidden->setScale(0.5), hidden->setAlpha(0.5); }, hidden},
      {"off its clip's frame", [&] { offFrame->setX(380), offFrame->setArtPath("test/halves.svg"); }, offFrame},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_FALSE(stage().needsRedraw());
    EXPECT_FALSE(render());
    // Shown again, it is drawn as it is now.
    if (c.show == offFrame) offFrame->setOnTimeline(true);
    else c.show->setVisible(true);
    EXPECT_TRUE(render());
    EXPECT_EQ(differenceFromWholeFrame(), "");
    if (c.show == offFrame) offFrame->setOnTimeline(false);
    else c.show->setVisible(false);
    EXPECT_TRUE(render()) << "hiding it draws where it was";
    EXPECT_EQ(differenceFromWholeFrame(), "");
  }
}

TEST_P(Damage, AMaskThatGoesUnclipsWhatItMasked) {
  Container* group = add(std::make_unique<Container>(), 0, 0);
  symbol("halves.svg", 0, 0, group)->setScale(2);
  auto window = std::make_unique<Shape>(60, 60);
  Shape* w = add(std::move(window), 20, 20);
  group->setMask(w);
  ASSERT_TRUE(render());
  // Off the stage, a mask still clips (nothing changes); gone, it clips no more.
  std::unique_ptr<DisplayObject> gone = stage().removeChild(w);
  EXPECT_FALSE(render());
  gone.reset();  // the mask no longer exists: nothing clips
  ASSERT_TRUE(stage().needsRedraw());
  ASSERT_TRUE(render());
  EXPECT_EQ(differenceFromWholeFrame(), "");
  EXPECT_EQ(renderer().pixelAt(150, 150) & 0xFFFFFF, 0x0000FFu) << "the blue half, no longer clipped";
}

// Timelines: a playing clip moves only what its tracks move, a stopped clip asks for no frames
// (the loop may sleep), a hidden one plays on without drawing, and a window nobody sees holds
// every frame.
TEST_P(Damage, OnlyAPlayingClipAsksForFramesAndDrawsOnlyWhatItMoves) {
  Clip* spin = add(Clip::create("DamageSpin"), 100, 100);
  Symbol* spark = spin->findAs<Symbol>("spark");
  Loop& loop = t.loop();
  ASSERT_TRUE(spin->isPlaying());
  while (render()) {
  }
  EXPECT_TRUE(stage().wantsFrames());
  EXPECT_LT(loop.nextDeadline(), TimePoint::max());

  for (int i = 0; i < 3; ++i) {
    const int frame = spin->currentFrame();
    t.advance(34ms);
    EXPECT_NE(spin->currentFrame(), frame);
    ASSERT_TRUE(render());
    // The spark turns and fades; the still half next to it is not drawn again.
    const Rect sparkArea = DamageTracker::painted(*spark);
    EXPECT_LE(renderer().stats().damagedPixels, sparkArea.width * sparkArea.height);
    EXPECT_EQ(differenceFromWholeFrame(), "");
  }

  struct Case {
    const char* what;
    std::function<void()> still, go;
  };
  const std::vector<Case> cases = {
      {"stopped", [&] { spin->stop(); }, [&] { spin->play(); }},
      {"a window nobody sees", [&] { loop.holdFrames(true); }, [&] { loop.holdFrames(false); }},
  };
  {
    SCOPED_TRACE("hidden");
    spin->setVisible(false);
    EXPECT_TRUE(render()) << "where it was is drawn again";
    const int frame = spin->currentFrame();
    t.advance(100ms);
    EXPECT_NE(spin->currentFrame(), frame) << "it plays on";
    EXPECT_FALSE(render()) << "but nothing of it is drawn";
    spin->setVisible(true);
    EXPECT_TRUE(render());
    EXPECT_EQ(differenceFromWholeFrame(), "");
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.still();
    render();
    EXPECT_FALSE(loop.framesWanted());
    EXPECT_EQ(loop.nextDeadline(), TimePoint::max()) << "no wake-ups asked for";
    const int frame = spin->currentFrame();
    t.advance(1000ms);
    EXPECT_EQ(spin->currentFrame(), frame) << "the clip holds its frame";
    EXPECT_FALSE(render());
    c.go();
    EXPECT_LT(loop.nextDeadline(), TimePoint::max());
    t.advance(34ms);
    EXPECT_NE(spin->currentFrame(), frame) << "and plays on from there";
    render();
    EXPECT_EQ(differenceFromWholeFrame(), "");
  }
}

TEST_P(Damage, ATweenDrawsEachStepAndNothingOnceItEnds) {
  Symbol* disc = symbol("disc.svg", 0, 0);
  while (render()) {
  }
  auto& tweens = t.tweens();
  tweens.to(disc, 300ms, {.x = 200, .alpha = 0.5});
  EXPECT_TRUE(tweens.moving(t.loop().now()));
  EXPECT_EQ(tweens.nextDeadline(t.loop().now()), t.loop().now() + 300ms);
  int frames = 0;
  for (int i = 0; i < 12; ++i) {
    t.advance(34ms);
    if (render()) ++frames;
    EXPECT_LE(renderer().stats().damagedPixels, 2 * 64.0 * 64.0 + 1) << "the disc's old and new places";
  }
  EXPECT_GE(frames, 8);
  EXPECT_FALSE(tweens.moving(t.loop().now()));
  EXPECT_EQ(tweens.nextDeadline(t.loop().now()), TimePoint::max());
  EXPECT_EQ(differenceFromWholeFrame(), "");
  EXPECT_FALSE(render());
}

TEST_P(Damage, ADrawingSettlingAtANewSizeIsNotDrawnAgainWhileOtherThingsChangeUntilItIsDrawnAfresh) {
  Symbol* big = symbol("halves.svg", 20, 20);
  auto* dot = add(std::make_unique<Shape>(8, 8, Color::fromHex(0xFFFFFF)), 400, 300);
  ASSERT_TRUE(render());
  while (render()) {
  }
  // A scale tween's last steps: drawn stretched from the texture it has.
  for (int i = 1; i <= 3; ++i) {
    big->setScale(1 + 0.03 * i);
    ASSERT_TRUE(render());
  }
  const auto rasterised = renderer().stats().rasterised;
  // Its size holds now; something small keeps moving elsewhere. The frames drawn for it do not
  // draw the big drawing again as it was, and it is drawn afresh at its size after a few.
  int frames = 0;
  while (renderer().stats().rasterised == rasterised && frames < 12) {
    dot->setX(dot->x() > 400 ? 396 : 404);
    ASSERT_TRUE(render());
    ++frames;
    if (renderer().stats().rasterised == rasterised) {
      EXPECT_LE(renderer().stats().damagedPixels, 40.0 * 40.0);
    }
  }
  EXPECT_EQ(renderer().stats().rasterised, rasterised + 1);
  EXPECT_LE(frames, 6);
  EXPECT_EQ(differenceFromWholeFrame(), "");
  EXPECT_FALSE(renderer().wantsFrame());
}

TEST_P(Damage, AResizeOrARequestDrawsEverything) {
  symbol("disc.svg", 0, 0);
  ASSERT_TRUE(render());
  ASSERT_FALSE(render());
  renderer().redrawAll();
  ASSERT_TRUE(render());
  EXPECT_TRUE(renderer().stats().fullFrame);
  stage().resize(300, 200);
  EXPECT_TRUE(stage().needsRedraw());
  ASSERT_TRUE(render());
  EXPECT_TRUE(renderer().stats().fullFrame);
}

// Whole frames over still parts of the scene (a veil fading over a still screen, an effect over
// the board, an animation under it) draw each still run of the order of drawing from a layer of
// its own, made once; a layer must serve only while everything in its run is as it was.
class Layer : public DamageScene {
 protected:
  Layer() {
    for (int i = 0; i < 6; ++i) symbol("disc.svg", 20.0 + 70 * i, 130);  // enough under the veil to be worth it
    veil = add(std::make_unique<Shape>(480, 360, Color::fromHex(0x000000)), 0, 0);
    veil->setAlpha(0.1);
    badge = symbol("disc.svg", 380, 280);
    over = add(std::make_unique<Container>(), 0, 0);
    for (int i = 0; i < 8; ++i) {
      auto* dot = symbol("red.svg", 10.0 + 55 * i, 20.0 + 9 * i, over);
      dot->setScale(0.3);
      dot->setAlpha(0.7);
    }
    spark = symbol("red.svg", 200, 150, over);
    EXPECT_TRUE(render());
    while (render()) {
    }
  }
  // Two whole frames with the veil changing: the second keeps the layers of what holds still.
  void fadeTwice(const std::function<void()>& alsoEachFrame = {}) {
    for (int i = 0; i < 2; ++i) {
      fade();
      if (alsoEachFrame) alsoEachFrame();
      ASSERT_TRUE(render());
    }
  }
  void fade() { veil->setAlpha(veil->alpha() > 0.5 ? 0.15 : veil->alpha() + 0.05); }
  // Laid over what is under it, a layer may round a colour off by a step.
  static constexpr int kRounding = 1;
  Shape* veil = nullptr;
  Symbol* badge = nullptr;
  Container* over = nullptr;
  Symbol* spark = nullptr;
  std::unique_ptr<DisplayObject> taken;
};

TEST_P(Layer, WholeFramesDrawTheirStillRunsFromLayersUntilSomethingInARunChanges) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::size_t fromLayers;  // the frame after the change draws this many runs from their layers
  };
  const std::vector<Case> cases = {
      {"only the veil", [] {}, 2},
      {"something over the veil moved", [&] { spark->setPosition(230, 170); }, 1},
      {"something over it added at the end", [&] { symbol("disc.svg", 400, 300, over); }, 1},
      {"something under it moved", [&] { s.disc->setPosition(90, 60); }, 1},
      {"something under it and something over it moved",
       [&] {
         s.disc->setPosition(70, 50);
         spark->setPosition(200, 150);
       },
       0},
      {"new words under it", [&] { s.label->setText("Hallelujah"); }, 1},
      {"something under it hidden", [&] { s.halves->setVisible(false); }, 1},
      {"something added under it", [&] { stage().addChildAt(std::make_unique<Shape>(50, 50), 1); }, 1},
      {"a clip under it stepped", [&] { s.spin->gotoAndStop(9); }, 1},
      {"the mask of something under it moved", [&] { s.window->setX(300); }, 1},
      {"something over it taken out of its group", [&] { taken = over->removeChild(over->childAt(2)); }, 1},
      {"something under it taken off the stage", [&] { taken = stage().removeChild(s.lines); }, 0},
      {"something under it brought over the veil", [&] { stage().bringToFront(s.label); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fadeTwice();
    fade();
    ASSERT_TRUE(render());
    ASSERT_EQ(renderer().stats().layersHeld, 2u) << "the runs under and over the veil";
    ASSERT_EQ(renderer().stats().fromLayers, 2u);
    c.change();
    fade();
    ASSERT_TRUE(render());
    EXPECT_TRUE(renderer().stats().fullFrame);
    EXPECT_EQ(renderer().stats().fromLayers, c.fromLayers);
    EXPECT_LE(renderer().stats().layersHeld, 2u);
    // And the layers made again of what holds still now are right too.
    fadeTwice();
    EXPECT_EQ(differenceFromWholeFrame(kRounding), "");
  }
}

TEST_P(Layer, APartFrameDrawsTheRunsItCrossesFromTheirLayersAndAtMostTwoAreHeld) {
  // The veil, the badge over it and a disc under it all change: three still runs, two layers.
  fadeTwice([&] {
    badge->setX(badge->x() > 380 ? 360 : 390);
    s.disc->setX(s.disc->x() > 70 ? 60 : 80);
  });
  EXPECT_EQ(renderer().stats().layersHeld, 2u);
  // Only the badge moves now: a small frame, drawn from the layers it crosses.
  badge->setPosition(300, 250);
  ASSERT_TRUE(render());
  EXPECT_FALSE(renderer().stats().fullFrame);
  EXPECT_GE(renderer().stats().fromLayers, 1u);
  badge->setPosition(310, 240);
  ASSERT_TRUE(render());
  EXPECT_EQ(differenceFromWholeFrame(kRounding), "");
}

TEST_P(Layer, AFewCopiesAreNotWorthALayer) {
  // The scene cleared away: a backdrop, one drawing and the veil.
  while (stage().numChildren() > 0) taken = stage().removeChild(stage().childAt(0));
  add(std::make_unique<Shape>(480, 360, Color::fromHex(0x1B2A6B)), 0, 0);
  symbol("disc.svg", 20, 20);
  veil = add(std::make_unique<Shape>(480, 360, Color::fromHex(0x000000)), 0, 0);
  ASSERT_TRUE(render());
  for (int i = 0; i < 4; ++i) {
    fade();
    ASSERT_TRUE(render());
    EXPECT_EQ(renderer().stats().fromLayers, 0u);
    EXPECT_EQ(renderer().stats().layersHeld, 0u);
  }
}

TEST_P(Layer, ARunOfManyObjectsButFewCopiesIsTriedOnceWhileItHoldsStill) {
  // A backdrop and a stack of empty groups under the veil: objects enough for a layer, copies
  // too few to be worth one.
  while (stage().numChildren() > 0) taken = stage().removeChild(stage().childAt(0));
  add(std::make_unique<Shape>(480, 360, Color::fromHex(0x1B2A6B)), 0, 0);
  auto* groups = add(std::make_unique<Container>(), 0, 0);
  for (int i = 0; i < 9; ++i) groups->addChild(std::make_unique<Container>());
  veil = add(std::make_unique<Shape>(480, 360, Color::fromHex(0x000000)), 0, 0);
  ASSERT_TRUE(render());
  const auto made = renderer().stats().layersMade;
  for (int i = 0; i < 6; ++i) {
    fade();
    ASSERT_TRUE(render());
    EXPECT_EQ(renderer().stats().layersHeld, 0u);
  }
  EXPECT_EQ(renderer().stats().layersMade, made + 1) << "found not worth it once, and not made again";
  // Drawings put into the run make it worth a layer: it is tried again and kept.
  for (int i = 0; i < 8; ++i) symbol("disc.svg", 20.0 + 50 * i, 100, static_cast<Container*>(groups->childAt(i)));
  for (int i = 0; i < 4; ++i) {
    fade();
    ASSERT_TRUE(render());
  }
  EXPECT_EQ(renderer().stats().layersHeld, 1u);
  EXPECT_EQ(renderer().stats().fromLayers, 1u);
  EXPECT_EQ(differenceFromWholeFrame(kRounding), "");
}

std::string compositingName(const ::testing::TestParamInfo<Compositing>& info) {
  return info.param == Compositing::Pixman ? "Pixman" : "Sdl";
}
INSTANTIATE_TEST_SUITE_P(Composing, Damage, ::testing::Values(Compositing::Sdl, Compositing::Pixman), compositingName);
INSTANTIATE_TEST_SUITE_P(Composing, DamageScene, ::testing::Values(Compositing::Sdl, Compositing::Pixman),
                         compositingName);
// Only pixman keeps a layer (on a graphics chip a whole frame is cheap).
INSTANTIATE_TEST_SUITE_P(Composing, Layer, ::testing::Values(Compositing::Pixman), compositingName);

TEST(DamageRegion, MergesWhatTouchesKeepsAFewAndPastMostOfTheOutputDrawsIt) {
  struct Case {
    const char* what;
    std::vector<Rect> add;
    std::size_t rects;
    // Zero means the area is not checked. It is used where the region is empty and where the
    // merged area depends on which rectangles were joined.
    double area;
    bool full;
  };
  std::vector<Rect> row;
  // Ten squares of 2 by 2 at x = 0, 10, up to 90, with gaps of 8 between them. None touch, so they
  // can shrink to 6 rectangles just by the region's own limit on how many it keeps.
  for (int i = 0; i < 10; ++i) row.push_back({double(i * 10), 0, 2, 2});
  // Worked figures: 10.5 to 15.5 widens to 10 to 16, so 6 * 6 = 36. The overlapping pair becomes 0
  // to 15 on both axes, 225. Clipping leaves 10 * 10 and 5 * 5, 125 together. The 80 by 80 square
  // is 6400 of 10000 pixels, enough to turn the region into the whole output.
  const std::vector<Case> cases = {
      {"whole pixels around", {{10.5, 10.5, 5, 5}}, 1, 36, false},
      {"overlapping ones merge", {{0, 0, 10, 10}, {5, 5, 10, 10}}, 1, 225, false},
      {"touching ones merge", {{0, 0, 10, 10}, {10, 0, 10, 10}}, 1, 200, false},
      {"apart ones stay apart", {{0, 0, 10, 10}, {50, 50, 10, 10}}, 2, 200, false},
      {"clipped to the output", {{-20, -20, 30, 30}, {95, 95, 30, 30}}, 2, 125, false},
      {"outside: nothing", {{200, 200, 10, 10}, {0, 0, 0, 10}}, 0, 0, false},
      {"many become a few", row, 6, 0, false},
      {"most of the output: all of it", {{0, 0, 80, 80}}, 1, 10000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DamageRegion r;
    // The output is 100 by 100 here; what is added gets clipped to it.
    r.reset({0, 0, 100, 100});
    for (const Rect& a : c.add) r.add(a);
    EXPECT_EQ(r.rects().size(), c.rects);
    if (c.area > 0) {
      EXPECT_DOUBLE_EQ(r.area(), c.area);
    }
    EXPECT_EQ(r.full(), c.full);
    // Compares each pair once. Overlapping rectangles would draw the shared pixels twice, which
    // would show wherever something half transparent is blended.
    for (std::size_t i = 0; i < r.rects().size(); ++i)
      for (std::size_t j = i + 1; j < r.rects().size(); ++j)
        EXPECT_TRUE(r.rects()[i].intersected(r.rects()[j]).empty()) << "no pixel drawn twice";
  }
}

}  // namespace
