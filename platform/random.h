// The random generator of the verification readings: std::mt19937 with its
// standard seeding, each number made from the top 24 bits of one output.
#ifndef PLATFORM_RANDOM_H_
#define PLATFORM_RANDOM_H_

#include <cstdint>
#include <random>

#include "platform/platform.h"

class MersenneRandom : public Random {
 public:
  void Seed(std::uint32_t seed) override { engine_.seed(seed); }
  /// u = (next output >> 8) * 2^-24, a float in [0, 1).
  float NextUniform() override;

 private:
  std::mt19937 engine_;
};

#endif  // PLATFORM_RANDOM_H_
