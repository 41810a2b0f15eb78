/*
 * Builds small display trees on the stage of a test runtime and checks child order, lookup by
 * path, size and scale, and where a tap lands. Each test makes its own runtime, so no tree carries
 * over to another. Objects are built as unique pointers and handed to a parent through addChild,
 * which takes ownership and returns a plain pointer. The tests steer and compare objects through
 * those plain pointers, which stay good while the tree holds the object.
 */
#include <gtest/gtest.h>

#include "platform/display/Container.h"
#include "platform/display/Shape.h"
#include "support/TestRuntime.h"

using namespace platform;

namespace {

std::unique_ptr<Shape> named(const char* n, double w = 100, double h = 100) {
  auto s = std::make_unique<Shape>(w, h);
  s->setName(n);
  return s;
}

// Lists names in child order, from the back of the stack to the front.
std::vector<std::string> order(const Container& c) {
  std::vector<std::string> out;
  for (auto& ch : c.children()) out.push_back(ch->name());
  return out;
}

TEST(DisplayTree, StackingAfterBringToFrontAndSendToBack) {
  testing_support::TestRuntime t;
  auto& s = t.stage();
  auto* a = s.addChild(named("a"));
  auto* b = s.addChild(named("b"));
  auto* c = s.addChild(named("c"));
  s.bringToFront(a);
  EXPECT_EQ(order(s), (std::vector<std::string>{"b", "c", "a"}));
  s.sendToBack(c);
  EXPECT_EQ(order(s), (std::vector<std::string>{"c", "b", "a"}));
  // Moves a from index 2 to 1, which pushes b from 1 to 2.
  s.setChildIndex(a, 1);
  EXPECT_EQ(order(s), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(s.childIndex(b), 2);
  EXPECT_EQ(s.childByName("b"), b);
}

TEST(DisplayTree, PathLookupAndSizeScaling) {
  testing_support::TestRuntime t;
  auto group = std::make_unique<Container>();
  group->setName("gameView");
  auto inner = std::make_unique<Container>();
  inner->setName("answer_2_mov");
  auto* txt = inner->addChild(named("answer_txt", 200, 40));
  // Moving the unique pointer hands over ownership without moving the object, so txt still points
  // into the tree.
  group->addChild(std::move(inner));
  auto* g = t.stage().addChild(std::move(group));
  EXPECT_EQ(t.stage().find("gameView/answer_2_mov/answer_txt"), txt);
  EXPECT_EQ(t.stage().find("gameView/nope/answer_txt"), nullptr);
  EXPECT_EQ(txt->path(), "gameView/answer_2_mov/answer_txt");

  g->setWidth(400);  // the group is 200 wide: scale 2
  EXPECT_DOUBLE_EQ(g->scaleX(), 2);
  EXPECT_DOUBLE_EQ(g->width(), 400);
  g->setPosition(10, 20);
  Rect wb = txt->worldBounds();
  EXPECT_DOUBLE_EQ(wb.x, 10);
  EXPECT_DOUBLE_EQ(wb.width, 400);
  // Only x was scaled, so the height stays 40.
  EXPECT_DOUBLE_EQ(wb.height, 40);
}

TEST(HitTesting, VisibleOverlayBlocksAndInvisibleOnePassesThrough) {
  testing_support::TestRuntime t;
  auto& s = t.stage();
  int taps = 0;
  auto* button = s.addChild(named("button", 200, 100));
  button->setTapListener([&] { ++taps; });
  auto* overlay = s.addChild(named("overlay", 640, 1136));

  EXPECT_EQ(s.tapAt({50, 50}), nullptr);  // the overlay takes the tap and has no listener
  EXPECT_EQ(taps, 0);
  overlay->setVisible(false);
  EXPECT_EQ(s.tapAt({50, 50}), button);
  EXPECT_EQ(taps, 1);
  overlay->setVisible(true);
  overlay->setMouseEnabled(false);  // decoration that lets taps through
  EXPECT_EQ(s.tapAt({50, 50}), button);
  EXPECT_EQ(s.tapAt({300, 50}), nullptr);  // outside the button
  button->removeTapListener();
  EXPECT_EQ(s.tapAt({50, 50}), nullptr);
  // The two counted taps are those with the overlay hidden and with its mouse input off.
  EXPECT_EQ(taps, 2);
}

TEST(HitTesting, TapOnAChildGoesToTheWiredAncestorAndHonoursTransforms) {
  testing_support::TestRuntime t;
  auto btn = std::make_unique<Container>();
  btn->setName("play_btn");
  btn->addChild(named("face", 100, 40));
  auto* b = t.stage().addChild(std::move(btn));
  b->setPosition(100, 200);
  // The 100 by 40 face now covers x 100 to 300 and y 200 to 280, so 299,279 is just inside and 301
  // just outside.
  b->setScale(2);
  int taps = 0;
  b->setTapListener([&] { ++taps; });
  EXPECT_EQ(t.stage().tapAt({150, 210}), b);
  EXPECT_EQ(t.stage().tapAt({299, 279}), b);
  EXPECT_EQ(t.stage().tapAt({301, 210}), nullptr);
  // A local point x,y lands at 100 - 2y, 200 + 2x, so 60,250 is local 25,20 on the face.
  b->setRotation(90);  // now extends down and to the left of 100,200
  EXPECT_EQ(t.stage().tapAt({150, 210}), nullptr);
  EXPECT_EQ(t.stage().tapAt({60, 250}), b);
  EXPECT_EQ(taps, 3);
}

}  // namespace
