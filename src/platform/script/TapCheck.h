#pragma once
#include <string>

#include "platform/display/Geometry.h"

namespace platform {

class DisplayObject;
class Stage;

// Whether a tap on a named object would reach it, as a finger on its centre would: the object
// exists, is on screen, has a tap listener, and nothing that takes taps covers its centre.
// Scripted runs and the test harness ask the same question.
struct TapCheck {
  DisplayObject* object = nullptr;
  Point at{};            // the stage point a tap would land on
  std::string problem;   // empty when a tap would reach the object

  bool ok() const { return problem.empty(); }
};

TapCheck checkTap(Stage& stage, const std::string& path);

}  // namespace platform
