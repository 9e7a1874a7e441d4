// The outlier test of a run's readings about its line through the origin.
#include "analysis/outlying_readings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>

#include "results/distributions.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The readings are single-precision values: a scatter below a few units
// of their last digit is no scatter at all.
constexpr double kResolution = 4 * static_cast<double>(FLT_EPSILON);

}  // namespace

std::vector<ReadingResidual> StudentizedResiduals(std::span<const float> readings,
                                                  std::span<const float> levels, int per_level) {
  const std::size_t n = readings.size();
  const auto per = static_cast<std::size_t>(std::max(per_level, 1));
  const auto level_of = [&](std::size_t i) { return static_cast<double>(levels[i / per]); };
  double mm = 0;
  double my = 0;
  double scale = 0;
  for (std::size_t i = 0; i < n && i / per < levels.size(); ++i) {
    mm += level_of(i) * level_of(i);
    my += level_of(i) * readings[i];
    scale = std::max(scale, std::fabs(static_cast<double>(readings[i])));
  }
  std::vector<ReadingResidual> out(n);
  if (!(mm > 0) || n > per * levels.size()) {
    for (ReadingResidual& r : out) r = {kNaN, kNaN, kNaN};
    return out;
  }
  const double beta = my / mm;
  double se = 0;
  for (std::size_t i = 0; i < n; ++i) {
    out[i].residual = readings[i] - beta * level_of(i);
    out[i].leverage = level_of(i) * level_of(i) / mm;
    se += out[i].residual * out[i].residual;
  }
  const double resolution = kResolution * scale;
  for (ReadingResidual& r : out) {
    const double rest = 1 - r.leverage;
    if (n < 3 || !(rest > 0)) {
      r.studentized = kNaN;
      continue;
    }
    const double others = (se - r.residual * r.residual / rest) / static_cast<double>(n - 2);
    if (std::fabs(r.residual) <= resolution) {
      r.studentized = 0;
    } else if (others <= resolution * resolution) {
      r.studentized = std::copysign(std::numeric_limits<double>::infinity(), r.residual);
    } else {
      r.studentized = r.residual / (std::sqrt(others) * std::sqrt(rest));
    }
  }
  return out;
}

double OutlierBound(int family, int dof) {
  if (family < 1 || dof < 1) return kNaN;
  const boost::math::students_t_distribution<double> t(dof);
  return boost::math::quantile(boost::math::complement(t, kOutlierTestSize / (2.0 * family)));
}

std::vector<FlaggedReading> FlagOutlyingReadings(std::span<const float> readings,
                                                 std::span<const float> levels, int per_level,
                                                 double bound) {
  std::vector<FlaggedReading> flagged;
  if (readings.size() < static_cast<std::size_t>(kFewestTestedReadings)) return flagged;
  const std::vector<ReadingResidual> residuals = StudentizedResiduals(readings, levels, per_level);
  const auto per = static_cast<std::size_t>(std::max(per_level, 1));
  for (std::size_t i = 0; i < residuals.size(); ++i) {
    if (!(std::fabs(residuals[i].studentized) >= bound)) continue;
    flagged.push_back(
        {static_cast<int>(i / per) + 1, static_cast<int>(i % per) + 1, readings[i], residuals[i]});
  }
  return flagged;
}
