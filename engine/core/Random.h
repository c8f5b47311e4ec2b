#pragma once

#include <cstdint>

namespace Engine::Random {

/// Seeds the game's one random sequence (the same seed gives the same games).
void InitState(uint64_t seed);
/// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
/// A float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
/// A float in [0, 1].
float Value();

}  // namespace Engine::Random
