/*
 * Carries out a parsed script against the runtime's stage, key signal and renderer. poll() does
 * the work: it runs steps in a row until one has to wait, and the two drivers differ in what they
 * do then. runVirtual() advances the loop's clock itself, while afterTurn() asks the loop to wake
 * later. The step index and the step's start time carry over between polls, and the first verdict
 * settles the exit code and quits the loop.
 */
#include "platform/script/ScriptRunner.h"

#include <algorithm>

#include "platform/script/TapCheck.h"
#include "platform/system/DebugLog.h"
#include "platform/system/PerfLog.h"
#include "platform/system/Runtime.h"

namespace platform {

ScriptRunner::ScriptRunner(Runtime& rt, Script script, Options options)
    : rt_(rt), script_(std::move(script)), options_(std::move(options)) {}

// The first verdict stands; a later call changes neither the exit code nor the report.
void ScriptRunner::finish(int code) {
  if (finished_) return;
  finished_ = true;
  exitCode_ = code;
  options_.report(code == kPassed ? "script: every step passed" : "script: stopped at a failed step");
  rt_.loop().quit();
}

void ScriptRunner::fail(const ScriptStep& s, const std::string& why) {
  options_.report("script line " + std::to_string(s.line) + " (" + s.describe() + ") failed: " + why);
  trace("script: line " + std::to_string(s.line) + " failed: " + why);
  finish(kStepFailed);
}

bool ScriptRunner::poll() {
  while (!finished_) {
    if (next_ >= script_.steps.size()) {
      finish(kPassed);
      return false;
    }
    const ScriptStep& s = script_.steps[next_];
    const TimePoint now = rt_.loop().now();
    // The clock of a step starts at the first look at it, so time spent in earlier steps does not
    // count against its limit.
    if (!started_) {
      started_ = true;
      since_ = now;
    }
    switch (s.kind) {
      case ScriptStep::Kind::Wait:
        if (now - since_ < s.duration) return true;
        break;
      case ScriptStep::Kind::Until: {
        const auto check = checkTap(rt_.stage(), s.target);
        // The limit is read only after a failed check, so a target that turns up at the last look
        // still passes. With a limit of 20000, a miss at 19999 ms waits on and one at 20000 ms
        // fails.
        if (!check.ok()) {
          if (now - since_ < s.duration) return true;
          fail(s, check.problem + " after " + std::to_string(s.duration.count()) + " ms");
          return false;
        }
        break;
      }
      case ScriptStep::Kind::Tap: {
        const auto check = checkTap(rt_.stage(), s.target);
        if (!check.ok()) {
          fail(s, check.problem);
          return false;
        }
        rt_.stage().tapAt(check.at);
        break;
      }
      case ScriptStep::Kind::TapIf: {
        const auto check = checkTap(rt_.stage(), s.target);
        if (check.ok()) rt_.stage().tapAt(check.at);
        else options_.report("script line " + std::to_string(s.line) + ": no " + s.target + " to tap (" + check.problem + "), going on");
        break;
      }
      case ScriptStep::Kind::TapAt: {
        const Point at = options_.designToStage(s.at);
        if (!rt_.stage().tapAt(at)) {
          // The tap has already failed; this second hit test only finds a name for the message,
          // and is null where nothing lies under the point.
          auto* hit = rt_.stage().hitTest(at);
          fail(s, "nothing that listens for taps is at that point" + (hit ? " (only " + hit->path() + ")" : std::string()));
          return false;
        }
        break;
      }
      case ScriptStep::Kind::Key:
        rt_.keyPressed.emit(s.target);
        break;
      case ScriptStep::Kind::Shot:
        if (!options_.screenshots.empty()) {
          std::error_code ec;
          std::filesystem::create_directories(options_.screenshots, ec);
          // Drawn afresh because an unmeasured virtual run has drawn nothing since the last shot.
          // An error in making the folder is left to show up as a failed save.
          rt_.renderFrame();
          const auto file = options_.screenshots / (s.target + ".png");
          if (!rt_.renderer().savePng(file)) {
            fail(s, "could not write " + file.string());
            return false;
          }
          options_.report("script: wrote " + file.string());
        }
        break;
      case ScriptStep::Kind::Mark:
        PerfLog::mark(s.target);
        break;
      case ScriptStep::Kind::Quit:
        finish(kPassed);
        return false;
    }
    ++next_;
    started_ = false;
  }
  return false;
}

void ScriptRunner::afterTurn() {
  if (finished_ || !poll() || finished_) return;
  // A still screen sleeps until an event comes, and nothing would come: the loop is woken when
  // the wait is over, or in a frame's time to look for an awaited target again.
  const ScriptStep& s = script_.steps[next_];
  Loop& loop = rt_.loop();
  const TimePoint due = s.kind == ScriptStep::Kind::Wait ? since_ + s.duration
                                                          : loop.now() + Duration(1000 / loop.framesPerSecond());
  // While a target is awaited, each turn computes a later due time. Keeping the earlier wake stops
  // frequent turns from pushing it back for ever.
  if (!wake_.pending() || due < wakeAt_) {
    wakeAt_ = due;
    wake_ = loop.delayUntil(due, [] {});
  }
}

int ScriptRunner::runVirtual() {
  Loop& loop = rt_.loop();
  const Duration frame(1000 / loop.framesPerSecond());
  // Measured (bench/), a run draws what changed each step, as a window would; else only shots.
  const bool draw = PerfLog::enabled();
  loop.runDue();
  while (poll()) {
    const ScriptStep& s = script_.steps[next_];
    Duration step = frame;
    // The last stretch of a wait is cut to what is left: at 50 frames a second a frame is 20 ms,
    // and with 1490 of 1500 ms gone the step is 10 ms.
    if (s.kind == ScriptStep::Kind::Wait) step = std::clamp(s.duration - (loop.now() - since_), Duration(1), frame);
    loop.advance(step);
    if (draw) rt_.renderFrame();
  }
  return exitCode_;
}

}  // namespace platform
