#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Container.h"
#include "platform/loop/Lifetime.h"

namespace platform {

struct ClipDefinition;

// A timeline clip built from assets/clips/<Name>.json (see docs/clip-format.md). Frames count
// from 1. Playing clips move one frame per timeline frame of the loop; stops, loops and labels
// are data, and what a signal or frame script does is attached from code.
class Clip : public Container {
 public:
  explicit Clip(std::shared_ptr<const ClipDefinition> def);
  ~Clip() override;
  // Loads (once, cached) and builds the named clip. Throws std::runtime_error naming the file
  // when it is missing or malformed.
  static std::unique_ptr<Clip> create(const std::string& clipName);
  static void clearCache();

  const std::string& clipName() const;

  void play();
  void stop();
  void gotoAndPlay(int frame);
  void gotoAndPlay(std::string_view label);
  void gotoAndStop(int frame);
  void gotoAndStop(std::string_view label);
  void nextFrame();
  void prevFrame();

  int currentFrame() const { return frame_; }
  int totalFrames() const;
  bool isPlaying() const { return playing_; }
  // The label at the current frame, or the nearest one before it; empty if none.
  std::string currentLabel() const;
  // The label exactly at the current frame, if any.
  std::string currentFrameLabel() const;
  bool hasLabel(std::string_view label) const;
  // Frame number of a label, or 0 when there is none.
  int frameOfLabel(std::string_view label) const;

  // Runs when the playhead enters the frame (played into or jumped to). One script per frame.
  // Scripts and signal handlers belong to the clip; one that reaches another object names it
  // as its owner and is skipped once that owner is gone.
  void addFrameScript(int frame, std::function<void()> fn);
  void addFrameScript(int frame, std::function<void()> fn, LifeToken owner);
  void clearFrameScript(int frame);
  // Runs whenever the named signal of the timeline is raised.
  void onSignal(const std::string& name, std::function<void()> fn);
  void onSignal(const std::string& name, std::function<void()> fn, LifeToken owner);
  void clearSignal(const std::string& name);

  Rect localBounds() const override;
  void enterFrame() override;
  bool wantsFrames() const override;

 private:
  void setPlaying(bool playing);
  void enter(int frame);        // sets the playhead and applies the frame
  void applyFrame();            // children presence and tracks
  void raiseFrameEvents();      // signals and scripts of the current frame
  void buildChildren();

  std::shared_ptr<const ClipDefinition> def_;
  int frame_ = 1;
  bool playing_ = false;
  bool justJumped_ = false;
  std::map<int, std::function<void()>> scripts_;
  std::map<std::string, std::function<void()>, std::less<>> signalHandlers_;
  std::vector<DisplayObject*> timelineChildren_;  // in definition order
};

}  // namespace platform
