// Drawing only what changed: each frame after a change must look exactly like a frame drawn
// whole, draw no more than the changed objects' old and new areas, and nothing at all when
// nothing changed.
#include <gtest/gtest.h>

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
#include "support/TestRuntime.h"

using namespace platform;

namespace {

Rect around(Rect a, Rect b) { return a.united(b); }

class Damage : public ::testing::Test {
 protected:
  Damage() {
    platform_fixtures::useFixtureAssets();
    Clip::clearCache();
  }
  ~Damage() override { Clip::clearCache(); }

  Stage& stage() { return t.stage(); }
  Renderer& renderer() { return t.rt().renderer(); }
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
  std::string differenceFromWholeFrame() {
    const auto partial = pixels();
    renderer().redrawAll();
    EXPECT_TRUE(render());
    EXPECT_TRUE(renderer().stats().fullFrame);
    const auto whole = pixels();
    const int w = int(renderer().outputSize().width);
    int count = 0, first = -1;
    for (std::size_t i = 0; i < whole.size(); ++i)
      if (whole[i] != partial[i]) {
        if (first < 0) first = int(i);
        ++count;
      }
    if (!count) return "";
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(first % w) + "," +
           std::to_string(first / w) + ": " + platform_fixtures::describe(partial[std::size_t(first)]) + " instead of " +
           platform_fixtures::describe(whole[std::size_t(first)]);
  }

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
    s.spin->stop();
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

TEST_F(DamageScene, EachKindOfChangeRedrawsOnlyWhereItWasAndIsAndLooksLikeAWholeFrame) {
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

}  // namespace
