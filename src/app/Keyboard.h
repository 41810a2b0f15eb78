#pragma once
#include <string>
#include <vector>

#include "platform/loop/Signal.h"

namespace platform {
class Runtime;
}

namespace vz {

class Panels;
class Player;

// The keys of a desktop player. Each key stands for buttons of the screens, named by their
// object paths; a press taps the first of them that a finger could tap right now (the same
// check the test harness and scripted runs make), through the stage's hit test. So a key can
// never do what a tap could not: a key whose buttons are hidden, unwired or covered does nothing.
//
//   1-4            the answers                 B S F C   Bible, shock, freeze, call
//   M H I          mute, help, information     Esc       close the card on top; during a
//   Enter          the main button of the                question, ask for the pause card
//                  card or screen on top       F11       full screen on and off
//   R              the review of the missed    Left Right  its pages
//                  questions (end screen)
class Keyboard {
 public:
  // What a key stands for. `targets` are tried topmost screen first, in the listed order
  // within one screen.
  struct Binding {
    std::vector<std::string> keys;     // SDL key names, e.g. "1", "Keypad 1"
    std::vector<std::string> targets;  // object paths, e.g. "gameView/answer_1_mov"
  };

  // What a press did.
  struct Press {
    enum class Kind { Nothing, Tapped, AskedForPause, Fullscreen };
    Kind kind = Kind::Nothing;
    std::string target;  // the tapped button's path
  };

  // Listens to the runtime's key presses. `panels` is asked for the pause card; `player` tells
  // which level Enter picks on the level card (the one last played). Either may be null.
  Keyboard(platform::Runtime& rt, Panels* panels, Player* player);

  Press press(const std::string& keyName);
  // What the last key press did (tests, and the debug log's story of a run).
  const Press& lastPress() const { return last_; }

  // Every key that taps a button, with its buttons (Enter's level-card button comes first
  // from the player's level, see enterTargets).
  static const std::vector<Binding>& bindings();

 private:
  Press act(const std::string& key);
  // The topmost tappable button among `targets`, or "".
  std::string firstTappable(const std::vector<std::string>& targets) const;
  std::vector<std::string> enterTargets() const;

  platform::Runtime& rt_;
  Panels* panels_;
  Player* player_;
  Press last_;
  platform::Signal<const std::string&>::Subscription sub_;
};

}  // namespace vz
