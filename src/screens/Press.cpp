#include "screens/Press.h"

#include <chrono>
#include <utility>

#include "platform/display/DisplayObject.h"
#include "platform/system/Runtime.h"

namespace vz {
namespace {
constexpr auto kRelease = std::chrono::milliseconds(180);
}  // namespace

void showPressed(platform::DisplayObject& button) {
  button.setTint(platform::Color::fromHex(kPressedShade));
  if (!platform::Runtime::exists()) return;
  // The tween belongs to the button: it goes when the button goes.
  platform::Runtime::current()
      .tweens()
      .to(&button, kRelease, {.tint = platform::Color::fromHex(0xFFFFFF)})
      .ease(platform::Ease::SineOut);
}

void onPress(platform::DisplayObject* button, std::function<void()> action) {
  if (!button) return;
  // The listener belongs to the button, so the button it names is there whenever it runs.
  button->setTapListener([button, action = std::move(action)] {
    showPressed(*button);
    if (action) action();
  });
}

}  // namespace vz
