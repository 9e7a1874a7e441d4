// The number forms of every console line and report line.
//
// Every form rounds as the exact decimal expansion of the float (at most 39
// digits before the point and 149 after it) rounds, never as a wider binary
// type would: the shortcuts in double precision decide only where their
// product lies clear of a half, and the expansion decides elsewhere.
#include "text/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <system_error>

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

/// The 8 decimal digits of |q| (below 10^8) as ASCII in one word, the
/// first digit in its lowest byte: each half of 4 digits split into pairs
/// and the pairs into digits, all lanes at once. Against a loop of eight
/// divisions by 10 this saves the largest session 0.31 million
/// instructions (callgrind), 3.5 % of its own work.
std::uint64_t EightDigitWord(std::uint32_t q) {
  const std::uint64_t halves = (q / 10000) | (std::uint64_t{q % 10000} << 32);
  // A quotient by 100 of a lane below 10^4 is (n × 10486) >> 20; by 10 of
  // a lane below 100, (n × 103) >> 10.
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Fu;
  const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Fu;
  const std::uint64_t digits = tens | ((pairs - tens * 10) << 8);
  return digits + 0x3030303030303030u;
}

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
Decimal DecimalOfFloat(float x) {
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

/// A value ready to be written: (-1 if negative) × 0.d1d2…dN × 10^point,
/// |digits| holding d1 to dN without leading or trailing zeros. Zero has no
/// digits and is never negative.
struct Digits {
  bool negative = false;
  std::string_view digits;
  int point = 0;

  bool zero() const { return digits.empty(); }
  int count() const { return static_cast<int>(digits.size()); }
};

Digits DigitsOf(const Decimal& d) { return {d.negative, d.digits, d.point}; }

/// The longest fixed or exponent text of these forms: a sign, 39 digits
/// before the point or a point and 149 zeros before 112 digits.
constexpr std::size_t kLongestText = 1 + 1 + 149 + 112;

/// Copies the |n| bytes at |in| to |out| and returns the end.
char* CopyDigits(const char* in, std::size_t n, char* out) {
  std::memcpy(out, in, n);
  return out + n;
}

/// Writes the sign position and every digit of |d| in fixed notation at
/// |out| (no zero before the point, no trailing zeros, no point for a whole
/// number) and returns the end. |out| has room for 3 + |point| + count
/// characters.
char* WriteFixed(const Digits& d, char* out) {
  *out++ = d.negative ? '-' : ' ';
  if (d.zero()) {
    *out++ = '0';
    return out;
  }
  const auto n = d.digits.size();
  const int p = d.point;
  if (p <= 0) {
    *out++ = '.';
    out = std::fill_n(out, -p, '0');
    return CopyDigits(d.digits.data(), n, out);
  }
  const auto whole = static_cast<std::size_t>(p);
  if (whole < n) {
    out = CopyDigits(d.digits.data(), whole, out);
    *out++ = '.';
    return CopyDigits(d.digits.data() + whole, n - whole, out);
  }
  out = CopyDigits(d.digits.data(), n, out);
  return std::fill_n(out, whole - n, '0');
}

/// The sign position and every digit of |d| in fixed notation: no zero
/// before the point, no trailing zeros, no point for a whole number.
std::string FixedText(const Digits& d) {
  char text[kLongestText + 2];
  return std::string(text, WriteFixed(d, text));
}

/// Writes the sign position and |d| (not zero) as d1.d2…dN E±ee at |out|
/// and returns the end.
char* WriteExponent(const Digits& d, char* out) {
  *out++ = d.negative ? '-' : ' ';
  *out++ = d.digits[0];
  if (d.count() > 1) {
    *out++ = '.';
    out = std::copy_n(d.digits.data() + 1, d.digits.size() - 1, out);
  }
  const int e = d.point - 1;
  const int magnitude = e < 0 ? -e : e;
  *out++ = 'E';
  *out++ = e < 0 ? '-' : '+';
  if (magnitude < 10) *out++ = '0';
  return std::to_chars(out, out + 8, magnitude).ptr;
}

/// The float nearest to |d| (which lies well inside the float range).
float NearestFloat(const Digits& d) {
  if (d.zero()) return 0.0f;
  std::string text = d.negative ? "-0." : "0.";
  text += d.digits;
  text += 'e';
  char buffer[16];
  text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, d.point).ptr);
  return std::strtof(text.c_str(), nullptr);
}

/// A value rounded by a shortcut: (-1 if negative) × q × 10^exponent.
struct Rounded {
  bool negative = false;
  std::uint64_t q = 0;
  int exponent = 0;
};

// The shortcuts in double precision, which save the largest session 4.5
// million instructions (callgrind), half its own work, against the exact
// expansion for every value. |x| times a power of ten up to 10^22
// (exact doubles) is rounded once, so below 2^b its error is at most
// 2^(b-54); when the fraction of the product lies farther than twice that
// from a half, it tells the rounding of the exact value. Otherwise the
// exact expansion decides.
constexpr double kTenDouble[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The doubles nearest to 10^-16 ... 10^7. No float lies between a power of
// ten and the double nearest it, so a float compares with them as with the
// powers themselves.
constexpr int kFirstDecade = -16;
constexpr double kDecade[] = {1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,
                              1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,
                              1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7};

/// The digits of q × 10^exponent (0 < q < 10^8) written into |buffer|,
/// trailing zeros dropped: q as eight digits in one word, its leading and
/// trailing zeros found in it.
Digits DigitsOfSmall(bool negative, std::uint32_t q, int exponent, char (&buffer)[8]) {
  const std::uint64_t word = EightDigitWord(q);
  std::memcpy(buffer, &word, sizeof word);
  const std::uint64_t not_zero = word ^ 0x3030303030303030u;  // the bytes that are not '0'
  const int first = std::countr_zero(not_zero) / 8;           // the first digit not 0
  const int end = 8 - std::countl_zero(not_zero) / 8;         // after the last one
  const std::string_view digits(buffer + first, static_cast<std::size_t>(end - first));
  return {negative, digits, 8 - first + exponent};
}

/// PlainText's 7 significant digits of |x| (10^-16 <= |x| < 10^7), rounded
/// half up, as q × 10^exponent: the product with 10^(6-D), D the decimal
/// exponent of |x|, lies below 10^7 < 2^24, so its error is below 2^-30.
bool QuickSevenDigits(float x, Rounded* r) {
  const double a = std::fabs(static_cast<double>(x));
  if (!(a >= kDecade[0] && a < kDecade[std::size(kDecade) - 1])) return false;
  const int binary = static_cast<int>(std::bit_cast<std::uint64_t>(a) >> 52) - 1023;
  int d = std::clamp((binary * 1233) >> 12, kFirstDecade, 6);  // about binary × log10(2)
  while (d < 6 && a >= kDecade[d + 1 - kFirstDecade]) ++d;
  while (d > kFirstDecade && a < kDecade[d - kFirstDecade]) --d;
  const double y = a * kTenDouble[6 - d];
  const auto whole = static_cast<std::uint32_t>(y);
  const double fraction = y - whole;
  if (std::fabs(fraction - 0.5) <= 0x1p-28) return false;
  *r = {x < 0, whole + (fraction > 0.5 ? 1u : 0u), d - 6};
  return true;
}

/// The floor of log10(2^e) for the binary exponents e of the quick plain
/// texts, -10 to 23 (2^-10 < 10^-3 <= |x| < 10^7 < 2^24).
constexpr int kFirstBinary = -10;
constexpr int kDecadeOfBinary[] = {-4, -3, -3, -3, -2, -2, -2, -1, -1, -1, 0, 0, 0, 0, 1, 1, 1,
                                   2,  2,  2,  3,  3,  3,  3,  4,  4,  4,  5, 5, 5, 6, 6, 6, 6};
static_assert(std::size(kDecadeOfBinary) == 24 - kFirstBinary);

/// Writes the plain text of |x| when 10^-3 <= |x| < 10^7 and the text is in
/// fixed notation, and returns its end; otherwise returns nullptr, having
/// written nothing. The decimal exponent D comes from the binary one (an
/// octave holds at most one power of ten), the 7 digits from the product
/// with 10^(6-D), which lies below 10^7 < 2^24 with an error below 2^-30;
/// a product too near a half leaves the rounding to the exact integers.
/// |out| has room for 16 characters.
char* QuickPlainText(float x, char* out) {
  const double a = std::fabs(static_cast<double>(x));
  if (!(a >= kDecade[-3 - kFirstDecade] && a < kDecade[7 - kFirstDecade])) return nullptr;
  const int binary = static_cast<int>(std::bit_cast<std::uint64_t>(a) >> 52) - 1023;
  int d = kDecadeOfBinary[binary - kFirstBinary];
  if (a >= kDecade[d + 1 - kFirstDecade]) ++d;
  const double y = a * kTenDouble[6 - d];
  auto q = static_cast<std::uint32_t>(y);
  const double fraction = y - q;
  if (std::fabs(fraction - 0.5) <= 0x1p-28) return nullptr;
  if (fraction > 0.5) ++q;
  if (q == 10000000) {  // rounded up to the next power of ten
    q = 1000000;
    ++d;
  }
  if (q < 1000000 || d > 6) return nullptr;
  // d1…d7 in bytes 0 to 6, byte 7 zero; the digits end after the last that
  // is not '0'.
  const std::uint64_t digits = EightDigitWord(q) >> 8;
  const std::uint64_t not_zero = digits ^ 0x0030303030303030u;
  const int count = (64 - std::countl_zero(not_zero) + 7) / 8;
  const int point = d + 1;  // the digits before the point, or minus the zeros after it
  *out++ = x < 0 ? '-' : ' ';
  if (point <= 0) {
    if (count - point > 7) return nullptr;
    out[0] = '.';
    out[1] = '0';
    out[2] = '0';
    std::memcpy(out + 1 - point, &digits, sizeof digits);
    return out + 1 - point + count;
  }
  if (count <= point) {
    std::memcpy(out, &digits, sizeof digits);
    return out + point;
  }
  // The point goes in after the first |point| digits (at most 6 of them).
  const int shift = 8 * point;
  const std::uint64_t low = digits & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t with_point =
      low | (std::uint64_t{'.'} << shift) | ((digits >> shift) << (shift + 8));
  std::memcpy(out, &with_point, sizeof with_point);
  return out + count + 1;
}

/// |x| (below 10^6) rounded to the nearest multiple of 10^-places (at most
/// 6), a half to even, as q × 10^-places: the product lies below 2^40, so its
/// error is below 2^-14.
bool QuickNearest(float x, int places, Rounded* r) {
  const double a = std::fabs(static_cast<double>(x));
  if (!(a < 1e6) || places < 0 || places > 6) return false;
  const double y = a * kTenDouble[places];
  const auto whole = static_cast<std::uint64_t>(y);
  const double fraction = y - static_cast<double>(whole);
  if (std::fabs(fraction - 0.5) <= 0x1p-12) return false;
  *r = {x < 0, whole + (fraction > 0.5 ? 1u : 0u), -places};
  return true;
}

constexpr std::uint32_t kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

/// WriteScaledFixed after the sign for q of 10^8 and more. Out of line: the
/// cells of the sessions rarely have so many digits, and their buffer
/// would give the common path a frame.
[[gnu::noinline]] char* WriteLargeScaledFixed(std::uint64_t q, int places, char* out) {
  const std::uint64_t whole = q / kTens[places];
  const auto fraction = static_cast<std::uint32_t>(q % kTens[places]);
  if (whole != 0) out = std::to_chars(out, out + 16, whole).ptr;
  if (fraction == 0) return out;
  // The places as six digits (two zeros appended, which go with the
  // trailing ones); the last digit that is not 0 ends them.
  const std::uint32_t six = fraction * kTens[6 - places];
  const std::uint64_t word = (EightDigitWord(six) >> 16) | (std::uint64_t{0x3030} << 48);
  const std::uint64_t not_zero = word ^ 0x3030303030303030u;  // the bytes that are not '0'
  const auto length = static_cast<std::size_t>((64 - std::countl_zero(not_zero) + 7) / 8);
  *out++ = '.';
  std::memcpy(out, &word, sizeof word);
  return out + length;
}

/// Writes q × 10^-places (q below 2^40, |places| at most 6) as WriteFixed
/// writes its digits, straight from the whole number: the sign position, the
/// whole part unless it is 0, and the places without their trailing zeros.
/// |out| has room for 24 characters.
char* WriteScaledFixed(bool negative, std::uint64_t q, int places, char* out) {
  if (q == 0) {
    *out++ = ' ';
    *out++ = '0';
    return out;
  }
  *out++ = negative ? '-' : ' ';
  if (q >= 100000000) return WriteLargeScaledFixed(q, places, out);
  // q as eight digits, the whole part in the first 8 - places of them: its
  // leading zeros skipped, the point put in, the places written as far as
  // the last digit that is not 0.
  const std::uint64_t digits = EightDigitWord(static_cast<std::uint32_t>(q));
  const std::uint64_t not_zero = digits ^ 0x3030303030303030u;
  const int whole_digits = 8 - places;
  const int skip = std::min(std::countr_zero(not_zero) / 8, whole_digits);
  const int last = (63 - std::countl_zero(not_zero)) / 8;  // the last digit not 0
  const std::uint64_t whole = digits >> (8 * skip);
  std::memcpy(out, &whole, sizeof whole);
  out += whole_digits - skip;
  if (last < whole_digits) return out;
  const std::uint64_t fraction = digits >> (8 * whole_digits);
  *out++ = '.';
  std::memcpy(out, &fraction, sizeof fraction);
  return out + (last + 1 - whole_digits);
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
      return FitToWidth(
          FixedText(DigitsOf(KeepPlaces(DecimalOfFloat(x), range.places, Rounding::kHalfEven))),
          width);
    case CellForm::kFloorPlain: {
      const Decimal q = KeepPlaces(DecimalOfFloat(x), range.places, Rounding::kTowardMinusInfinity);
      return FitToWidth(PlainText(NearestFloat(DigitsOf(q))), width);
    }
    case CellForm::kHundredMillionths: {
      Decimal t = DecimalOfFloat(x);
      t.point += 8;
      return FitToWidth(FixedText(DigitsOf(KeepDigits(t, 16, Rounding::kTruncate))), 5) + "E-8";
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

/// Writes |text| at |out| and returns the end.
char* WriteText(std::string_view text, char* out) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

/// Writes the text of |x| (in |range| of a format of cell |width|) the long
/// way at |out|: not finite, or not a nearest multiple in double precision.
/// Kept out of WriteValue, whose common cases then need no frame for the
/// strings.
[[gnu::noinline]] char* WriteCellText(float x, const CellRange& range, std::size_t width,
                                      char* out) {
  if (!std::isfinite(x)) return WriteText(FitToWidth(NonFiniteText(x), width), out);
  return WriteText(CellText(x, range, width), out);
}

/// Writes the text of |x| in |format| at |out| (room for kValueCellRoom)
/// and returns the end. The nearest multiples of the common magnitudes are
/// written in place: their text, then blanks over the rest of the cell.
char* WriteValue(float x, const ValueFormat& format, char* out) {
  static_assert(kValueCellRoom >= 24 + 8);  // WriteScaledFixed's room and the blanks
  const std::size_t width = format.width;
  assert(width >= 2 && width <= 8);
  // A value that is not finite falls to the last range, or above 10^6.
  const float magnitude = std::fabs(x);
  std::size_t i = 0;
  while (i + 1 < format.range_count && !(magnitude > format.ranges[i].above)) ++i;
  const CellRange& range = format.ranges[i];
  if (range.form == CellForm::kNearest) {
    char* end = nullptr;
    if (x == 0.0f) {
      out[0] = ' ';
      out[1] = '0';
      end = out + 2;
    }
    Rounded quick;
    // QuickNearest declines a value that is not finite.
    if (end == nullptr && QuickNearest(x, range.places, &quick)) {
      end = WriteScaledFixed(quick.negative, quick.q, range.places, out);
    }
    if (end != nullptr) {
      // Cut at the width, or padded to it by the blanks after the text.
      if (end < out + width) std::fill(end, out + width, ' ');
      return out + width;
    }
  }
  return WriteCellText(x, range, width, out);
}

}  // namespace

namespace {

/// The plain text of |x| the long way: not finite, beyond the quick range,
/// or too near a half at the 8th digit. Kept out of WritePlainText, whose
/// common cases then need no frame for its buffers.
[[gnu::noinline]] char* WriteSevenDigits(float x, char* out) {
  if (!std::isfinite(x)) {
    const std::string text = NonFiniteText(x);
    return std::copy(text.begin(), text.end(), out);
  }
  // The first 7 significant digits, rounded half up.
  Rounded quick;
  if (QuickSevenDigits(x, &quick)) {
    char digits[8];
    const Digits d =
        DigitsOfSmall(quick.negative, static_cast<std::uint32_t>(quick.q), quick.exponent, digits);
    if (d.point <= 7 && d.count() - d.point <= 7) return WriteFixed(d, out);
    return WriteExponent(d, out);
  }
  const Decimal exact = KeepDigits(DecimalOfFloat(x), 7, Rounding::kHalfUp);
  const Digits d = DigitsOf(exact);
  if (d.zero()) {
    *out++ = ' ';
    *out++ = '0';
    return out;
  }
  if (d.point <= 7 && d.count() - d.point <= 7) return WriteFixed(d, out);
  return WriteExponent(d, out);
}

}  // namespace

char* WritePlainText(float x, char* out) {
  // Whole numbers below 10^7 are written in full, exactly: the common case
  // of run, level and reading numbers, taken without the digit expansion.
  // (Below 10^7 < 2^24 a float is whole when its integer part converts
  // back to it.) A value that is not finite fails the first test.
  const float magnitude = std::fabs(x);
  if (magnitude < 1e7f) {
    const auto whole = static_cast<std::uint32_t>(magnitude);
    if (static_cast<float>(whole) == magnitude) {
      *out++ = x < 0 ? '-' : ' ';
      if (whole < 10) {
        *out++ = static_cast<char>('0' + whole);
        return out;
      }
      // The eight digits without their leading zeros.
      const std::uint64_t digits = EightDigitWord(whole);
      const int zeros = std::countr_zero(digits ^ 0x3030303030303030u) / 8;
      const std::uint64_t shown = digits >> (8 * zeros);
      std::memcpy(out, &shown, sizeof shown);
      return out + 8 - zeros;
    }
    if (char* end = QuickPlainText(x, out)) return end;
  }
  return WriteSevenDigits(x, out);
}

std::string PlainText(float x) {
  char text[kPlainTextLongest];
  return std::string(text, WritePlainText(x, text));
}

char* WritePlainText(std::int16_t n, char* out) {
  if (n >= 0) *out++ = ' ';
  return std::to_chars(out, out + 6, n).ptr;
}

std::string PlainText(std::int16_t n) {
  char text[6];
  return std::string(text, WritePlainText(n, text));
}

char* WriteSixCharValue(float x, char* out) { return WriteValue(x, kSixChar, out); }

char* WriteEightCharValue(float x, char* out) {
  if (x == 0.0f) return WriteText("0      ", out);
  return WriteValue(x, kEightChar, out);
}

std::string SixCharValue(float x) {
  char text[kValueCellRoom];
  return std::string(text, WriteSixCharValue(x, text));
}

std::string EightCharValue(float x) {
  char text[kValueCellRoom];
  return std::string(text, WriteEightCharValue(x, text));
}

double NearestWhole(double x) {
  // From 2^52 on, and for infinities and NaN, |x| is whole already.
  if (!(std::fabs(x) < 0x1p52)) return x;
  double whole = std::floor(x);
  const double fraction = x - whole;  // exact
  // |whole| is below 2^52, so its parity is that of the whole number.
  if (fraction > 0.5 || (fraction == 0.5 && (static_cast<long long>(whole) & 1) != 0)) {
    whole += 1.0;
  }
  return whole;
}

long long RoundHalfEven(double x) {
  using Limits = std::numeric_limits<long long>;
  if (std::isnan(x)) return 0;
  const double whole = NearestWhole(x);
  // The limits of long long are powers of two, so these bounds are exact.
  if (whole >= -static_cast<double>(Limits::min())) return Limits::max();
  if (whole <= static_cast<double>(Limits::min())) return Limits::min();
  return static_cast<long long>(whole);
}

std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

std::string HoursAndMinutes(int hour, int minute) {
  return TwoDigits(hour) + ":" + TwoDigits(minute);
}
