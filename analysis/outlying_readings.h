// The outlier test of a run's readings: each reading's externally
// studentized residual about the run's line through the origin, against a
// Bonferroni bound over the whole family of readings tested together.
#ifndef ANALYSIS_OUTLYING_READINGS_H_
#define ANALYSIS_OUTLYING_READINGS_H_

#include <span>
#include <vector>

/// The size of the outlier test over a family of readings: 5 %.
inline constexpr double kOutlierTestSize = 0.05;

/// The fewest readings a run's test needs: with fewer, one reading's
/// residual says too little about the others' scatter.
inline constexpr int kFewestTestedReadings = 4;

/// One reading about its run's line beta * M through the origin, beta the
/// least-squares slope of the run's readings (in double precision).
struct ReadingResidual {
  double residual = 0;  ///< e = y - beta * M
  double leverage = 0;  ///< h = M^2 / sum of M^2 over the run
  /// t = e / (s_(i) sqrt(1 - h)), s_(i)^2 = (Se - e^2 / (1 - h)) / (n - 2):
  /// the residual scaled by the scatter of the run's other readings. NaN
  /// when h is 1 (the reading alone sets the slope) or the run has fewer
  /// than 3 readings; +-infinity when the other readings lie exactly on the
  /// line (s_(i)^2 is 0 or less, to the readings' precision) and this one
  /// does not; 0 when it lies on the line too.
  double studentized = 0;
};

/// The residuals of a run's readings |readings|, signal level by signal
/// level with |per_level| readings to a level, |levels| the signal levels
/// M(1..K). All readings' residuals are NaN when the signal levels are all 0.
std::vector<ReadingResidual> StudentizedResiduals(std::span<const float> readings,
                                                  std::span<const float> levels, int per_level);

/// The two-sided Bonferroni bound of the test: the t quantile of
/// 1 - kOutlierTestSize / (2 |family|) with |dof| degrees of freedom, so
/// that among |family| readings of a clean experiment one is flagged with
/// a chance of at most 5 %. NaN when |family| or |dof| is below 1.
double OutlierBound(int family, int dof);

/// A reading the test flags.
struct FlaggedReading {
  int signal_level = 0;  ///< 1..K
  int reading = 0;       ///< 1..per_level, within its signal level
  float value = 0;       ///< the reading
  ReadingResidual residual;
};

/// The readings of one run whose |studentized| is at or beyond |bound|
/// (OutlierBound of the family and the run's n - 2), in the order of the
/// readings; none for a run of fewer than kFewestTestedReadings readings.
std::vector<FlaggedReading> FlagOutlyingReadings(std::span<const float> readings,
                                                 std::span<const float> levels, int per_level,
                                                 double bound);

#endif  // ANALYSIS_OUTLYING_READINGS_H_
