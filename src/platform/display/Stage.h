#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/Container.h"
#include "platform/loop/Loop.h"
#include "platform/loop/Signal.h"

namespace platform {

class Loop;

// The root of the display tree, sized in device pixels. Runs every object's frame step on each
// timeline frame of the loop, and tells listeners when it is resized.
class Stage final : public Container {
 public:
  Stage(Loop& loop, double width, double height);
  ~Stage() override;

  double stageWidth() const { return width_; }
  double stageHeight() const { return height_; }
  void resize(double width, double height);

  // The game lays itself out; the stage only records how it was asked to behave.
  void setScaleMode(std::string mode) { scaleMode_ = std::move(mode); }
  void setAlign(std::string align) { align_ = std::move(align); }
  const std::string& scaleMode() const { return scaleMode_; }
  const std::string& align() const { return align_; }

  Loop& loop() { return loop_; }

  Signal<> resized;
  // Raised once per timeline frame, after every object's frame step.
  Signal<> frame;

  // The topmost object under a stage point that takes taps, and the object its tap would go to.
  DisplayObject* hitTest(Point p) const;
  static DisplayObject* tapTargetOf(DisplayObject* hit);
  // Dispatches a tap at a stage point; returns the object whose listener ran, if any.
  DisplayObject* tapAt(Point p);

  // Drawing. Whether anything shown changed since the renderer last took the changes; and a
  // request that the next frame draw everything (a resize, an exposed window).
  bool needsRedraw() const;
  void redrawAll();
  // Whether anything on the stage needs timeline frames: a clip that plays (hidden or not: a
  // hidden clip plays on), or a listener of `frame`. Stopped clips ask for none.
  bool wantsFrames() const override;

 private:
  friend class DisplayObject;
  friend class Container;
  friend class DamageTracker;
  // An object leaves the stage: the area it covered is drawn again.
  void forget(DisplayObject& o);
  static void forgetPainted(DisplayObject& o);
  // The renderer has taken every change so far.
  void changesTaken();
  void onLoopFrame();
  Loop& loop_;
  double width_, height_;
  std::string scaleMode_ = "showAll", align_ = "";
  Loop::FrameSignal::Subscription frameSub_;
  // Change tracking (taken by the renderer's DamageTracker).
  bool changed_ = true;  // the first frame draws
  bool fullRedraw_ = true;
  std::vector<Rect> removed_;
  std::uint64_t seenMaskChanges_ = 0;
  mutable std::uint64_t demandSeen_ = 0;
  mutable bool playing_ = false;
};

}  // namespace platform
