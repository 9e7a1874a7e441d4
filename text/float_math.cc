// The logarithms and powers of ten of the analysis, rounded to float.
//
// The C library's log and pow are accurate to about half a unit in the last
// place of a double, but not always correctly rounded, and the analysis must
// keep their values to the bit. Its mathematics library, though, costs every
// start about as much memory as the whole program. So the value is formed
// here in double-double arithmetic (about 100 correct bits), and the float
// the analysis keeps is worked out for every double within two units in the
// last place of it: the C library's result lies among them. When they all
// give the same float, that float is the C library's; otherwise (about once
// in 10^8) the C library's own function is loaded and called.
#include "text/float_math.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__GLIBC__)
#include <dlfcn.h>
#endif

namespace {

/// An unevaluated sum hi + lo with |lo| at most half a unit of hi.
struct Pair {
  double hi;
  double lo;
};

Pair TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

/// TwoSum for |a| >= |b|.
Pair QuickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

/// The exact product a × b as a pair (Dekker's split: no fused multiply-add
/// needed). |a| and |b| stay far below 2^996 here.
Pair TwoProduct(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double p = a * b;
  const double ca = kSplitter * a;
  const double a_hi = ca - (ca - a);
  const double a_lo = a - a_hi;
  const double cb = kSplitter * b;
  const double b_hi = cb - (cb - b);
  const double b_lo = b - b_hi;
  return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

Pair Add(Pair a, Pair b) {
  Pair s = TwoSum(a.hi, b.hi);
  const Pair t = TwoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = QuickTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return QuickTwoSum(s.hi, s.lo);
}

Pair Negate(Pair a) { return {-a.hi, -a.lo}; }

Pair Multiply(Pair a, Pair b) {
  Pair p = TwoProduct(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return QuickTwoSum(p.hi, p.lo);
}

Pair Divide(Pair a, Pair b) {
  const double q1 = a.hi / b.hi;
  Pair r = Add(a, Negate(Multiply(b, {q1, 0})));
  const double q2 = r.hi / b.hi;
  r = Add(r, Negate(Multiply(b, {q2, 0})));
  const double q3 = r.hi / b.hi;
  return Add(QuickTwoSum(q1, q2), {q3, 0});
}

// ln 2 and ln 10 to about 107 bits.
constexpr Pair kLn2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr Pair kLn10 = {0x1.26bb1bbb55516p+1, -0x1.f48ad494ea3e9p-53};

/// k × ln 2 for a whole number k of at most 11 bits.
Pair TimesLn2(double k) { return Add(TwoProduct(k, kLn2.hi), {k * kLn2.lo, 0}); }

// Terms of the series: 24 of them leave less than 2^-110 of either.
constexpr int kTerms = 24;

/// 1/(2k+1) for k = 0 to kTerms, for the logarithm's series.
const std::array<Pair, kTerms + 1>& InverseOdds() {
  static const std::array<Pair, kTerms + 1> table = [] {
    std::array<Pair, kTerms + 1> t{};
    for (int k = 0; k <= kTerms; ++k) t[k] = Divide({1, 0}, {2.0 * k + 1, 0});
    return t;
  }();
  return table;
}

/// ln x for a positive finite double x.
Pair Log(double x) {
  int exponent = 0;
  if (x < 0x1p-1022) {  // below the normal doubles: scaled up exactly
    x *= 0x1p54;
    exponent = -54;
  }
  const auto bits = std::bit_cast<std::uint64_t>(x);
  exponent += static_cast<int>(bits >> 52) - 1023;
  // x = m × 2^exponent with m in [sqrt(1/2), sqrt(2)).
  double m =
      std::bit_cast<double>((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52));
  if (m > 1.4142135623730951) {
    m *= 0.5;
    ++exponent;
  }
  // ln m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...) with s = (m-1)/(m+1),
  // |s| below 0.172. m - 1 is exact.
  const Pair s = Divide({m - 1.0, 0}, TwoSum(m, 1.0));
  const Pair z = Multiply(s, s);
  const auto& inverse_odds = InverseOdds();
  Pair sum = inverse_odds[kTerms];
  for (int k = kTerms - 1; k >= 0; --k) sum = Add(Multiply(sum, z), inverse_odds[k]);
  Pair ln_m = Multiply(s, sum);
  ln_m = {2 * ln_m.hi, 2 * ln_m.lo};
  return Add(TimesLn2(exponent), ln_m);
}

/// e^t for |t| below 700, or false when the result would not be a normal
/// double.
bool Exp(Pair t, double* hi) {
  // t = k ln 2 + r with |r| at most about 0.35: e^t = 2^k e^r.
  const double k = NearestWhole(t.hi / kLn2.hi);
  const Pair r = Add(t, Negate(TimesLn2(k)));
  // e^r = 1 + r (1 + r/2 (1 + r/3 (1 + ...))).
  Pair sum = {1, 0};
  for (int n = kTerms; n >= 1; --n) sum = Add({1, 0}, Divide(Multiply(sum, r), {1.0 * n, 0}));
  const int power = static_cast<int>(k);
  if (power < -1000 || power > 1000) return false;
  const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(power + 1023) << 52);
  *hi = sum.hi * scale;  // exact: a power of two
  return std::isnormal(*hi);
}

/// The float |finish| makes of the doubles within two units in the last
/// place of |nearest|, when they all make the same one.
template <typename Finish>
bool SameFloatAround(double nearest, Finish finish, float* value) {
  const auto bits = std::bit_cast<std::uint64_t>(nearest);
  const float first = finish(nearest);
  for (const std::uint64_t step : {1u, 2u}) {
    for (const std::uint64_t neighbour : {bits - step, bits + step}) {
      const float other = finish(std::bit_cast<double>(neighbour));
      if (std::bit_cast<std::uint32_t>(other) != std::bit_cast<std::uint32_t>(first)) return false;
    }
  }
  *value = first;
  return true;
}

float TenLog10Of(double log) { return static_cast<float>(10 * (log / kLn10.hi)); }

#if defined(__GLIBC__)
/// The mathematics library's function |name|, loaded on first use; null
/// when it cannot be loaded.
void* LibraryFunction(const char* name) {
  static void* const library = ::dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  return library == nullptr ? nullptr : ::dlsym(library, name);
}
#endif

/// ln |argument| (positive and finite) to the nearest double.
double NearestLog(double argument) {
  const Pair log = Log(argument);
  return log.hi + log.lo;
}

}  // namespace

bool OwnTenLog10(double argument, float* value) {
  if (argument == 1.0) {  // ln 1 is 0 exactly
    *value = TenLog10Of(0.0);
    return true;
  }
  if (!(argument > 0) || std::isinf(argument)) return false;
  return SameFloatAround(NearestLog(argument), TenLog10Of, value);
}

bool OwnPowerOfTen(double y, float* value) {
  // Beyond these bounds the float is infinite or zero, whatever the double.
  if (y >= 40) {
    *value = std::numeric_limits<float>::infinity();
    return true;
  }
  if (y <= -50) {
    *value = 0.0f;
    return true;
  }
  if (std::isnan(y)) return false;
  double hi = 0;
  if (!Exp(Add(TwoProduct(y, kLn10.hi), {y * kLn10.lo, 0}), &hi)) return false;
  return SameFloatAround(
      hi, [](double p) { return static_cast<float>(p); }, value);
}

float TenLog10(double argument) {
  float value = 0;
  if (OwnTenLog10(argument, &value)) return value;
#if defined(__GLIBC__)
  using Log = double (*)(double);
  if (const auto log = reinterpret_cast<Log>(LibraryFunction("log"))) {
    return TenLog10Of(log(argument));
  }
  // Without the library: this file's own logarithm, and the values of the
  // arguments that have none.
  if (argument > 0 && !std::isinf(argument)) return TenLog10Of(NearestLog(argument));
  if (argument == 0) return -std::numeric_limits<float>::infinity();
  if (std::isinf(argument) && argument > 0) return std::numeric_limits<float>::infinity();
  return std::numeric_limits<float>::quiet_NaN();
#else
  return TenLog10Of(std::log(argument));
#endif
}

float PowerOfTen(double y) {
  float value = 0;
  if (OwnPowerOfTen(y, &value)) return value;
#if defined(__GLIBC__)
  using Pow = double (*)(double, double);
  if (const auto pow = reinterpret_cast<Pow>(LibraryFunction("pow"))) {
    return static_cast<float>(pow(10.0, y));
  }
  if (std::isnan(y)) return std::numeric_limits<float>::quiet_NaN();
  double hi = 0;
  Exp(Add(TwoProduct(y, kLn10.hi), {y * kLn10.lo, 0}), &hi);
  return static_cast<float>(hi);
#else
  return static_cast<float>(std::pow(10.0, y));
#endif
}

double NearestWhole(double x) {
  // At 2^52 and above every double is whole. Adding and taking away 2^52
  // rounds to a whole number in the default rounding mode, a half to even.
  constexpr double kWhole = 0x1p52;
  if (std::isnan(x)) return x + x;  // quiet, as nearbyint returns it
  if (!(std::fabs(x) < kWhole)) return x;
  const double rounded = std::fabs(x) + kWhole - kWhole;
  return std::copysign(rounded, x);
}

float NearestWhole(float x) {
  constexpr float kWhole = 0x1p23f;
  if (std::isnan(x)) return x + x;
  if (!(std::fabs(x) < kWhole)) return x;
  const float rounded = std::fabs(x) + kWhole - kWhole;
  return std::copysign(rounded, x);
}
