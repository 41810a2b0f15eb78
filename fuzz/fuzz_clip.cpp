// The timeline files of assets/clips: any bytes through the clip reader. It either refuses
// them with its message or gives a definition whose values can be asked on every frame.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/display/ClipDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto def = platform::ClipDefinition::parse(text, "fuzz.json");
    // The first frames and the last, and the one past the end (a clip may be thousands long).
    auto frames = [&](auto each) {
      for (int f = 0; f <= def.totalFrames + 1; ++f) {
        if (f == 64 && def.totalFrames > 128) f = def.totalFrames - 62;
        each(f);
      }
    };
    for (const auto& track : def.tracks)
      frames([&](int f) {
        (void)track.valueAt(f);
        (void)track.colorAt(f);
        (void)def.isStop(f);
      });
  } catch (const std::runtime_error&) {
  }
  return 0;
}
