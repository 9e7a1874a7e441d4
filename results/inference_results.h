// InferenceResult: the inference on the session's eight run values that the
// result files show beside the session's own analysis, in double precision.
// Filled from the rest of SessionResults at the session's end; a value that
// cannot be formed is NaN, and the note beside it says why.
#ifndef RESULTS_INFERENCE_RESULTS_H_
#define RESULTS_INFERENCE_RESULTS_H_

#include <string>
#include <vector>

/// Lenth's class of a column's contrast.
enum class ContrastStatus { kNotJudged, kInactive, kPossiblyActive, kActive };

/// One L8 column's contrast.
struct ContrastResult {
  int column = 0;       ///< 1..7
  std::string code;     ///< the factor's code in it, "" for an unassigned column
  double contrast = 0;  ///< level-2 mean less level-1 mean of the run values, dB
  ContrastStatus status = ContrastStatus::kNotJudged;
  double sum_of_squares = 0;  ///< 2 contrast^2, dB^2
};

/// A 95 % interval about a prediction; NaN ends when it cannot be formed.
struct IntervalResult {
  double center = 0;  ///< the prediction in double precision, dB
  double low = 0;
  double high = 0;
};

/// One run's readings decomposed by noise condition.
struct NoiseRunResult {
  double s_t = 0, s_beta = 0, s_n_beta = 0, s_e = 0;
  int conditions = 0;                     ///< J: the conditions with readings
  int readings = 0;                       ///< n
  std::vector<double> beta_by_condition;  ///< L_j / r_j, NaN where r_j is 0
};

/// A noise factor's mean slope at each of its levels, NaN where no
/// (run, condition) pair is at the level. One for each noise factor of the
/// session's results, in their order; the name is the results' own (the
/// texts of the input files are held once, however long).
struct NoiseSlopeResult {
  std::vector<double> mean_beta_by_level;
};

struct InferenceResult {
  bool made = false;  ///< the runs were in: everything below is filled
  // ---- Lenth's method ----
  std::vector<ContrastResult> contrasts;   ///< columns 1..7
  double pse = 0, me = 0, sme = 0;         ///< NaN when s0 is 0
  double lenth_dof = 0;                    ///< 7 / 3
  std::vector<double> half_normal_scores;  ///< Phi^-1 scores of the sorted |contrast|s
  // ---- The analysis of variance in double precision ----
  double error_sum_of_squares = 0;   ///< the unassigned columns' 2 c^2
  double total_sum_of_squares = 0;   ///< the seven columns' 2 c^2
  int error_dof_before_pooling = 0;  ///< the unassigned columns
  // ---- Textbook intervals (after the optimum) ----
  bool has_intervals = false;
  std::string interval_note;  ///< why the intervals are NaN, or why a width is 0
  double n_eff = 0;           ///< 8 / (1 + the factors kept)
  double ve = 0;              ///< the pooled error mean square in double, dB^2
  int fe = 0;                 ///< its degrees of freedom
  IntervalResult confidence;  ///< of the mean at the optimum
  IntervalResult prediction;  ///< of one confirmation run at the optimum
  bool has_confirmation = false;
  IntervalResult confirmation;       ///< of one run at the confirmation's settings
  double observed_db = 0;            ///< the confirmation run's value
  bool confirmation_inside = false;  ///< low <= observed_db <= high
  // ---- Taguchi's corrected forms, run by run (NaN with a note) ----
  std::vector<double> corrected_sn_db;
  std::vector<double> corrected_sensitivity_db;
  std::vector<std::string> corrected_notes;  ///< "" where the forms are there
  // ---- The noise's own account ----
  bool noise_known = false;
  std::string noise_note;  ///< why it is not known
  std::vector<NoiseRunResult> noise_runs;
  std::vector<NoiseSlopeResult> noise_slopes;
  int moves_slope_most = -1;  ///< the noise factor (index) whose level means span most
};

#endif  // RESULTS_INFERENCE_RESULTS_H_
