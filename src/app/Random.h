#pragma once
#include <cstdint>

namespace vz {

// The game's one source of uniform random numbers in [0, 1). Seeded from the system at start;
// tests fix the seed to get the same draws every run.
class Random {
 public:
  static double uniform();
  static void seed(std::uint64_t s);
  static void seedFromSystem();
  // lower + whole part of uniform() * (upper - lower + 1)
  static int randRange(int lower, int upper);
};

}  // namespace vz
