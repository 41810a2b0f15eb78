/*
 * Looks an object up by its path and tests in turn that it exists, is shown, listens for taps and
 * is uncovered at its centre; the first test to fail supplies the problem text.
 */
#include "platform/script/TapCheck.h"

#include <sstream>

#include "platform/display/Stage.h"

namespace platform {

TapCheck checkTap(Stage& stage, const std::string& path) {
  TapCheck c;
  c.object = stage.find(path);
  if (!c.object) {
    c.problem = "nothing is named " + path;
    return c;
  }
  if (!c.object->shownOnStage()) {
    c.problem = path + " is not on screen (hidden)";
    return c;
  }
  if (!c.object->hasTapListener()) {
    c.problem = path + " is not wired (no tap listener)";
    return c;
  }
  c.at = c.object->worldTransform().apply(c.object->localBounds().center());
  auto* hit = stage.hitTest(c.at);
  // Compares the hit's tap target, not the hit itself, with the object.
  if (Stage::tapTargetOf(hit) != c.object) {
    std::ostringstream why;
    why << path << " is covered at (" << c.at.x << ", " << c.at.y << ") by "
        << (hit ? hit->path() : std::string("nothing that takes taps"));
    c.problem = why.str();
  }
  return c;
}

}  // namespace platform
