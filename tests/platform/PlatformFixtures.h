#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/system/Assets.h"

namespace platform_fixtures {

// tests/platform/fixtures: assets/art/test/*.svg and assets/sounds/tick.ogg.
inline std::filesystem::path dir() { return std::filesystem::path(VI_SOURCE_ROOT) / "tests" / "platform" / "fixtures"; }
inline void useFixtureAssets() { platform::Assets::setAppDir(dir()); }

struct Rgb {
  int r, g, b;
};
inline Rgb rgb(std::uint32_t argb) { return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }
inline bool near(std::uint32_t argb, Rgb want, int tolerance = 3) {
  const Rgb got = rgb(argb);
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}
inline std::string describe(std::uint32_t argb) {
  const Rgb c = rgb(argb);
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace platform_fixtures
