#include "engine/core/Random.h"

#include <random>

namespace Engine::Random {

namespace {
std::mt19937_64& Generator() {
  static std::mt19937_64 generator(0x5eedcafe);
  return generator;
}
}  // namespace

void InitState(uint64_t seed) { Generator().seed(seed); }

int Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Our own mapping rather than std::uniform_int_distribution, whose results differ between
  // standard libraries: a seed must replay the same games everywhere.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return minInclusive + static_cast<int>(Generator()() % span);
}

float Range(float minInclusive, float maxInclusive) {
  const double unit = static_cast<double>(Generator()() >> 11) * (1.0 / 9007199254740991.0);  // [0, 1]
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

float Value() { return Range(0.0f, 1.0f); }

}  // namespace Engine::Random
