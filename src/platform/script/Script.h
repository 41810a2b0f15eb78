#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Geometry.h"
#include "platform/loop/Time.h"

namespace platform {

// A scripted run: what a player would do, one step a line.
//
//   # a comment; blank lines are skipped
//   wait 1500                  let 1.5 s of game time pass
//   until menuView/play_btn    wait until the object is on screen and would take a tap
//   until menuView/play_btn 20000   ... for at most 20 s of game time (default 30 s)
//   tap menuView/play_btn      tap the object's centre, through the same hit test as a finger
//   tap @320,900               tap a point of the 640 x 1136 design frame
//   tapif onBoardingView/close_btn   tap it if a finger could tap it now; otherwise go on
//                              (what a player does when a one-time card happens to show)
//   key Escape                 press a key (SDL key names: Return, Escape, 1, B, F11, ...)
//   shot menu                  write a screenshot as menu.png into the screenshot folder
//   mark question-start        note the moment in the measuring log (VI_PERF_LOG; bench/)
//   quit                       end the run here
//
// A step whose target is missing, hidden, unwired or covered fails the run.
struct ScriptStep {
  enum class Kind { Wait, Until, Tap, TapIf, TapAt, Key, Shot, Mark, Quit };
  Kind kind = Kind::Wait;
  int line = 0;
  Duration duration{0};  // wait; until's limit
  std::string target;    // until, tap, tapif: object path; key: key name; shot: file stem; mark: name
  Point at{};            // tap @x,y: design-frame point

  std::string describe() const;
};

struct Script {
  std::vector<ScriptStep> steps;

  // Throws std::runtime_error naming the line and what is wrong with it.
  static Script parse(const std::string& text);
  static Script load(const std::filesystem::path& file);
};

}  // namespace platform
