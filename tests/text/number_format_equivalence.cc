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
#include <array>
#include <atomic>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "text/number_format.h"

// The reference: the number forms as they were written, with the digit
// expansion in limbs of 10^9 for every value, kept as they were.

namespace reference {

inline std::string PlainText(float x);

namespace {

/// An exact decimal value: (-1 if negative) × 0.d1d2…dN × 10^point, where
/// |digits| holds d1 to dN without leading or trailing zeros. Zero has no
/// digits and is never negative.
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;

  bool zero() const { return digits.empty(); }
  int count() const { return static_cast<int>(digits.size()); }
};

constexpr std::uint32_t kLimbBase = 1000000000;  // each limb holds 9 decimal digits

// The longest expansion, a 24-bit mantissa times 5^149, has 112 digits.
constexpr std::size_t kMaxLimbs = 13;

/// A little-endian base-10^9 number, held in place: every reading echoed
/// goes through the expansion, so it allocates nothing but its digits.
struct Limbs {
  std::array<std::uint32_t, kMaxLimbs> limb{};
  std::size_t size = 0;

  void Push(std::uint32_t value) {
    assert(size < limb.size());
    limb[size++] = value;
  }
};

/// Multiplies |limbs| by |factor| (at most 2^31).
void MultiplyLimbs(Limbs* limbs, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < limbs->size; ++i) {
    const std::uint64_t product = std::uint64_t{limbs->limb[i]} * factor + carry;
    limbs->limb[i] = static_cast<std::uint32_t>(product % kLimbBase);
    carry = product / kLimbBase;
  }
  while (carry != 0) {
    limbs->Push(static_cast<std::uint32_t>(carry % kLimbBase));
    carry /= kLimbBase;
  }
}

/// |limbs| multiplied |count| times by |base|, in steps of |step| factors at
/// once (base^step at most 2^31).
void MultiplyByPower(Limbs* limbs, std::uint32_t base, int step, int count) {
  while (count > 0) {
    const int now = count < step ? count : step;
    std::uint32_t factor = 1;
    for (int i = 0; i < now; ++i) factor *= base;
    MultiplyLimbs(limbs, factor);
    count -= now;
  }
}

/// The decimal digits of |limbs| (not zero), without leading zeros.
std::string LimbDigits(const Limbs& limbs) {
  char buffer[9 * kMaxLimbs];
  char* end = std::to_chars(buffer, buffer + 9, limbs.limb[limbs.size - 1]).ptr;
  for (std::size_t i = limbs.size - 1; i-- > 0;) {
    std::uint32_t part = limbs.limb[i];
    for (int place = 8; place >= 0; --place) {
      end[place] = static_cast<char>('0' + part % 10);
      part /= 10;
    }
    end += 9;
  }
  return std::string(buffer, end);
}

void DropTrailingZeros(Decimal* d) {
  const std::size_t last = d->digits.find_last_not_of('0');
  d->digits.resize(last == std::string::npos ? 0 : last + 1);
  if (d->zero()) {
    d->negative = false;
    d->point = 0;
  }
}

/// The exact decimal value of a finite float.
Decimal ExactDecimal(float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  std::uint32_t mantissa = bits & 0x7FFFFF;
  int exponent = -149;  // |x| = mantissa × 2^exponent
  if (biased != 0) {
    mantissa |= 0x800000;
    exponent = static_cast<int>(biased) - 150;
  }
  Decimal d;
  if (mantissa == 0) return d;
  d.negative = (bits >> 31) != 0;
  while ((mantissa & 1) == 0 && exponent < 0) {
    mantissa >>= 1;
    ++exponent;
  }
  Limbs limbs;
  limbs.Push(mantissa % kLimbBase);
  if (mantissa >= kLimbBase) limbs.Push(mantissa / kLimbBase);
  if (exponent >= 0) {
    MultiplyByPower(&limbs, 2, 30, exponent);
    d.digits = LimbDigits(limbs);
    d.point = d.count();
  } else {
    // mantissa × 2^-k = mantissa × 5^k × 10^-k.
    MultiplyByPower(&limbs, 5, 13, -exponent);
    d.digits = LimbDigits(limbs);
    d.point = d.count() + exponent;
  }
  DropTrailingZeros(&d);
  return d;
}

enum class Rounding {
  kHalfUp,               // one unit more when the first dropped digit is 5 or more
  kHalfEven,             // to the nearest; an exact half to the even neighbour
  kTowardMinusInfinity,  // down for positive values, away from zero for negative
  kTruncate,             // dropped digits are simply left out
};

/// |d| with only its first |keep| significant digits, rounded by |mode|.
/// |keep| may be 0 or negative: the kept place then lies above the first
/// digit.
Decimal KeepDigits(Decimal d, int keep, Rounding mode) {
  if (d.zero() || keep >= d.count()) return d;
  if (keep < 0) {
    d.digits.insert(0, static_cast<std::size_t>(-keep), '0');
    d.point -= keep;
    keep = 0;
  }
  const auto kept_length = static_cast<std::size_t>(keep);
  const char first_dropped = d.digits[kept_length];
  const bool rest_nonzero = d.digits.find_first_not_of('0', kept_length + 1) != std::string::npos;
  const bool last_kept_odd = keep > 0 && (d.digits[kept_length - 1] - '0') % 2 != 0;
  bool up = false;
  switch (mode) {
    case Rounding::kHalfUp:
      up = first_dropped >= '5';
      break;
    case Rounding::kHalfEven:
      up = first_dropped > '5' || (first_dropped == '5' && (rest_nonzero || last_kept_odd));
      break;
    case Rounding::kTowardMinusInfinity:
      // The dropped digits are never all zero (no trailing zeros are held).
      up = d.negative;
      break;
    case Rounding::kTruncate:
      break;
  }
  d.digits.resize(kept_length);
  if (up) {
    std::size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.insert(0, 1, '1');
      ++d.point;
    } else {
      ++d.digits[i - 1];
    }
  }
  DropTrailingZeros(&d);
  return d;
}

/// |d| rounded by |mode| to a multiple of 10^-places.
Decimal KeepPlaces(const Decimal& d, int places, Rounding mode) {
  return KeepDigits(d, d.point + places, mode);
}

/// The sign position: "-" for a negative value, a blank otherwise.
std::string SignPosition(const Decimal& d) { return d.negative ? "-" : " "; }

/// The sign position and every digit of |d| in fixed notation: no zero
/// before the point, no trailing zeros, no point for a whole number.
std::string FixedText(const Decimal& d) {
  std::string text = SignPosition(d);
  if (d.zero()) return text + "0";
  const int n = d.count();
  const int p = d.point;
  if (p <= 0) {
    text += '.';
    text.append(static_cast<std::size_t>(-p), '0');
    text += d.digits;
  } else if (p < n) {
    text.append(d.digits, 0, static_cast<std::size_t>(p));
    text += '.';
    text.append(d.digits, static_cast<std::size_t>(p));
  } else {
    text += d.digits;
    text.append(static_cast<std::size_t>(p - n), '0');
  }
  return text;
}

/// The sign position and |d| (not zero) as d1.d2…dN E±ee.
std::string ExponentText(const Decimal& d) {
  std::string text = SignPosition(d);
  text += d.digits[0];
  if (d.count() > 1) {
    text += '.';
    text.append(d.digits, 1);
  }
  const int e = d.point - 1;
  const std::string magnitude = std::to_string(e < 0 ? -e : e);
  text += e < 0 ? "E-" : "E+";
  if (magnitude.size() < 2) text += '0';
  return text + magnitude;
}

/// The float nearest to |d| (which lies well inside the float range).
float NearestFloat(const Decimal& d) {
  if (d.zero()) return 0.0f;
  const std::string text = (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.point);
  float value = 0.0f;
  [[maybe_unused]] const std::from_chars_result result =
      std::from_chars(text.data(), text.data() + text.size(), value);
  assert(result.ec == std::errc());
  return value;
}

/// |text| followed by blanks and cut, so that it has |width| characters.
/// The texts of this file are ASCII, so characters are bytes here.
std::string FitToWidth(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

/// The one text of a value that is not finite. The analysis stops before it
/// would format one, so this only keeps the formats total.
std::string NonFiniteText(float x) {
  if (std::isnan(x)) return " NAN";
  return x > 0 ? " INF" : "-INF";
}

/// How one range of a value format turns x into text.
enum class CellForm {
  kMillions,           // PlainText(x / 10^6) cut to 4 characters, then "E+06"
  kNearest,            // fixed text of the nearest multiple of 10^-places, cut
  kFloorPlain,         // PlainText of x rounded down to 10^-places as a float, cut
  kHundredMillionths,  // fixed text of x·10^8 (16 digits at most) cut to 5, then "E-8"
  kHeadAndTail,        // the first 4 and the last 4 characters of PlainText(x)
};

/// One range of a value format: it takes the magnitudes greater than |above|
/// (a float, so 0.1 means the float nearest to 0.1). The last range of a
/// format takes everything below the others, zero included.
struct CellRange {
  float above;
  CellForm form;
  int places;
};

/// A value format: its ranges from the top down and the width of its cell.
struct ValueFormat {
  const CellRange* ranges;
  std::size_t range_count;
  std::size_t width;
};

constexpr CellRange kSixCharRanges[] = {
    {1e6f, CellForm::kMillions, 0},  // above 10^6: 8 characters
    {0.1f, CellForm::kNearest, 4},   // above 0.1 and up to 10^6
    {0.0f, CellForm::kNearest, 6},   // at most 0.1, zero included
};

// Zero is written before the ranges are consulted ("0" and six blanks).
// Above 10^6 the eight-character cell shows the six-character text.
constexpr CellRange kEightCharRanges[] = {
    {1e6f, CellForm::kMillions, 0},            // above 10^6
    {1.0f, CellForm::kNearest, 4},             // above 1 and up to 10^6
    {1e-4f, CellForm::kFloorPlain, 6},         // above 10^-4 and up to 1
    {1e-6f, CellForm::kHundredMillionths, 0},  // above 10^-6 and up to 10^-4
    {0.0f, CellForm::kHeadAndTail, 0},         // at most 10^-6, not zero
};

constexpr ValueFormat kSixChar = {kSixCharRanges, std::size(kSixCharRanges), 6};
constexpr ValueFormat kEightChar = {kEightCharRanges, std::size(kEightCharRanges), 8};

std::string CellText(float x, const CellRange& range, std::size_t width) {
  switch (range.form) {
    case CellForm::kMillions:
      return FitToWidth(PlainText(x / 1e6f), 4) + "E+06";
    case CellForm::kNearest:
      return FitToWidth(FixedText(KeepPlaces(ExactDecimal(x), range.places, Rounding::kHalfEven)),
                        width);
    case CellForm::kFloorPlain: {
      const Decimal q = KeepPlaces(ExactDecimal(x), range.places, Rounding::kTowardMinusInfinity);
      return FitToWidth(PlainText(NearestFloat(q)), width);
    }
    case CellForm::kHundredMillionths: {
      Decimal t = ExactDecimal(x);
      t.point += 8;
      return FitToWidth(FixedText(KeepDigits(t, 16, Rounding::kTruncate)), 5) + "E-8";
    }
    case CellForm::kHeadAndTail: {
      const std::string s = PlainText(x);
      // A plain text that already fits the cell is shown whole: joining the
      // head and tail of a shorter text would repeat its middle characters
      // (" 2E-08" would read " 2E-E-08").
      if (s.size() <= width) return FitToWidth(s, width);
      return s.substr(0, 4) + s.substr(s.size() - 4);
    }
  }
  return std::string(width, ' ');
}

std::string FormatValue(float x, const ValueFormat& format) {
  if (!std::isfinite(x)) return FitToWidth(NonFiniteText(x), format.width);
  const float magnitude = std::fabs(x);
  std::size_t i = 0;
  while (i + 1 < format.range_count && !(magnitude > format.ranges[i].above)) ++i;
  return CellText(x, format.ranges[i], format.width);
}

}  // namespace

inline std::string PlainText(float x) {
  if (!std::isfinite(x)) return NonFiniteText(x);
  // Whole numbers below 10^7 are written in full, exactly: the common case
  // of run, level and reading numbers, taken without the digit expansion.
  if (std::fabs(x) < 1e7f && std::trunc(x) == x) {
    const auto whole = static_cast<std::int32_t>(x);
    return (x < 0 ? "-" : " ") + std::to_string(whole < 0 ? -whole : whole);
  }
  const Decimal d = KeepDigits(ExactDecimal(x), 7, Rounding::kHalfUp);
  if (d.zero()) return " 0";
  if (d.point <= 7 && d.count() - d.point <= 7) return FixedText(d);
  return ExponentText(d);
}

inline std::string PlainText(std::int16_t n) {
  std::string text = std::to_string(n);
  if (n >= 0) text.insert(0, 1, ' ');
  return text;
}

inline std::string SixCharValue(float x) { return FormatValue(x, kSixChar); }

inline std::string EightCharValue(float x) {
  if (x == 0.0f) return "0      ";
  return FormatValue(x, kEightChar);
}

}  // namespace reference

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
