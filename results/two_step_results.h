// TwoStepResult: the two-step optimisation of a session as the result files
// show it: both analyses of the runs, the four response tables, the roles,
// the two-step settings with their predictions, and the adjustment to a
// target slope.
#ifndef RESULTS_TWO_STEP_RESULTS_H_
#define RESULTS_TWO_STEP_RESULTS_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// One row of a response table, for a control factor.
struct ResponseResult {
  std::string code;               ///< FCODE
  std::array<double, 2> means{};  ///< the means at levels 1 and 2 over the runs' values
  double delta = 0;               ///< |level 2 - level 1|
  int rank = 0;                   ///< 1 for the largest Delta
};

/// One of the two analyses carried through the analysis of variance, the
/// pooling and the optimum, the values as the session forms them.
struct TwoStepAnalysisResult {
  std::vector<float> values;          ///< the runs' values 1..8, dB
  std::vector<float> sum_of_squares;  ///< FACTSQ of each control factor, dB^2
  std::vector<std::int16_t> percent;  ///< PCTFACT
  std::vector<bool> pooled;           ///< POOLFLAG
  std::vector<int> optimum;           ///< OPTLEV: 1, 2, or 0 when pooled
  /// MEANFACT at levels 1 and 2 before pooling, dB, for the plot.
  std::vector<std::array<float, 2>> unpooled_mean;
  float standard_error = 0;        ///< SEFACT: of a level mean, dB
  float overall_mean = 0;          ///< OVMEAN, dB
  float total_sum_of_squares = 0;  ///< TOTSUMSQ
  float error_sum_of_squares = 0;  ///< ERRSQ with its sign
  std::string additivity;          ///< "excellent", "poor" or "failure"
  int error_dof = 0;               ///< DOFERR after pooling
  float error_mean_square = 0;     ///< MEANSQERR after pooling
  float optimum_db = 0;            ///< OPTSN
  float prediction_error_db = 0;   ///< PREDERR
};

/// The adjustment factor and the target.
struct AdjustmentResult {
  std::string code;                       ///< the factor's FCODE
  int factor = 0;                         ///< its number, 1..NF (the factors' names there)
  std::string role;                       ///< "adjustment" or "both"
  std::array<float, 2> sensitivity_db{};  ///< predicted at level 1 and level 2
  std::array<float, 2> predicted_beta{};  ///< 10^(S/20) at each
  int level = 0;                          ///< the level nearest the target
  bool has_fraction = false;              ///< the target lies between the levels
  double fraction = 0;                    ///< the way from level 1 to level 2
  double distance_beta = 0;               ///< without a fraction: B - beta at the level
  double distance_db = 0;                 ///< and 20 log10(beta / B)
  float sn_cost_db = 0;                   ///< a "both" factor: the S/N it gives up, dB
};

struct TwoStepResult {
  /// Recorded: the session reached the optimum.
  bool recorded = false;
  /// Both analyses could be formed; else |note| says why and nothing below
  /// is set.
  bool formed = false;
  std::string note;
  TwoStepAnalysisResult sn;           ///< the S/N ratio
  TwoStepAnalysisResult sensitivity;  ///< the sensitivity 10 log10(beta^2)
  std::vector<ResponseResult> sn_db, sensitivity_db, beta, sigma;
  std::vector<std::string>
      roles;                  ///< of each control factor: "sn", "adjustment", "both", "neither"
  bool has_settings = false;  ///< else |settings_note| says why there are none
  std::vector<int> settings;  ///< the level of each control factor (0 at the overall mean)
  std::string settings_code;  ///< "A1 B2 ..."
  std::string settings_note;
  float predicted_sn_db = 0;
  float sn_prediction_error_db = 0;  ///< PREDERR of the S/N analysis
  float predicted_sensitivity_db = 0;
  float sensitivity_prediction_error_db = 0;  ///< PREDERR of the sensitivity analysis
  float predicted_beta = 0;                   ///< the model's: 10^(sensitivity / 20)
  double target_beta = 0;                     ///< --target-beta B, 0 without it
  bool has_adjustment = false;                ///< else, with a target, |adjustment_note| says why
  AdjustmentResult adjustment;
  std::string adjustment_note;
};

#endif  // RESULTS_TWO_STEP_RESULTS_H_
