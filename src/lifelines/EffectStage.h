#pragma once

namespace platform {
class Clip;
}

namespace vz {

class VezurIzavur;

// Where the lifeline effect clips live while the game runs: on the stage itself, sized to the
// whole stage at its top left corner. The artwork inside keeps the proportions of the design
// frame and lies exactly over the game screen (centred and scaled to the stage height, as the
// app lays out its screens), so that a bolt lands on the answers and the frost reaches the time
// line in any window; the art's backdrops reach past the design frame to fill wide stages.
class EffectStage {
 public:
  // Adds the effect to the stage (from wherever it was on the display tree; already on the
  // stage, it moves to the top as a second add does) and lays it out. False, with a trace
  // line, when there is no stage or the effect is on no display tree at all: whoever made it
  // keeps it on the tree, and the stage takes it from there.
  static bool attach(VezurIzavur& effect, platform::Clip* art);
  // Lays the artwork over the design frame of an effect already sized to the stage.
  static void layOut(VezurIzavur& effect, platform::Clip* art);
};

}  // namespace vz
