// SessionResults: the rules its values share with the reports.
#include "results/session_results.h"

#include <cmath>
#include <limits>

// Boost.Math's root finders include <iostream> for their debugging output
// only (under BOOST_MATH_INSTRUMENT, never set here). With libstdc++ that
// include puts the standard streams' start-up into every session, which
// raised the peak memory of a session without options by about 300 KiB
// (3296 to 3672 KiB, bench/measure): the header's guard is set so that the
// include adds nothing.
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1  // NOLINT(bugprone-reserved-identifier)
#endif
#include <boost/math/distributions/fisher_f.hpp>

#include "text/number_format.h"

namespace {

// Errors of the distribution as a NaN result rather than an exception.
using NoThrow = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

}  // namespace

bool RoundedFRatio(float mean_square, float error_mean_square, long long* ratio) {
  if (error_mean_square == 0.0f) return false;
  const double value = static_cast<double>(mean_square) / static_cast<double>(error_mean_square);
  constexpr double kLimit = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  if (!(std::fabs(value) <= kLimit)) return false;
  *ratio = RoundHalfEven(value);
  return true;
}

double FRatioPValue(double f, double dof1, double dof2) {
  if (!(dof1 > 0) || !(dof2 > 0) || !(f >= 0) || !std::isfinite(f)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const boost::math::fisher_f_distribution<double, NoThrow> distribution(dof1, dof2);
  return boost::math::cdf(boost::math::complement(distribution, f));
}
