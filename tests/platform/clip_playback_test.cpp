// Playing timelines: advancing, stops, loops, labels, signals and frame scripts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clip_fixture.h"
#include "platform/display/Clip.h"

using namespace platform;
using clip_testing::ClipTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

struct Step {
  int frames = 0;                   // loop frames to run, or
  void (*act)(Clip&) = nullptr;     // something code does to the clip
};
Step run(int n) { return {n, nullptr}; }
Step act(void (*fn)(Clip&)) { return {0, fn}; }

struct PlaybackCase {
  const char* what;
  const char* json;
  bool playsAtStart;
  std::vector<Step> steps;
  std::vector<int> entered;  // frames entered, in order
  int finalFrame;
  bool finalPlaying;
};

class ClipPlayback : public ClipTest {};

TEST_F(ClipPlayback, AdvancesStopsLoopsAndWrapsFrameByFrame) {
  const PlaybackCase cases[] = {
      {"wraps to frame 1 after the last frame", R"({"frames": 4})", true, {run(6)}, {2, 3, 4, 1, 2, 3}, 3, true},
      {"loops back to an earlier frame on reaching a later one", R"({"frames": 10, "loops": {"7": 3}})", true,
       {run(10)}, {2, 3, 4, 5, 6, 7, 3, 4, 5, 6}, 6, true},
      {"stops on a last frame that is a stop instead of wrapping", R"({"frames": 4, "stops": [4]})", true, {run(6)},
       {2, 3, 4}, 4, false},
      {"a first-frame stop holds a new clip; play moves on from stops and wraps into frame 1's",
       R"({"frames": 4, "stops": [1, 3]})", false,
       {run(2), act([](Clip& c) { c.play(); }), run(4), act([](Clip& c) { c.play(); }), run(3)},
       {2, 3, 4, 1}, 1, false},
      {"a stop that also loops resumes from the loop target", R"({"frames": 6, "stops": [5], "loops": {"5": 2}})",
       true, {run(6), act([](Clip& c) { c.play(); }), run(2)}, {2, 3, 4, 5, 2, 3}, 3, true},
      {"a loop target that is a stop stops there", R"({"frames": 6, "stops": [3], "loops": {"6": 3}})", true,
       {run(3), act([](Clip& c) { c.play(); }), run(5)}, {2, 3, 4, 5, 6, 3}, 3, false},
      {"a clip of one frame does not re-enter it every frame", R"({"frames": 1})", true, {run(3)}, {}, 1, true},
      {"stop and play from code", R"({"frames": 8})", true,
       {run(2), act([](Clip& c) { c.stop(); }), run(3), act([](Clip& c) { c.play(); }), run(2)}, {2, 3, 4, 5}, 5,
       true},
      {"gotoAndPlay shows its frame at once and plays on from it", R"({"frames": 8})", true,
       {act([](Clip& c) { c.gotoAndPlay(6); }), run(3)}, {6, 7, 8, 1}, 1, true},
      {"gotoAndStop holds its frame", R"({"frames": 8})", true, {act([](Clip& c) { c.gotoAndStop(3); }), run(3)},
       {3}, 3, false},
      {"nextFrame and prevFrame step and stop", R"({"frames": 3})", true,
       {act([](Clip& c) { c.nextFrame(); }), act([](Clip& c) { c.nextFrame(); }), run(2),
        act([](Clip& c) { c.prevFrame(); })},
       {2, 3, 2}, 2, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Clip::clearCache();
    writeClip("Case", k.json);
    Clip* c = place("Case");
    EXPECT_EQ(c->currentFrame(), 1);
    EXPECT_EQ(c->isPlaying(), k.playsAtStart);
    recordEntries(c);
    for (const auto& s : k.steps) {
      if (s.act)
        s.act(*c);
      else
        frames(s.frames);
    }
    EXPECT_THAT(entries(), ElementsAreArray(k.entered));
    EXPECT_EQ(c->currentFrame(), k.finalFrame);
    EXPECT_EQ(c->isPlaying(), k.finalPlaying);
    t.stage().removeChild(c);
  }
}

TEST_F(ClipPlayback, SignalsRiseOnTheFramesEnteredWhetherPlayedOrJumpedTo) {
  Clip* c = place("Pulse");  // 8 frames, frame 8 goes on from 3
  std::vector<std::pair<std::string, int>> raised;
  std::vector<std::uint64_t> loopFrames;
  for (const char* name : {"one", "three", "eight"})
    c->onSignal(name, [&, name] {
      raised.emplace_back(name, c->currentFrame());
      loopFrames.push_back(loopFrame());
    });

  frames(13);  // 2..8, 3..8
  EXPECT_THAT(raised, ElementsAre(std::pair<std::string, int>{"three", 3}, std::pair<std::string, int>{"eight", 8},
                                  std::pair<std::string, int>{"three", 3}, std::pair<std::string, int>{"eight", 8}));
  EXPECT_THAT(loopFrames, ElementsAre(2u, 7u, 8u, 13u));

  // Jumps raise the target's signal, the current frame included; frame 1's never rose at start.
  raised.clear();
  c->gotoAndStop(1);
  c->gotoAndStop(1);
  c->gotoAndPlay(3);
  EXPECT_THAT(raised, ElementsAre(std::pair<std::string, int>{"one", 1}, std::pair<std::string, int>{"one", 1},
                                  std::pair<std::string, int>{"three", 3}));

  // A replaced handler runs instead of the old one; a cleared one not at all.
  int replaced = 0;
  c->onSignal("three", [&] { ++replaced; });
  c->clearSignal("eight");
  raised.clear();
  frames(6);  // 4..8, 3
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(replaced, 1);
}

TEST_F(ClipPlayback, LabelsNameTheFramesAtAndBeforeThePlayhead) {
  Clip* c = place("Timeline");  // intro 1, spin 4, burst 7, end 10; stops 1, 9, 12
  const struct {
    int frame;
    const char* current;
    const char* exact;
  } rows[] = {{1, "intro", "intro"}, {3, "intro", ""}, {4, "spin", "spin"}, {8, "burst", ""}, {12, "end", ""}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.frame);
    c->gotoAndStop(r.frame);
    EXPECT_EQ(c->currentLabel(), r.current);
    EXPECT_EQ(c->currentFrameLabel(), r.exact);
  }
  EXPECT_TRUE(c->hasLabel("burst"));
  EXPECT_FALSE(c->hasLabel("Burst"));
  EXPECT_EQ(c->frameOfLabel("end"), 10);
  EXPECT_EQ(c->frameOfLabel("nope"), 0);
}

TEST_F(ClipPlayback, JumpsByLabelOrClampedNumber) {
  const struct {
    const char* what;
    void (*jump)(Clip&);
    int frame;
    bool playing;
  } cases[] = {
      {"gotoAndStop to a label", [](Clip& c) { c.gotoAndStop("spin"); }, 4, false},
      {"gotoAndPlay to a label", [](Clip& c) { c.gotoAndPlay("burst"); }, 7, true},
      {"gotoAndPlay onto a stop stops there", [](Clip& c) { c.gotoAndPlay(9); }, 9, false},
      {"a frame below 1 is frame 1", [](Clip& c) { c.gotoAndStop(0); }, 1, false},
      {"a frame past the end is the last", [](Clip& c) { c.gotoAndPlay(99); }, 12, false},
      {"a negative frame to play is frame 1, a stop", [](Clip& c) { c.gotoAndPlay(-3); }, 1, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Clip::clearCache();
    Clip* c = place("Timeline");
    c->gotoAndPlay(5);
    k.jump(*c);
    EXPECT_EQ(c->currentFrame(), k.frame);
    EXPECT_EQ(c->isPlaying(), k.playing);
    t.stage().removeChild(c);
  }
}

TEST_F(ClipPlayback, UnknownLabelLeavesTheClipAloneAndTracesIt) {
  Clip* c = place("Timeline", "spinner_mov");
  c->gotoAndPlay(5);
  recordEntries(c);
  c->gotoAndStop("nope");
  c->gotoAndPlay("Spin");
  EXPECT_EQ(c->currentFrame(), 5);
  EXPECT_TRUE(c->isPlaying());
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(t.traced("clip Timeline at spinner_mov: gotoAndStop to unknown label \"nope\""));
  EXPECT_TRUE(t.traced("clip Timeline at spinner_mov: gotoAndPlay to unknown label \"Spin\""));
  frames(1);
  EXPECT_EQ(c->currentFrame(), 6);
}

TEST_F(ClipPlayback, FrameScriptThatStopsHoldsItsFrame) {
  Clip* c = place("Script");
  recordEntries(c);
  int signalled = 0;
  c->onSignal("four", [&] { ++signalled; });
  c->addFrameScript(4, [c] { c->stop(); });  // replaces the recorder on frame 4
  frames(5);
  EXPECT_THAT(entries(), ElementsAre(2, 3));
  EXPECT_EQ(c->currentFrame(), 4);
  EXPECT_FALSE(c->isPlaying());
  EXPECT_EQ(signalled, 1);  // the frame's signal rises before its script
  c->clearFrameScript(4);
  c->gotoAndPlay(4);
  EXPECT_TRUE(c->isPlaying());
}

TEST_F(ClipPlayback, FrameScriptJumpWinsWithoutASecondAdvanceThatFrame) {
  Clip* c = place("Script");
  std::vector<std::pair<std::uint64_t, int>> seen;  // (loop frame, clip frame)
  for (int f = 1; f <= c->totalFrames(); ++f)
    c->addFrameScript(f, [&, c] {
      seen.emplace_back(loopFrame(), c->currentFrame());
      if (c->currentFrame() == 5) c->gotoAndPlay(2);
    });
  frames(6);
  using P = std::pair<std::uint64_t, int>;
  EXPECT_THAT(seen, ElementsAre(P{1, 2}, P{2, 3}, P{3, 4}, P{4, 5}, P{4, 2}, P{5, 3}, P{6, 4}));
}

TEST_F(ClipPlayback, ScriptOnAStopFrameCanPlayOn) {
  Clip* c = place("Timeline");  // stops 1, 9, 12; "spin" is 4
  c->addFrameScript(9, [c] { c->gotoAndPlay("spin"); });
  c->addFrameScript(12, [c] { c->play(); });
  c->gotoAndPlay(8);
  frames(1);  // 9, and at once 4
  EXPECT_EQ(c->currentFrame(), 4);
  EXPECT_TRUE(c->isPlaying());
  c->gotoAndPlay(11);
  frames(2);  // 12 plays on, wrapping into frame 1's stop
  EXPECT_EQ(c->currentFrame(), 1);
  EXPECT_FALSE(c->isPlaying());
}

TEST_F(ClipPlayback, SignalHandlerJumpSupersedesTheOldFramesScript) {
  Clip* c = place("Script");  // signal "four" on frame 4, label "end" on 9
  recordEntries(c);
  c->onSignal("four", [c] { c->gotoAndStop("end"); });
  frames(5);
  EXPECT_THAT(entries(), ElementsAre(2, 3, 9));  // frame 4's script never ran
  EXPECT_EQ(c->currentFrame(), 9);
  EXPECT_FALSE(c->isPlaying());
}

TEST_F(ClipPlayback, ClipDroppedByItsOwnSignalRunsNothingMore) {
  Clip* c = place("Script");
  int scripts = 0;
  c->addFrameScript(4, [&] { ++scripts; });
  c->onSignal("four", [&] { t.stage().removeChild(c); });  // the returned clip dies here
  frames(6);
  EXPECT_EQ(t.stage().numChildren(), 0);
  EXPECT_EQ(scripts, 0);
}

TEST_F(ClipPlayback, NestedClipPlaysOnItsOwnAndIsReachedByPath) {
  Clip* outer = place("Outer", "outer");  // stops on 1; a: Middle (6 frames, plays); b: Inner (stops on 3)
  auto* a = t.stage().findAs<Clip>("outer/a");
  auto* b = t.stage().findAs<Clip>("outer/a/b");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->clipName(), "Middle");
  EXPECT_EQ(b->clipName(), "Inner");
  ASSERT_NE(t.stage().find("outer/a/b/c"), nullptr);
  EXPECT_EQ(t.stage().find("outer/a/b/c")->parent(), b);
  EXPECT_EQ(outer->find("a/b/c"), b->find("c"));
  EXPECT_EQ(t.stage().find("outer/a/c"), nullptr);

  frames(4);
  EXPECT_EQ(outer->currentFrame(), 1);
  EXPECT_EQ(a->currentFrame(), 5);
  EXPECT_EQ(b->currentFrame(), 3);
  EXPECT_FALSE(b->isPlaying());
  outer->gotoAndStop(2);  // the parent's jump leaves its children's timelines alone
  frames(4);              // 6, 1, 2, 3
  EXPECT_EQ(a->currentFrame(), 3);
  EXPECT_EQ(b->currentFrame(), 3);
}

// A jump made in a frame before the jumped clip's own step counts as that clip's move for the
// frame; one made after its step leaves the next frame to move on as usual.
TEST_F(ClipPlayback, JumpFromAnotherClipsSignalMovesOnceAFrame) {
  enum class Where { InsideParent, OnStageBeforeParent, OnStageAfterParent };
  const struct {
    const char* what;
    Where where;
    std::vector<std::pair<std::uint64_t, int>> kidEntries;
  } cases[] = {
      {"nested in the clip that jumps it", Where::InsideParent, {{1, 2}, {2, 7}, {3, 8}}},
      {"walked before the clip that jumps it", Where::OnStageBeforeParent, {{1, 2}, {2, 3}, {2, 7}, {3, 8}}},
      {"walked after the clip that jumps it", Where::OnStageAfterParent, {{1, 2}, {2, 7}, {3, 8}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Clip::clearCache();
    while (t.stage().numChildren() > 0) t.stage().removeChild(t.stage().childAt(0));
    Clip* kid = k.where == Where::OnStageBeforeParent ? place("Kid", "kid") : nullptr;
    Clip* parent = place("Parent", "parent");  // signal "go" on frame 3
    if (k.where == Where::OnStageAfterParent) kid = place("Kid", "kid");
    if (k.where == Where::InsideParent) kid = parent->findAs<Clip>("kid");
    ASSERT_NE(kid, nullptr);
    std::vector<std::pair<std::uint64_t, int>> seen;  // (loop frames since the start, kid frame)
    const std::uint64_t start = loopFrame();
    for (int f = 1; f <= kid->totalFrames(); ++f)
      kid->addFrameScript(f, [&, kid] { seen.emplace_back(loopFrame() - start, kid->currentFrame()); });
    parent->onSignal("go", [kid] { kid->gotoAndPlay(7); });
    frames(3);
    EXPECT_EQ(seen, k.kidEntries);
  }
}

}  // namespace

namespace {

// A hidden clip that plays goes on playing: its frames advance and its signals and scripts run,
// only nothing is drawn. The game relies on it: the lifeline effects are started while hidden
// and must run to their resting frame, and a screen hides itself while its clips still move.
// Drawing may skip what is hidden; the timeline may not.
TEST_F(ClipPlayback, AHiddenClipPlaysOnAndRaisesItsEvents) {
  for (bool hideParent : {false, true}) {
    auto holder = std::make_unique<Container>();
    auto* parent = t.stage().addChild(std::move(holder));
    auto clip = Clip::create("Script");
    Clip* c = parent->addChild(std::move(clip));
    int signalled = 0, scripted = 0;
    c->onSignal("four", [&] { ++signalled; });
    c->addFrameScript(9, [&] { ++scripted; });
    (hideParent ? static_cast<DisplayObject*>(parent) : c)->setVisible(false);
    c->play();
    frames(8);
    EXPECT_EQ(signalled, 1) << (hideParent ? "hidden parent" : "hidden clip");
    EXPECT_EQ(scripted, 1) << (hideParent ? "hidden parent" : "hidden clip");
    EXPECT_EQ(c->currentFrame(), 9);
    t.stage().removeChild(parent);
  }
}

}  // namespace
