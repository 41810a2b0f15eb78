#include "app/Random.h"

#include <random>

namespace vz {
namespace {
std::mt19937_64& engine() {
  static std::mt19937_64 e{std::random_device{}()};
  return e;
}
}  // namespace

double Random::uniform() {
  // 53 random bits: every double in [0, 1) that this can give is equally likely.
  return static_cast<double>(engine()() >> 11) * (1.0 / 9007199254740992.0);
}

void Random::seed(std::uint64_t s) { engine().seed(s); }

void Random::seedFromSystem() {
  std::random_device rd;
  engine().seed((std::uint64_t(rd()) << 32) ^ rd());
}

int Random::randRange(int lower, int upper) {
  return lower + static_cast<int>(uniform() * (upper - lower + 1));
}

}  // namespace vz
