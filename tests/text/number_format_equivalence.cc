// The number forms against the reference they replaced (the digit expansion
// in limbs of 10^9 for every value), compared on the bit patterns of floats:
// a sample spread over all 2^32 of them, every mantissa of the binades the
// sessions use most, and every boundary case: the ends of every binade and
// the floats around every power of ten, every range limit of the value
// formats and every half at the 7th digit near them.
//
// All 2^32 patterns do not fit a minute on 4 cores with the reference in the
// comparison (about half a microsecond a pattern), so this takes the sample.
// The patterns are split into chunks that threads take in turn.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/text/number_format_reference.h"
#include "text/number_format.h"

namespace {

std::atomic<std::uint64_t> mismatches{0};
std::mutex report_lock;

void Compare(std::uint32_t bits) {
  const float x = std::bit_cast<float>(bits);
  const bool same = PlainText(x) == reference::PlainText(x) &&
                    SixCharValue(x) == reference::SixCharValue(x) &&
                    EightCharValue(x) == reference::EightCharValue(x);
  if (same) return;
  if (mismatches++ < 20) {
    const std::lock_guard<std::mutex> lock(report_lock);
    std::printf("0x%08X (%.9g): '%s' '%s' '%s', reference '%s' '%s' '%s'\n", bits,
                static_cast<double>(x), PlainText(x).c_str(), SixCharValue(x).c_str(),
                EightCharValue(x).c_str(), reference::PlainText(x).c_str(),
                reference::SixCharValue(x).c_str(), reference::EightCharValue(x).c_str());
  }
}

// |value| and the 64 floats on each side of it, both signs.
void AddAround(std::vector<std::uint32_t>* patterns, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(std::fabs(value));
  for (std::uint32_t d = 0; d <= 128; ++d) {
    const std::uint32_t b = bits - 64 + d;
    if (b >= 0x7F800000u) continue;
    patterns->push_back(b);
    patterns->push_back(b | 0x80000000u);
  }
}

std::vector<std::uint32_t> BoundaryPatterns() {
  std::vector<std::uint32_t> patterns;
  // The ends of every binade, the subnormals and the not-finite included.
  for (std::uint32_t biased = 0; biased < 256; ++biased) {
    for (std::uint32_t m = 0; m < 64; ++m) {
      for (const std::uint32_t mantissa : {m, 0x7FFFFFu - m}) {
        const std::uint32_t b = biased << 23 | mantissa;
        patterns.push_back(b);
        patterns.push_back(b | 0x80000000u);
      }
    }
  }
  // Powers of ten and the halves at the 7th and 8th digit beside them, and
  // the limits of the value formats' ranges.
  for (int e = -45; e <= 38; ++e) {
    const double power = std::pow(10.0, e);
    for (const double v : {power, 0.5 * power, 9.9999995 * power, 9.999995 * power,
                           1.0000005 * power, 1.000005 * power, 5.0000005 * power}) {
      if (v > 0 && v < 3.4e38) AddAround(&patterns, static_cast<float>(v));
    }
  }
  for (const float limit : {1e6f, 1e7f, 0.1f, 1.0f, 1e-4f, 1e-6f, 1e-8f, 999999.95f, 99999.995f})
    AddAround(&patterns, limit);
  return patterns;
}

}  // namespace

int main() {
  const std::vector<std::uint32_t> boundaries = BoundaryPatterns();
  // Work items: the boundary list, then chunks of 2^20 patterns, of which
  // the sample takes every 61st and the binades [1, 16) all.
  constexpr std::uint32_t kChunk = 1u << 20;
  constexpr std::uint32_t kChunks = 1u << 12;
  std::atomic<std::uint32_t> next{0};
  const auto work = [&] {
    for (std::uint32_t chunk = next++; chunk <= kChunks; chunk = next++) {
      if (chunk == kChunks) {
        for (const std::uint32_t b : boundaries) Compare(b);
        continue;
      }
      const std::uint32_t first = chunk * kChunk;
      // 1.0f is 0x3F800000; 16.0f is 0x41800000.
      const bool whole = first >= 0x3F800000u && first < 0x41800000u;
      for (std::uint32_t b = first; b - first < kChunk; b += whole ? 1 : 61) Compare(b);
    }
  };
  const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  if (mismatches != 0) {
    std::printf("%llu bit patterns differ from the reference\n",
                static_cast<unsigned long long>(mismatches.load()));
    return 1;
  }
  std::printf("every pattern compared equals the reference\n");
  return 0;
}
