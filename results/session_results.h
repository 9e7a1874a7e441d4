// SessionResults: one plain record of what a session found, filled from the
// session as its stages finish and read by the writers of the picture file,
// the HTML report and the JSON results. It holds values as the session holds
// them (floats as computed, texts as read); the writers format them.
#ifndef RESULTS_SESSION_RESULTS_H_
#define RESULTS_SESSION_RESULTS_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "results/inference_results.h"
#include "results/two_step_results.h"
#include "text/analysis_choice.h"
#include "text/noise_layout_choice.h"

/// The F ratio of a factor: |mean_square| / |error_mean_square| rounded to
/// the nearest whole number, a half to the even one. Returns false when the
/// reports print it as " INF ": an error mean square of 0, or a ratio beyond
/// the 32-bit range.
bool RoundedFRatio(float mean_square, float error_mean_square, long long* ratio);

/// The probability that an F-distributed value with |dof1| and |dof2|
/// degrees of freedom exceeds |f| (the upper tail), or NaN when either
/// count is not positive or |f| is not a finite number at or above 0.
double FRatioPValue(double f, double dof1, double dof2);

/// A warning the session gave on the console about its data.
struct WarningResult {
  std::string stage;               ///< the stage that gave it
  std::vector<std::string> lines;  ///< its console lines, word for word
};

/// A control factor, from the parameter file to the optimum.
struct FactorResult {
  std::string code;                  ///< FCODE: one letter
  std::string name;                  ///< the name as read, whole
  std::array<std::string, 2> level;  ///< the names of levels 1 and 2 as read, whole
  int column = 0;                    ///< its L8 column (1..7)
  // Analysis of variance (the means of a pooled factor read the overall mean).
  std::array<float, 2> mean{};  ///< MEANFACT at levels 1 and 2 as the tables show them, dB
  /// MEANFACT at levels 1 and 2 before pooling (the computation log's), dB.
  std::array<float, 2> unpooled_mean{};
  float sum_of_squares = 0;  ///< FACTSQ, dB^2
  float dof = 0;             ///< DOFFACT
  float mean_square = 0;     ///< MSFACT, dB^2
  std::int16_t percent = 0;  ///< PCTFACT, per cent of TOTSUMSQ, as the reports cut it
  double percent_exact = 0;  ///< 100 FACTSQ / TOTSUMSQ before the cut
  // Pooling.
  bool pooled = false;          ///< taken into the error
  float standard_error = 0;     ///< SEFACT: of a level mean, dB
  bool f_ratio_shown = false;   ///< an F ratio is printed (DOFERR > 0)
  bool f_ratio_finite = false;  ///< it is a number, not " INF "
  long long f_ratio = 0;        ///< the rounded F ratio when finite
  double f_ratio_exact = 0;     ///< |MSFACT| / |MEANSQERR| before rounding, when finite
  /// The upper-tail probability of f_ratio_exact against the pooled error
  /// (DOFFACT and DOFERR degrees of freedom); NaN where there is none.
  double p_value = 0;
  // Optimum.
  int optimum_level = 0;  ///< OPTLEV: 1 or 2, 0 for a pooled factor
};

/// A noise factor.
struct NoiseFactorResult {
  std::string name;                 ///< the name as read, whole
  int column = 0;                   ///< NZCOL: its slot in the log
  std::vector<std::string> levels;  ///< the level names as read, whole
};

/// One run of the L8 experiment.
struct RunResult {
  std::array<int, 7> levels{};  ///< the level (1, 2) of each control factor's column
  int readings = 0;             ///< readings of the run (K times R)
  float smallest = 0;           ///< the smallest reading
  float largest = 0;            ///< the largest reading
  float beta = 0;               ///< BETAVALUE: the slope, in the unit of beta
  float error_variance = 0;     ///< ERRVAR
  float value = 0;              ///< SNTCVALUE: the analysed value, dB
  /// TCVALUE(i, j, r): the readings, level by level, R to a level.
  std::vector<float> values;
  /// The run's noise conditions in the log's order, each the level (1..3)
  /// of noise factors 1..NNOISE; empty without noise factors.
  std::vector<std::vector<int>> noise_conditions;
};

/// The confirmation run of --confirm checked against the prediction for its
/// settings. The printed values are dB for the S/N ratio and betas (the
/// unit of beta) for the beta choice, like a comparison's.
/// The values a confirmation run is judged by, as the check computes them
/// (confirm/confirmation_check) and the result files show them.
struct ConfirmationValues {
  float beta = 0;            ///< the slope of the readings' line through the origin
  float error_variance = 0;  ///< their error variance about the line
  float observed_db = 0;     ///< the analysed value of the readings, dB
  float predicted_db = 0;    ///< the prediction for the settings, dB
  float observed = 0;        ///< observed_db, or |beta| under the beta sensitivity
  float predicted = 0;       ///< predicted_db, or its beta 10^(dB/20)
  float range_low = 0;       ///< the range of the prediction, as a comparison prints it
  float range_high = 0;
  float distance_db = 0;  ///< observed_db - predicted_db
  bool inside = false;    ///< range_low <= observed <= range_high
};

struct ConfirmationResult : ConfirmationValues {
  std::string file;             ///< the confirmation file's name
  std::vector<int> settings;    ///< the level (1, 2) of each control factor
  std::string settings_code;    ///< "A1 B2 ..."
  int repetitions = 0;          ///< readings at each signal level
  std::vector<float> readings;  ///< signal level by signal level, reading by reading
};

/// One comparison of settings with the nominal ones. The printed values are
/// dB for the S/N ratio and betas (the unit of beta) for the beta choice.
struct ComparisonResult {
  std::vector<int> nominal;   ///< NOM(k), k = 1..NF: 0, 1 or 2
  std::vector<int> settings;  ///< OPTINEW(k)
  bool optimum = false;       ///< the first comparison: the optimum settings
  std::string nominal_code;   ///< NOMCODE: "A1 B1 ..."
  std::string settings_code;  ///< OPTINEWCODE
  float nominal_db = 0;       ///< SNNOM, dB
  float settings_db = 0;      ///< SNOPTINEW, dB
  float nominal_value = 0;    ///< SNNOM or BETANOM as printed
  float settings_value = 0;   ///< SNOPTINEW or BETAOPTINEW as printed
  float range_low = 0;        ///< the lower end of the range printed
  float range_high = 0;       ///< the upper end
  float improvement = 0;      ///< the difference printed (dB or beta)
  float ratio = 0;            ///< the improvement as a ratio
  float mean = 0;             ///< the mean printed (OVMEAN in dB, or its beta)
  /// The eight random verification readings: simulated inside the range,
  /// not measured.
  std::vector<float> verification;
};

/// A reading the outlier test flags against its run's line through the
/// origin (the Bonferroni bound over the readings of the eight runs, or over
/// the confirmation run's own).
struct OutlyingReadingResult {
  int run = 0;           ///< 1..8, or 0 for the confirmation run
  int signal_level = 0;  ///< 1..K
  int reading = 0;       ///< 1..R within its signal level
  float value = 0;       ///< the reading
  double residual = 0;   ///< the reading less beta * M, in its unit
  /// The externally studentized residual; +-infinity where the run's
  /// other readings lie exactly on its line.
  double studentized = 0;
};

struct SessionResults {
  // ---- The program and the session ----
  std::string program;      ///< "kestrel" or "harrier"
  std::string version;      ///< the program's version, "1.0.0"
  std::string version_tag;  ///< the version tag of the banner
  std::string date;         ///< DATESTR: "mm-dd-yy"
  /// The date and time of the report header, local time.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::string report_prefix;             ///< REPORTPREFIX
  Analysis choice = Analysis::kSnRatio;  ///< SNCHOICE

  // ---- The experiment (after the signal levels) ----
  bool has_experiment = false;
  std::string title;                  ///< PARTITLE
  std::string characteristic;         ///< the measured characteristic, whole
  std::string beta_unit;              ///< the unit of beta, whole
  std::vector<FactorResult> factors;  ///< control factors 1..NF
  std::string signal_code;            ///< SIGCODE
  std::string signal_name;            ///< the signal factor's name, whole
  /// The signal levels and R are read (the signal-levels stage ended).
  bool has_signal_levels = false;
  std::vector<std::string> signal_labels;         ///< the parameter file's labels, whole
  std::vector<float> signal_values;               ///< M(j), j = 1..K
  int repetitions = 0;                            ///< R: readings per signal level per run
  std::vector<NoiseFactorResult> noise;           ///< noise factors 1..NNOISE
  NoiseLayout noise_layout = NoiseLayout::kNone;  ///< NZLAYOUT; kNone without noise
  int noise_conditions = 0;  ///< conditions per run: 4, 9 or NZCOMB; 1 without noise

  // ---- Per run (after the readings) ----
  bool has_runs = false;
  std::vector<RunResult> runs;  ///< runs 1..8
  /// The outlier test's bound on |t| for the runs' readings, NaN when a
  /// run has too few readings for it; and for the confirmation run's.
  double outlier_bound = 0;
  double confirmation_outlier_bound = 0;
  /// The readings it flags, the largest |t| first.
  std::vector<OutlyingReadingResult> outlying_readings;

  // ---- Analysis of variance (after the additivity verdict) ----
  bool has_anova = false;
  bool has_percent = false;         ///< the percent contributions are in
  float overall_mean = 0;           ///< OVMEAN, dB
  float total_sum_of_squares = 0;   ///< TOTSUMSQ, dB^2
  float factor_sum_of_squares = 0;  ///< TOTFACTSQ, dB^2
  float error_sum_of_squares = 0;   ///< ERRSQ with its sign, dB^2
  float error_ratio = 0;            ///< ERRRATIO
  float error_percent = 0;          ///< P of the verdict, per cent
  std::string additivity;           ///< "excellent", "poor" or "failure"

  // ---- Pooling ----
  bool has_pooling = false;
  bool pooled = false;          ///< POOLED
  int error_dof = 0;            ///< DOFERR after pooling
  float pooled_error_sum = 0;   ///< POOLERRSQ, dB^2
  float error_mean_square = 0;  ///< MEANSQERR after pooling, dB^2

  // ---- Optimum and prediction ----
  bool has_optimum = false;
  float optimum_value = 0;     ///< OPTSN, dB
  float neff = 0;              ///< NEFF
  float prediction_error = 0;  ///< PREDERR: half-width of the interval, dB
  float prediction_low = 0;    ///< OPTSN - PREDERR, dB
  float prediction_high = 0;   ///< OPTSN + PREDERR, dB

  // ---- Two-step optimisation (after the optimum, the settings after the
  // nominal settings) ----
  TwoStepResult two_step;

  // ---- Settings compared ----
  std::vector<ComparisonResult> comparisons;
  // ---- The confirmation run (--confirm) ----
  bool confirm_option = false;    ///< --confirm was given
  bool has_confirmation = false;  ///< its check was made
  ConfirmationResult confirmation;
  // ---- Inference on the run values (at the end) ----
  InferenceResult inference;

  // ---- Warnings about the data, in the order given ----
  std::vector<WarningResult> warnings;

  // ---- The end ----
  std::string stop_stage;    ///< the stage the session stopped in, or ""
  int status = 0;            ///< the exit status the session ends with
  std::string stop_message;  ///< the one-line report of the stop, or ""
  std::string stop_lines;    ///< the message lines of a worded stop (LF ends)

  /// The names of report files 1..9.
  std::array<std::string, 10> report_name;
};

#endif  // RESULTS_SESSION_RESULTS_H_
