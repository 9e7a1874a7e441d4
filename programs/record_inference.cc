// Filling the inference from the session's results.
#include "programs/record_inference.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/inference.h"
#include "results/markup.h"

namespace {

// Fills the inference part of the session's results from eight runs: contrasts with Lenth's
// analysis, intervals about the predictions, corrected S/N ratios and sensitivities, and slopes
// under noise. Measured values are first turned into the doubles that a reader of the JSON gets,
// so the results follow from the printed numbers. The steps share one InferenceResult and run in a
// fixed order, since the intervals read the contrasts. NaN stands for a number that is not known.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// |x| as the JSON results print it and another program reads it back.
double AsPrinted(float x) {
  // The float nearest 0.1 widens to about 0.1000000015, but the text 0.1 reads back as the double
  // 0.1.
  const std::string text = ShortestText(x);
  // from_chars leaves the value alone when it cannot read the text, so NaN stays as the answer.
  double value = kNaN;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

double Value(const std::optional<double>& v) { return v ? *v : kNaN; }

// The values of runs 1..8 as the JSON prints them.
std::array<double, 8> RunValues(const SessionResults& r) {
  std::array<double, 8> values{};
  for (std::size_t i = 0; i < values.size() && i < r.runs.size(); ++i) {
    values[i] = AsPrinted(r.runs[i].value);
  }
  return values;
}

void RecordContrasts(const SessionResults& r, InferenceResult& in) {
  const std::array<double, 8> values = RunValues(r);
  const std::array<double, 7> contrasts = ColumnContrasts(values);
  const LenthAnalysis lenth = Lenth(contrasts);
  in.contrasts.clear();
  in.error_sum_of_squares = 0;
  in.total_sum_of_squares = 0;
  in.error_dof_before_pooling = 0;
  for (std::size_t c = 0; c < contrasts.size(); ++c) {
    ContrastResult result;
    result.column = static_cast<int>(c) + 1;
    for (const FactorResult& f : r.factors) {
      if (f.column == result.column) result.code = Trimmed(f.code);
    }
    result.contrast = contrasts[c];
    // Four of the eight runs are at each level, so a difference d between the level means has the
    // sum of squares 8 * (d/2)^2 = 2d^2: a contrast of 3 gives 18.
    result.sum_of_squares = 2 * contrasts[c] * contrasts[c];
    if (lenth.known) {
      const Activity a = lenth.activity[c];
      result.status = a == Activity::kActive           ? ContrastStatus::kActive
                      : a == Activity::kPossiblyActive ? ContrastStatus::kPossiblyActive
                                                       : ContrastStatus::kInactive;
    }
    in.total_sum_of_squares += result.sum_of_squares;
    // A column that no factor names counts as error: its sum and its one degree of freedom go
    // there before any pooling.
    if (result.code.empty()) {
      in.error_sum_of_squares += result.sum_of_squares;
      ++in.error_dof_before_pooling;
    }
    in.contrasts.push_back(result);
  }
  in.pse = lenth.known ? lenth.pse : kNaN;
  in.me = lenth.known ? lenth.me : kNaN;
  in.sme = lenth.known ? lenth.sme : kNaN;
  in.lenth_dof = lenth.dof;
  in.half_normal_scores = HalfNormalScores(static_cast<int>(contrasts.size()));
}

// The prediction in double for the levels |levels| of the factors, a pooled
// factor's level counting for nothing, as the session's predictions count it.
double Predicted(const SessionResults& r, const InferenceResult& in,
                 const std::vector<int>& levels) {
  double sum = 0;
  for (const double v : RunValues(r)) sum += v;
  double predicted = sum / 8;
  for (std::size_t k = 0; k < r.factors.size() && k < levels.size(); ++k) {
    const FactorResult& f = r.factors[k];
    if (f.pooled || levels[k] < 1 || f.column < 1 || f.column > 7) continue;
    // The contrast is level 2 less level 1, so each level lies half of it from the mean: with a
    // mean of 20 and a contrast of 3, level 2 predicts 21.5 and level 1 predicts 18.5.
    const double half = in.contrasts[static_cast<std::size_t>(f.column - 1)].contrast / 2;
    predicted += levels[k] == 2 ? half : -half;
  }
  return predicted;
}

IntervalResult Around(double center, double half_width) {
  return {center, center - half_width, center + half_width};
}

// Needs the contrasts and the error sum that RecordContrasts leaves. Without an optimum or pooling
// the three intervals are NaN and both flags are false.
void RecordIntervals(const SessionResults& r, InferenceResult& in) {
  const IntervalResult none = {kNaN, kNaN, kNaN};
  in.confidence = in.prediction = in.confirmation = none;
  in.has_intervals = r.has_optimum && r.has_pooling;
  in.has_confirmation = in.has_intervals && r.has_confirmation;
  if (!in.has_intervals) return;
  int kept = 0;
  // Starts from the columns without a factor; each pooled factor then adds the sum of its own
  // column.
  double pooled_sum = in.error_sum_of_squares;
  std::vector<int> optimum;
  for (const FactorResult& f : r.factors) {
    if (f.pooled && f.column >= 1 && f.column <= 7) {
      pooled_sum += in.contrasts[static_cast<std::size_t>(f.column - 1)].sum_of_squares;
    }
    kept += f.pooled ? 0 : 1;
    // Pooled factors get an entry too, since Predicted matches levels to factors by position.
    optimum.push_back(f.optimum_level);
  }
  // The eight runs are shared among the mean and the factors kept: three kept give 8 / 4 = 2.
  in.n_eff = 8.0 / (1 + kept);
  in.fe = r.error_dof;
  in.ve = in.fe > 0 ? pooled_sum / in.fe : kNaN;
  // With no degrees of freedom for error the half widths are NaN: the center is still given, but
  // the ends are unknown.
  const IntervalHalfWidths half =
      in.fe > 0 ? TextbookHalfWidths(in.ve, in.fe, in.n_eff) : IntervalHalfWidths{kNaN, kNaN};
  in.interval_note = in.fe <= 0   ? "no degrees of freedom for error, even after pooling"
                     : in.ve == 0 ? "the error mean square is 0: the intervals have no width"
                                  : "";
  const double center = Predicted(r, in, optimum);
  in.confidence = Around(center, half.mean);
  in.prediction = Around(center, half.one_run);
  if (!in.has_confirmation) return;
  in.confirmation = Around(Predicted(r, in, r.confirmation.settings), half.one_run);
  in.observed_db = AsPrinted(r.confirmation.observed_db);
  // Both ends count as inside. A NaN end makes its comparison false, so an interval of unknown
  // width holds nothing.
  in.confirmation_inside =
      in.confirmation.low <= in.observed_db && in.observed_db <= in.confirmation.high;
}

// A run's readings and the signal level of each, as the JSON prints them.
struct PrintedReadings {
  std::vector<double> m;
  std::vector<double> y;
};

// Every run's readings, read back once for both the corrected forms and the
// noise's account, each signal level once: when every use made its own, the
// shortest texts and their reading back were a quarter of the largest session
// with the result files (48.8 million instructions, now 42.8; paired wall
// time 0.96 to 0.97).
std::vector<PrintedReadings> EveryRunsReadings(const SessionResults& r) {
  const auto per_level = static_cast<std::size_t>(std::max(r.repetitions, 1));
  std::vector<double> levels;
  for (const float level : r.signal_values) levels.push_back(AsPrinted(level));
  std::vector<PrintedReadings> readings(r.runs.size());
  for (std::size_t run = 0; run < r.runs.size(); ++run) {
    const std::vector<float>& values = r.runs[run].values;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Readings are stored level by level: with 3 repetitions, readings 0 to 2 belong to the
      // first signal level and reading 5 to the second.
      const std::size_t level = i / per_level;
      readings[run].m.push_back(level < levels.size() ? levels[level] : kNaN);
      readings[run].y.push_back(AsPrinted(values[i]));
    }
  }
  return readings;
}

// Adds one entry per run to all three lists, so that an index means the same run in each. A run
// for which CorrectRun gives no forms gets NaN and a note of the reason.
void RecordCorrected(const SessionResults& r, const std::vector<PrintedReadings>& readings,
                     InferenceResult& in) {
  in.corrected_sn_db.clear();
  in.corrected_sensitivity_db.clear();
  in.corrected_notes.clear();
  for (std::size_t run = 0; run < r.runs.size(); ++run) {
    const double ve = AsPrinted(r.runs[run].error_variance);
    const std::optional<CorrectedForms> forms = CorrectRun(readings[run].m, readings[run].y, ve);
    in.corrected_sn_db.push_back(forms ? forms->sn_db : kNaN);
    in.corrected_sensitivity_db.push_back(forms ? forms->sensitivity_db : kNaN);
    in.corrected_notes.push_back(forms     ? ""
                                 : ve == 0 ? "the run's error variance Ve is 0"
                                           : "Sbeta is not above the run's error variance Ve");
  }
}

// The mean slope of every noise factor at each of its levels.
void RecordNoiseSlopes(const SessionResults& r, InferenceResult& in) {
  // Reads the slopes in in.noise_runs, so RecordNoise calls this only after filling them.
  in.noise_slopes.clear();
  std::vector<std::vector<std::optional<double>>> means;
  for (std::size_t n = 0; n < r.noise.size(); ++n) {
    const std::size_t levels = r.noise[n].levels.size();
    std::vector<double> sum(levels), count(levels);
    for (std::size_t i = 0; i < r.runs.size() && i < in.noise_runs.size(); ++i) {
      const std::vector<double>& beta = in.noise_runs[i].beta_by_condition;
      for (std::size_t c = 0; c < beta.size() && c < r.runs[i].noise_conditions.size(); ++c) {
        const std::vector<int>& at = r.runs[i].noise_conditions[c];
        // Levels count from 1 and the sums from 0; a condition without a valid level for this
        // factor is left out.
        if (n >= at.size() || at[n] < 1 || static_cast<std::size_t>(at[n]) > levels) continue;
        // One NaN slope would make the whole level's mean NaN.
        if (std::isnan(beta[c])) continue;
        sum[static_cast<std::size_t>(at[n] - 1)] += beta[c];
        count[static_cast<std::size_t>(at[n] - 1)] += 1;
      }
    }
    NoiseSlopeResult slopes;
    std::vector<std::optional<double>> known;
    for (std::size_t l = 0; l < levels; ++l) {
      slopes.mean_beta_by_level.push_back(count[l] > 0 ? sum[l] / count[l] : kNaN);
      // LargestSpan gets an empty optional, not NaN, for a level that has no slope.
      known.push_back(count[l] > 0 ? std::optional<double>(sum[l] / count[l]) : std::nullopt);
    }
    in.noise_slopes.push_back(slopes);
    means.push_back(known);
  }
  in.moves_slope_most = LargestSpan(means);
}

void RecordNoise(const SessionResults& r, const std::vector<PrintedReadings>& readings,
                 InferenceResult& in) {
  in.noise_runs.clear();
  in.noise_slopes.clear();
  in.moves_slope_most = -1;
  const auto per_level = static_cast<std::size_t>(std::max(r.repetitions, 1));
  in.noise_known = !r.noise.empty();
  for (const RunResult& run : r.runs) {
    in.noise_known = in.noise_known && run.noise_conditions.size() == per_level;
  }
  in.noise_note = r.noise.empty() ? "no noise factors"
                  : !in.noise_known
                      ? "the readings at a signal level are not one for each noise condition"
                      : "";
  if (!in.noise_known) return;
  for (const PrintedReadings& run : readings) {
    const std::vector<double>& y = run.y;
    std::vector<int> condition;
    // The remainder gives the noise condition as the quotient gives the signal level: with 3
    // conditions, readings 0 to 5 have the conditions 0, 1, 2, 0, 1, 2.
    for (std::size_t i = 0; i < y.size(); ++i) condition.push_back(static_cast<int>(i % per_level));
    const NoiseDecomposition d = DecomposeByNoise(run.m, y, condition);
    NoiseRunResult result{d.s_t, d.s_beta, d.s_n_beta, d.s_e, d.present, static_cast<int>(y.size()),
                          {}};
    for (const std::optional<double>& beta : d.beta)
      result.beta_by_condition.push_back(Value(beta));
    in.noise_runs.push_back(result);
  }
  RecordNoiseSlopes(r, in);
}

}  // namespace

// Works on exactly eight runs, which the mean over 8 and the sums of squares rest on; with any
// other number, made is false and the rest is left as it was.
void RecordInference(SessionResults* r) {
  InferenceResult& in = r->inference;
  in.made = r->has_runs && r->runs.size() == 8;
  if (!in.made) return;
  RecordContrasts(*r, in);
  RecordIntervals(*r, in);
  const std::vector<PrintedReadings> readings = EveryRunsReadings(*r);
  RecordCorrected(*r, readings, in);
  RecordNoise(*r, readings, in);
}
