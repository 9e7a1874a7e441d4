// Inference on the eight run values of a saturated L8: Lenth's method on the
// column contrasts, the textbook intervals of a prediction, Taguchi's
// corrected S/N ratio and sensitivity of a run, and the decomposition of a
// run's readings by noise condition. Pure functions in double precision.
#ifndef ANALYSIS_INFERENCE_H_
#define ANALYSIS_INFERENCE_H_

#include <array>
#include <optional>
#include <vector>

/// The seven column contrasts of the L8 array over the values of runs
/// 1..8: for column c, the mean of the runs at level 2 less the mean of the
/// runs at level 1. Column c + 1 is at index c.
std::array<double, 7> ColumnContrasts(const std::array<double, 8>& values);

/// How Lenth's method classes a contrast.
enum class Activity { kInactive, kPossiblyActive, kActive };

/// Lenth's method on seven contrasts.
struct LenthAnalysis {
  double s0 = 0;                       ///< 1.5 median |c|
  bool known = false;                  ///< s0 > 0: the pseudo standard error is defined
  double pse = 0;                      ///< 1.5 median of the |c| below 2.5 s0
  double dof = 7.0 / 3;                ///< the degrees of freedom of the PSE: 7 / 3
  double me = 0;                       ///< the margin of error t(0.975; dof) PSE
  double sme = 0;                      ///< the simultaneous margin t(gamma; dof) PSE
  std::array<Activity, 7> activity{};  ///< each contrast's class when known
};

/// Lenth's pseudo standard error and margins of |contrasts|, each contrast
/// active (|c| > SME), possibly active (ME < |c| <= SME) or inactive, with
/// gamma = (1 + 0.95^(1/7)) / 2.
LenthAnalysis Lenth(const std::array<double, 7>& contrasts);

/// The quantile |p| of Student's t with |dof| (real) degrees of freedom.
double StudentTQuantile(double p, double dof);

/// The quantile |p| of the F distribution with |dof1| and |dof2| degrees of
/// freedom.
double FQuantile(double p, double dof1, double dof2);

/// The half-normal scores Phi^-1(0.5 + 0.5 (i - 0.5) / n), i = 1..n.
std::vector<double> HalfNormalScores(int n);

/// The half widths of the 95 % intervals of a prediction over an error mean
/// square |ve| with |fe| > 0 degrees of freedom and |n_eff| effective
/// replications: of the mean, sqrt(F(0.95; 1, fe) ve / n_eff), and of one
/// further run, sqrt(F(0.95; 1, fe) ve (1 / n_eff + 1)).
struct IntervalHalfWidths {
  double mean = 0;
  double one_run = 0;
};
IntervalHalfWidths TextbookHalfWidths(double ve, int fe, double n_eff);

/// Taguchi's corrected forms of a run whose readings |y| were taken at the
/// signal levels |m| (one for each reading), with error variance |ve|:
/// Sbeta = (sum M y)^2 / r, r = sum M^2; the S/N ratio
/// 10 log10(((Sbeta - ve) / r) / ve) and the sensitivity
/// 10 log10((Sbeta - ve) / r), dB. Empty when Sbeta <= ve or ve <= 0.
struct CorrectedForms {
  double sn_db = 0;
  double sensitivity_db = 0;
};
std::optional<CorrectedForms> CorrectRun(const std::vector<double>& m, const std::vector<double>& y,
                                         double ve);

/// The decomposition S_T = Sbeta + S_Nxbeta + S_e of a run's readings |y| at
/// signal levels |m|, reading i taken under noise condition |condition[i]|
/// (0..J-1), over the J conditions present, and the slope under each.
struct NoiseDecomposition {
  double s_t = 0;       ///< sum y^2, with n degrees of freedom
  double s_beta = 0;    ///< (sum L_j)^2 / sum r_j, 1 degree of freedom
  double s_n_beta = 0;  ///< sum L_j^2 / r_j - Sbeta, J - 1 degrees of freedom
  double s_e = 0;       ///< the rest, n - J degrees of freedom
  int present = 0;      ///< J
  /// L_j / r_j for each condition 0..max(condition); empty where r_j is 0
  /// or the condition has no reading.
  std::vector<std::optional<double>> beta;
};
NoiseDecomposition DecomposeByNoise(const std::vector<double>& m, const std::vector<double>& y,
                                    const std::vector<int>& condition);

/// The index of the largest span (largest less smallest of the values that
/// are there) among |spans_of|, the first on a tie; -1 when none has a
/// value.
int LargestSpan(const std::vector<std::vector<std::optional<double>>>& spans_of);

#endif  // ANALYSIS_INFERENCE_H_
