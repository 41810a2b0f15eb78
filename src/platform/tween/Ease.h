/*
 * Turns linear progress into eased progress, and looks up a curve by its exact, case-sensitive
 * name.
 */
#pragma once
#include <cmath>
#include <optional>
#include <string_view>

namespace platform {

enum class Ease { Linear, SineIn, SineOut, SineInOut, QuadIn, QuadOut, QuadInOut, BackOut };

// Maps progress 0..1 to eased progress.
inline double applyEase(Ease e, double t) {
  constexpr double pi = 3.14159265358979323846;
  // Progress outside the range is held at the ends, and both ends come out exact, free of rounding
  // from the formulas below.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::SineIn: return 1 - std::cos(t * pi / 2);
    case Ease::SineOut: return std::sin(t * pi / 2);
    case Ease::SineInOut: return -(std::cos(pi * t) - 1) / 2;
    case Ease::QuadIn: return t * t;
    case Ease::QuadOut: return 1 - (1 - t) * (1 - t);
    // The halves meet at t = 0.5, where both give 0.5.
    case Ease::QuadInOut: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    case Ease::BackOut: {
      const double c1 = 1.70158, c3 = c1 + 1;
      // Overshoots before settling: t = 0.5 gives about 1.088, so callers must cope with results
      // above 1.
      return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
    }
  }
  return t;
}

inline std::optional<Ease> easeByName(std::string_view n) {
  if (n == "linear") return Ease::Linear;
  if (n == "sineIn") return Ease::SineIn;
  if (n == "sineOut") return Ease::SineOut;
  if (n == "sineInOut") return Ease::SineInOut;
  if (n == "quadIn") return Ease::QuadIn;
  if (n == "quadOut") return Ease::QuadOut;
  if (n == "quadInOut") return Ease::QuadInOut;
  if (n == "backOut") return Ease::BackOut;
  return std::nullopt;
}

}  // namespace platform
