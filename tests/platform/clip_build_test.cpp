// Building clips: the children a definition makes, where they are, when they are on the
// timeline, what the tracks do to them and how big the clip is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clip_fixture.h"
#include "platform/display/Clip.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Symbol.h"
#include "platform/display/TextField.h"

using namespace platform;
using clip_testing::ClipTest;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ClipBuild : public ClipTest {};

TEST_F(ClipBuild, MakesEachKindOfChildNamedAndPlaced) {
  Clip* c = place("Kinds");
  // All six exist from the start, even "late", which is not on the first frame: being off the
  // timeline does not mean being absent.
  ASSERT_EQ(c->numChildren(), 6);
  const char* order[] = {"face", "caption", "hit", "ring", "inner", "late"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c->childAt(i)->name(), order[i]);

  auto* face = c->findAs<Symbol>("face");
  // The typed lookup checks the child's kind as well as its name, and the assertion ends the test
  // before a null pointer is used.
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->artPath(), "box.svg");
  EXPECT_DOUBLE_EQ(face->x(), 10);
  EXPECT_DOUBLE_EQ(face->y(), 20);
  EXPECT_DOUBLE_EQ(face->scaleX(), 2);
  EXPECT_DOUBLE_EQ(face->scaleY(), 0.5);
  EXPECT_DOUBLE_EQ(face->rotation(), 30);
  EXPECT_DOUBLE_EQ(face->alpha(), 0.5);
  EXPECT_EQ(face->tint(), Color::fromHex(0xFF8000));
  EXPECT_DOUBLE_EQ(face->pivot().x, 20);
  EXPECT_DOUBLE_EQ(face->pivot().y, 10);
  EXPECT_TRUE(face->visible());

  auto* caption = c->findAs<TextField>("caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_FALSE(caption->visible());
  EXPECT_DOUBLE_EQ(caption->x(), 5);
  EXPECT_DOUBLE_EQ(caption->boxSize().width, 200);
  EXPECT_DOUBLE_EQ(caption->boxSize().height, 50);
  EXPECT_TRUE(caption->isHtml());
  const TextStyle& s = caption->style();
  EXPECT_EQ(s.font, "Quicksand Regular");
  EXPECT_DOUBLE_EQ(s.size, 24);
  EXPECT_EQ(s.color, Color::fromHex(0x102030));
  EXPECT_EQ(s.align, TextAlign::Right);
  EXPECT_EQ(s.valign, TextVAlign::Bottom);
  EXPECT_FALSE(s.wrap);
  EXPECT_TRUE(s.shrink);
  EXPECT_DOUBLE_EQ(s.minSize, 14);

  auto* hit = c->findAs<Shape>("hit");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->color(), Color::fromHex(0x00FF00));
  EXPECT_DOUBLE_EQ(hit->width(), 80);
  EXPECT_DOUBLE_EQ(hit->height(), 30);
  EXPECT_NE(c->findAs<Graphics>("ring"), nullptr);
  auto* inner = c->findAs<Clip>("inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->clipName(), "Spinner");
  // The nested clip has been built from its own definition, children included.
  EXPECT_NE(inner->find("dot"), nullptr);

  // Children untouched by the file keep the defaults.
  auto* late = c->childByName("late");
  EXPECT_DOUBLE_EQ(late->scaleX(), 1);
  EXPECT_DOUBLE_EQ(late->alpha(), 1);
  EXPECT_EQ(late->tint(), Color{});
}

TEST_F(ClipBuild, EveryClipGetsChildrenOfItsOwn) {
  Clip* one = place("Kinds", "one");
  Clip* two = place("Kinds", "two");
  // Both clips come from one definition, so a child shared between them would move in both. The
  // path with a slash below carries the same check into the nested clip.
  one->childByName("hit")->setX(-40);
  EXPECT_DOUBLE_EQ(two->childByName("hit")->x(), 100);
  EXPECT_NE(one->find("inner/dot"), two->find("inner/dot"));
}

TEST_F(ClipBuild, ChildIsOnTheTimelineOnlyOnItsFramesAndKeepsItsState) {
  Clip* c = place("Kinds");  // "late" is on frames 4..6, a 10x10 box at (200, 150)
  c->setPosition(20, 30);
  DisplayObject* late = c->childByName("late");
  int taps = 0;
  late->setTapListener([&] { ++taps; });
  // The middle of the box on the stage: the clip's (20, 30) plus the child's (200, 150) puts it at
  // 220..230 by 180..190.
  const Point onLate{225, 185};
  const struct {
    int frame;
    bool on;
  } rows[] = {{1, false}, {3, false}, {4, true}, {6, true}, {7, false}, {10, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.frame);
    c->gotoAndStop(r.frame);
    EXPECT_EQ(late->onTimeline(), r.on);
    EXPECT_EQ(late->shownOnStage(), r.on);
    EXPECT_EQ(t.stage().tapAt(onLate), r.on ? late : nullptr);
  }
  // Only the rows for frames 4 and 6 have the box on the timeline; the other four taps must not
  // reach its listener.
  EXPECT_EQ(taps, 2);

  c->gotoAndStop(4);
  late->setAlpha(0.25);
  late->setX(190);
  c->gotoAndStop(8);
  c->gotoAndStop(5);
  EXPECT_EQ(c->childByName("late"), late);  // the same object comes back, as code left it
  EXPECT_DOUBLE_EQ(late->alpha(), 0.25);
  EXPECT_DOUBLE_EQ(late->x(), 190);
}

TEST_F(ClipBuild, NestedClipOffTheTimelinePausesWhereItWas) {
  Clip* c = place("Kinds");  // stopped; "inner" (Spinner, 5 frames, plays) is on frames 1..3
  auto* inner = c->findAs<Clip>("inner");
  // The outer clip stands still on frame 1 while the nested one goes from 1 to 3. The four steps
  // on frame 5 leave it there, and one step after the return brings it to 4 rather than back to 1.
  frames(2);
  EXPECT_EQ(inner->currentFrame(), 3);
  c->gotoAndStop(5);
  frames(4);
  EXPECT_EQ(inner->currentFrame(), 3);
  c->gotoAndStop(2);
  frames(1);
  EXPECT_EQ(inner->currentFrame(), 4);
}

TEST_F(ClipBuild, TracksEaseBetweenKeysHoldAndClampOutside) {
  // x: 5->0, 15->100 linear; alpha: 1->0, 11->1 sineOut; y: 1->0, 11->10 backOut;
  // scaleX: 1->1, 10->2 hold, 15->3; tint: 5 black -> 15 #FF8040.
  Clip* c = place("Tracks");
  DisplayObject* box = c->childByName("box");
  // A key's ease shapes the stretch leading up to it. So scaleX stays 1 through frame 9, jumps to
  // 2 on frame 10, then runs evenly to 3 on frame 15, which makes it 2 + 2/5 = 2.4 on frame 12.
  // Before the first key and after the last one, a track keeps that key's value.
  const struct {
    int frame;
    double x, alpha, y, scaleX;
    std::uint32_t tint;
  } rows[] = {
      {1, 0, 0, 0, 1, 0x000000},
      {3, 0, 0.30901699437, 7.0580224, 1, 0x000000},  // sin(0.1 pi); backOut(0.2)
      {5, 0, 0.58778525229, 10.2902752, 1, 0x000000},  // backOut overshoots past 10
      {6, 10, 0.70710678118, 10.876975, 1, 0x1A0D06},
      {9, 40, 0.95105651629, 10.4645056, 1, 0x66331A},
      {10, 50, 0.98768834059, 10.1431422, 2, 0x804020},  // the hold key jumps on its frame
      {12, 70, 1, 10, 2.4, 0xB35A2D},
      {15, 100, 1, 10, 3, 0xFF8040},
      {20, 100, 1, 10, 3, 0xFF8040},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.frame);
    // The jump applies the tracks at once, with no step of the clock. On frame 6, x is (6 - 5) /
    // (15 - 5) of 100, which is 10.
    c->gotoAndStop(r.frame);
    EXPECT_NEAR(box->x(), r.x, 1e-6);
    EXPECT_NEAR(box->alpha(), r.alpha, 1e-6);
    EXPECT_NEAR(box->y(), r.y, 1e-6);
    EXPECT_NEAR(box->scaleX(), r.scaleX, 1e-9);
    // Channels are blended one by one and rounded to whole numbers, so the match is exact. On
    // frame 6 a tenth of FF, 80 and 40 is 25.5, 12.8 and 6.4, giving 1A, 0D and 06.
    EXPECT_EQ(box->tint().hex(), r.tint) << std::hex << box->tint().hex();
  }
}

TEST_F(ClipBuild, TracksApplyWhilePlayingAndOverrideOnlyWhatTheyDrive) {
  Clip* c = place("Tracks");
  DisplayObject* box = c->childByName("box");
  c->gotoAndPlay(5);
  box->setX(-500);      // driven by a track
  box->setRotation(45);  // driven by none
  box->setScaleY(3);
  // Entering a frame writes the driven properties again, so the -500 is lost and x is 50, halfway
  // between its keys. Driving scaleX does not touch scaleY.
  frames(5);  // 10
  EXPECT_EQ(c->currentFrame(), 10);
  EXPECT_DOUBLE_EQ(box->x(), 50);
  EXPECT_DOUBLE_EQ(box->scaleX(), 2);
  EXPECT_DOUBLE_EQ(box->rotation(), 45);
  EXPECT_DOUBLE_EQ(box->scaleY(), 3);
}

TEST_F(ClipBuild, SizeIsTheDesignSizeElseTheUnionOfChildrenOnTheFrame) {
  Clip* sized = place("Kinds");  // size [300, 200]
  EXPECT_DOUBLE_EQ(sized->width(), 300);
  EXPECT_DOUBLE_EQ(sized->height(), 200);
  // Setting a size changes the scale against the design size: 600 / 300 is 2 and 100 / 200 is 0.5.
  sized->setWidth(600);
  sized->setHeight(100);
  EXPECT_DOUBLE_EQ(sized->scaleX(), 2);
  EXPECT_DOUBLE_EQ(sized->scaleY(), 0.5);
  // The clip's scale carries over to its children: x 100 becomes 200, width 80 becomes 160 and
  // height 30 becomes 15.
  Rect wb = sized->childByName("hit")->worldBounds();  // (100, 100) 80x30 inside
  EXPECT_DOUBLE_EQ(wb.x, 200);
  EXPECT_DOUBLE_EQ(wb.width, 160);
  EXPECT_DOUBLE_EQ(wb.height, 15);

  Clip* loose = place("Loose");  // a: 10x10 at (20, 30); b: 50x20 at (100, 5) on frames 2..3
  // Frame 1 shows only a, so b must not stretch the bounds yet.
  Rect r = loose->localBounds();
  EXPECT_DOUBLE_EQ(r.x, 20);
  EXPECT_DOUBLE_EQ(r.y, 30);
  EXPECT_DOUBLE_EQ(r.width, 10);
  EXPECT_DOUBLE_EQ(r.height, 10);
  loose->gotoAndStop(2);
  // Now a spans 20..30 by 30..40 and b spans 100..150 by 5..25, so together they reach from (20,
  // 5) to (150, 40), which is 130x35.
  r = loose->localBounds();
  EXPECT_DOUBLE_EQ(r.x, 20);
  EXPECT_DOUBLE_EQ(r.y, 5);
  EXPECT_DOUBLE_EQ(r.width, 130);
  EXPECT_DOUBLE_EQ(r.height, 35);
  // With no design size the width is measured against the children on the current frame: 260 / 130
  // is 2.
  loose->setWidth(260);
  EXPECT_DOUBLE_EQ(loose->scaleX(), 2);
}

}  // namespace
