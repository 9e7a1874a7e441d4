// The check of a run's error variance against the same fit in double
// precision: readings whose scatter lies below the digits a float keeps of
// them leave the single-precision sums nothing but rounding.
#ifndef ANALYSIS_PRECISION_CHECK_H_
#define ANALYSIS_PRECISION_CHECK_H_

#include <span>
#include <string>

/// The share of the double-precision error variance by which the
/// single-precision one may differ before the run is warned of: 1 % moves
/// an S/N ratio by 0.043 dB, while the float sums of an ordinary run (at
/// most 600 readings, each rounded to 24 bits) stay within about 10^-4 of
/// it; readings of a run about 10^6 to 10^7 times their scatter go past it.
inline constexpr double kMaterialShare = 0.01;

/// The error variance of |readings| about their line through the origin
/// over the signal levels |levels|, as ReduceRun takes them (K levels, the
/// readings level by level), with every sum, the slope and the residuals in
/// double: the sum of squared residuals over n - 1. Returns 0 when there
/// are no levels, not a whole number of readings to each, or fewer than
/// two readings, or when the levels' squares sum to 0.
double DoubleErrorVariance(std::span<const float> readings, std::span<const float> levels);

/// Whether the single-precision error variance |single| differs from the
/// double-precision |exact| by more than kMaterialShare of |exact| (any
/// difference at all when |exact| is 0).
bool ErrorVarianceLost(float single, double exact);

/// The warning's line for run |run| (1..8) whose error variance is |single|
/// in single precision and |exact| in double, each to 7 significant digits:
/// " WARNING -- EXPT NO. 3: ITS READINGS' SCATTER LIES BELOW THE DIGITS
/// SINGLE PRECISION KEEPS; ERRVAR 5.165217E-07 IN SINGLE PRECISION,
/// 3.730600E-07 IN DOUBLE " (one line).
std::string LostPrecisionLine(int run, float single, double exact);

#endif  // ANALYSIS_PRECISION_CHECK_H_
