// Two-step optimisation: the S/N ratio and the sensitivity of the same runs,
// each carried through the analysis of variance, the pooling and the
// optimum; the response tables of both with beta and sigma; the factors'
// roles; the two-step settings and the adjustment to a target slope.
#ifndef ANALYSIS_TWO_STEP_H_
#define ANALYSIS_TWO_STEP_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analyse_variance.h"
#include "session/session_state.h"

/// One analysis of the runs as the session carries its chosen one: the
/// values, the level means before pooling, the sums of squares, what the
/// rule pools, the optimum and the prediction error (the session's names).
struct CarriedAnalysis {
  std::array<float, kRuns + 1> values{};  ///< values(i), i 1..8: the runs' values, dB
  /// unpooled_mean(k)(l), k 1..7, l 1..2: MEANFACT before pooling, dB.
  std::array<std::array<float, 3>, kColumns + 1> unpooled_mean{};
  float OVMEAN = 0;
  float TOTSUMSQ = 0;
  float TOTFACTSQ = 0;
  float ERRSQ = 0;  ///< with its sign
  float ERRRATIO = 0;
  Additivity verdict = Additivity::kExcellent;
  std::array<float, kColumns + 1> FACTSQ{};          ///< FACTSQ(k), k 1..NF
  std::array<std::int16_t, kColumns + 1> PCTFACT{};  ///< PCTFACT(k)
  std::array<bool, kColumns + 1> POOLFLAG{};         ///< POOLFLAG(k)
  int DOFERR = 0;                                    ///< after pooling
  float POOLERRSQ = 0;
  float MEANSQERR = 0;                     ///< after pooling
  float SEFACT = 0;                        ///< standard error of a level mean (every factor's)
  std::array<int, kColumns + 2> OPTLEV{};  ///< OPTLEV(k): 1, 2, or 0 when pooled
  float OPTSN = 0;                         ///< predicted at OPTLEV, dB
  float PREDERR = 0;                       ///< half-width of its interval, dB
};

/// One row of a response table: a control factor's two level means over
/// the runs' values in double precision, true means also for a pooled
/// factor; Delta = |mean(2) - mean(1)|; rank 1 for the largest Delta, equal
/// Deltas (exactly equal) in factor order.
struct ResponseRow {
  std::array<double, 2> mean{};
  double delta = 0;
  int rank = 0;
};

/// A factor's part in the two steps, from what the two pooled analyses keep.
enum class FactorRole {
  kSn,          ///< kept in the S/N analysis only
  kAdjustment,  ///< kept in the sensitivity analysis only
  kBoth,        ///< kept in both
  kNeither,     ///< pooled in both
};

/// "sn", "adjustment", "both", "neither".
const char* RoleName(FactorRole role);

/// The adjustment to the target slope B.
struct Adjustment {
  int factor = 0;  ///< 1..NF
  FactorRole role = FactorRole::kAdjustment;
  /// S1, S2: the sensitivity predicted at the two-step settings with the
  /// factor at level 1 and at level 2, dB.
  std::array<float, 2> sensitivity_db{};
  std::array<float, 2> beta{};  ///< 10^(S/20) at each level
  int level = 0;                ///< the level whose S is nearest 20 log10(B); ties to level 1
  /// f = (T - S1) / (S2 - S1) when 0 <= f <= 1: the way from level 1 to
  /// level 2 at which the sensitivity reaches T, if it changes linearly in
  /// dB with the setting.
  bool has_fraction = false;
  double fraction = 0;
  double distance_beta = 0;  ///< without a fraction: B - |beta| at the nearer level
  double distance_db = 0;    ///< and 20 log10(|beta| / B)
  /// A "both" factor leaves its S/N optimum: the S/N at the settings with it
  /// at its optimum less that at the settings, dB (0 for any other).
  float sn_cost_db = 0;
};

struct TwoStepFigures {
  /// Both analyses could be carried through; else |failure| says why and
  /// nothing below is set.
  bool formed = false;
  std::string failure;
  CarriedAnalysis sn;           ///< the S/N ratio
  CarriedAnalysis sensitivity;  ///< the sensitivity
  /// Response tables over the NF control factors, factor k at index k - 1.
  std::vector<ResponseRow> sn_db, sensitivity_db, beta, sigma;
  std::vector<FactorRole> roles;  ///< factor k at index k - 1
  /// The two-step settings settings(k), k 1..NF, when the nominal settings
  /// were given; else |settings_note| says why there are none.
  bool has_settings = false;
  std::array<int, 8> settings{};
  std::string settings_note;
  float predicted_sn_db = 0;           ///< at the settings, the S/N analysis's pooling
  float predicted_sensitivity_db = 0;  ///< the sensitivity analysis's pooling
  float predicted_beta = 0;            ///< 10^(predicted_sensitivity_db / 20): the model's
  double target_beta = 0;              ///< B, 0 without a target
  bool has_adjustment = false;         ///< else |adjustment_note| says why (with a target)
  Adjustment adjustment;
  std::string adjustment_note;
};

/// The response table of |values| (values(i), i 1..8) over the control
/// factors 1..|nf| in columns 1..nf.
std::vector<ResponseRow> ResponseTable(const std::array<double, kRuns + 1>& values, int nf);

/// The role of a factor from whether the S/N and the sensitivity analyses
/// keep it (do not pool it).
FactorRole RoleOf(bool kept_sn, bool kept_sensitivity);

/// The adjustment factor (1..NF) for a target, or 0 when there is none: the
/// "adjustment" factor with the largest sensitivity Delta; without one, the
/// "both" factor with the smallest S/N Delta per dB of sensitivity Delta (a
/// sensitivity Delta of 0 left out); ties in factor order.
int AdjustmentFactor(const std::vector<FactorRole>& roles, const std::vector<ResponseRow>& sn_db,
                     const std::vector<ResponseRow>& sensitivity_db);

/// The two-step optimisation of the session's runs: both analyses from the
/// runs' BETAVALUE and ERRVAR (the chosen one's values are SNTCVALUE), the
/// settings from NOM when |nominal_given|, and the adjustment to
/// |target_beta| when it is above 0. Reads NF, NLEV, NPERLEV, DOFFACT,
/// CONFREPS, FCODE, SNCHOICE, SNTCVALUE, BETAVALUE, ERRVAR, NOM.
TwoStepFigures TwoStepOf(const AnalysisSession& s, bool nominal_given, double target_beta);

#endif  // ANALYSIS_TWO_STEP_H_
