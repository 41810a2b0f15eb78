#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "platform/loop/Loop.h"
#include "platform/script/Script.h"

namespace platform {

class Runtime;

// Plays a script against a running game, step by step, as a player would: taps go through the
// stage's hit test, keys through the runtime's key signal, waits on the loop's clock. The same
// runner works on the virtual clock (headless, as fast as the machine goes) and in a real window
// (called after each turn of the loop).
class ScriptRunner {
 public:
  struct Options {
    // Where `shot` writes its pictures; empty: screenshots are skipped.
    std::filesystem::path screenshots;
    // Turns a point of the design frame into a stage point (the game's own layout).
    std::function<Point(Point)> designToStage = [](Point p) { return p; };
    // Progress and failures, a line each.
    std::function<void(const std::string&)> report = [](const std::string&) {};
  };

  // Exit codes of a scripted run.
  static constexpr int kPassed = 0;
  static constexpr int kStepFailed = 3;

  ScriptRunner(Runtime& rt, Script script, Options options);

  // Runs the whole script on the runtime's virtual clock and returns the exit code.
  int runVirtual();
  // One look at the current step; call it after every turn of a real-time loop. Quits the
  // loop when the script is over.
  void afterTurn();

  bool finished() const { return finished_; }
  int exitCode() const { return exitCode_; }

 private:
  // Works on the current step; true while it waits for time or for its target.
  bool poll();
  void finish(int code);
  void fail(const ScriptStep& s, const std::string& why);

  Runtime& rt_;
  Script script_;
  Options options_;
  std::size_t next_ = 0;
  bool started_ = false;  // the current step has begun waiting
  TimePoint since_{};
  bool finished_ = false;
  int exitCode_ = kPassed;
  Delay wake_;  // a real-time loop's next look at the current step
  TimePoint wakeAt_{};
};

}  // namespace platform
