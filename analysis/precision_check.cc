// The check of a run's error variance against the same fit in double precision.
#include "analysis/precision_check.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

// Refits a run in double precision and measures the single-precision error variance against it.
// The caller passes DoubleErrorVariance's result to ErrorVarianceLost as |exact| and, when the two
// lie too far apart, words the warning with LostPrecisionLine; the functions share no state.
double DoubleErrorVariance(std::span<const float> readings, std::span<const float> levels) {
  const std::size_t k = levels.size();
  const std::size_t n = readings.size();
  if (k == 0 || n < 2 || n % k != 0) return 0;
  const std::size_t r_count = n / k;
  double sym = 0;
  double smm = 0;
  for (std::size_t j = 0; j < k; ++j) {
    const double m = levels[j];
    for (std::size_t r = 0; r < r_count; ++r) {
      sym += static_cast<double>(readings[j * r_count + r]) * m;
      smm += m * m;
    }
  }
  if (smm == 0) return 0;
  const double beta = sym / smm;
  double sse = 0;
  for (std::size_t j = 0; j < k; ++j) {
    for (std::size_t r = 0; r < r_count; ++r) {
      const double residual = static_cast<double>(readings[j * r_count + r]) - beta * levels[j];
      sse += residual * residual;
    }
  }
  return sse / static_cast<double>(n - 1);
}

bool ErrorVarianceLost(float single, double exact) {
  // The share is taken of |exact|: 5.165E-07 against 3.731E-07 differs by 1.434E-07, well past the
  // allowed 3.7E-09.
  return std::fabs(static_cast<double>(single) - exact) > kMaterialShare * std::fabs(exact);
}

std::string LostPrecisionLine(int run, float single, double exact) {
  // Two values of at most 14 characters and 33 of fixed text fit in the 96.
  char values[96];
  std::snprintf(values, sizeof values, "%.6E IN SINGLE PRECISION, %.6E IN DOUBLE ",
                static_cast<double>(single), exact);
  return " WARNING -- EXPT NO. " + std::to_string(run) +
         ": ITS READINGS' SCATTER LIES BELOW THE DIGITS SINGLE PRECISION KEEPS; ERRVAR " + values;
}
