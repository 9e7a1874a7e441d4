// Fuzzes the number formats with every float: the texts keep the lengths the
// formats promise, and the plain text reads back within half a unit of its
// 7th significant digit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(float)) return 0;
  float x = 0;
  std::memcpy(&x, data, sizeof x);
  if (!std::isfinite(x)) return 0;
  const std::string plain = PlainText(x);
  const std::string six = SixCharValue(x);
  const std::string eight = EightCharValue(x);
  if (plain.size() < 2 || plain.size() > 14) std::abort();
  if (six.size() != (std::fabs(x) > 1e6f ? 8u : 6u)) std::abort();
  if (eight.size() != (x == 0 ? 7u : 8u)) std::abort();
  const double back = std::strtod(plain.c_str(), nullptr);
  const double ax = std::fabs(static_cast<double>(x));
  if (ax > 0) {
    // Half a unit of the 7th significant digit, with room for the rounding
    // of a carry that moves the point.
    const double unit = std::pow(10.0, std::floor(std::log10(ax)) - 6.0);
    if (std::fabs(back - static_cast<double>(x)) > 0.5 * unit * 1.0000001 + 1e-300) std::abort();
  } else if (back != 0) {
    std::abort();
  }
  return 0;
}
