#pragma once
#include <functional>

namespace platform {
class DisplayObject;
}

namespace vz {

// Every button of the game answers a press the same way: the moment the tap lands its face dips to
// the pressed shade and eases back as the finger lifts, while the action runs at once.
constexpr unsigned kPressedShade = 0xD6DEFF;

// Shows the pressed look on `button` (the tint of its whole face).
void showPressed(platform::DisplayObject& button);
// Makes `action` the button's tap listener, with the pressed look shown first.
void onPress(platform::DisplayObject* button, std::function<void()> action);

}  // namespace vz
