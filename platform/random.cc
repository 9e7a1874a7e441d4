// The random generator of the verification readings.
#include "platform/random.h"

float MersenneRandom::NextUniform() {
  const std::uint32_t top24 = static_cast<std::uint32_t>(engine_()) >> 8;
  return static_cast<float>(top24) * 0x1p-24f;
}
