#pragma once
// The one random generator shared by the whole game. Unseeded it starts from the clock;
// Seed() makes runs repeatable (tests, --seed).
#include <cstdint>

#include "engine/math/math_fwd.h"

namespace qd::Random {

void Seed(uint64_t seed);
// Uniform integer in [minInclusive, maxExclusive); returns min when max <= min.
[[nodiscard]] int Range(int minInclusive, int maxExclusive);
// Uniform float in [a, b], both ends included.
[[nodiscard]] float Range(float a, float b);
// Uniform float in [0, 1].
[[nodiscard]] float Value();
// Opaque colour from hue, saturation and value ranges (each 0..1, ends included).
[[nodiscard]] Color ColorHSV(float hueMin, float hueMax, float satMin, float satMax, float valMin,
                             float valMax);
// Raw 64 random bits.
[[nodiscard]] uint64_t Next();

}  // namespace qd::Random
