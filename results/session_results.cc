// SessionResults: the rule its values share with the reports.
#include "results/session_results.h"

#include <cmath>
#include <limits>

#include "text/number_format.h"

bool RoundedFRatio(float mean_square, float error_mean_square, long long* ratio) {
  if (error_mean_square == 0.0f) return false;
  const double value = static_cast<double>(mean_square) / static_cast<double>(error_mean_square);
  constexpr double kLimit = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  if (!(std::fabs(value) <= kLimit)) return false;
  *ratio = RoundHalfEven(value);
  return true;
}
