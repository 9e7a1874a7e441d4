// SessionResults: the rules its values share with the reports.
#include "results/session_results.h"

#include <cmath>
#include <limits>

#include "results/distributions.h"
#include "text/number_format.h"

bool RoundedFRatio(float mean_square, float error_mean_square, long long* ratio) {
  if (error_mean_square == 0.0f) return false;
  const double value = static_cast<double>(mean_square) / static_cast<double>(error_mean_square);
  constexpr double kLimit = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  // The negated test also catches a NaN ratio, which compares false with everything; |ratio| is
  // then left unwritten.
  if (!(std::fabs(value) <= kLimit)) return false;
  *ratio = RoundHalfEven(value);
  return true;
}

double FRatioPValue(double f, double dof1, double dof2) {
  // Each negated comparison refuses NaN as well, so the distribution is built only from positive
  // counts.
  if (!(dof1 > 0) || !(dof2 > 0) || !(f >= 0) || !std::isfinite(f)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const boost::math::fisher_f_distribution<double> distribution(dof1, dof2);
  // The complement gives the upper tail directly; 1 - cdf would lose a tiny probability to
  // rounding.
  return boost::math::cdf(boost::math::complement(distribution, f));
}
