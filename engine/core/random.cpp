/*
 * Each draw advances one shared generator, and floats and colours are built on the same 64-bit
 * output, so after a given seed the order of calls decides every result.
 */
#include "engine/core/random.h"

#include <chrono>

#include "engine/math/math.h"

namespace qd::Random {
namespace {

// xoshiro256** seeded through splitmix64.
struct Generator {
  uint64_t s[4];

  explicit Generator(uint64_t seed) { Reseed(seed); }

  // The words come from four different counters through a one-to-one mix, so at most one is zero;
  // an all-zero state would make Next return 0 forever.
  void Reseed(uint64_t seed) {
    for (uint64_t& word : s) {
      seed += 0x9e3779b97f4a7c15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
      word = z ^ (z >> 31);
    }
  }

  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  uint64_t Next() {
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};

Generator& Gen() {
  static Generator gen(static_cast<uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return gen;
}

}  // namespace

void Seed(uint64_t seed) { Gen().Reseed(seed); }

uint64_t Next() { return Gen().Next(); }

int Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range draws nothing, leaving the sequence where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Subtracting in 64 bits avoids int overflow: -2000000000 to 2000000000 spans 4000000000.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(Next() % span));
}

float Value() {
  // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(Next() >> 40) / 16777215.0f;
}

float Range(float a, float b) { return a + (b - a) * Value(); }

Color ColorHSV(float hueMin, float hueMax, float satMin, float satMax, float valMin, float valMax) {
  // Separate statements fix the draw order; as arguments of one call it would be unspecified.
  float h = Range(hueMin, hueMax);
  float s = Range(satMin, satMax);
  float v = Range(valMin, valMax);
  return HSVToRGB(h, s, v);
}

}  // namespace qd::Random
