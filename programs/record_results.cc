// Filling SessionResults from the session.
#include "programs/record_results.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <utility>

#include "analysis/analyse_variance.h"
#include "analysis/outlying_readings.h"
#include "confirm/settings_dialogue.h"
#include "design/noise_layout.h"
#include "programs/record_two_step.h"
#include "report/report_files.h"
#include "results/markup.h"
#include "session/table_index.h"

namespace {

// NF, kept inside the tables of control factors.
int FactorCount(const AnalysisSession& s) { return std::clamp(s.NF, 0, kColumns); }

// The bound of the outlier test over a family of |family| readings, runs
// of |n| readings each.
double FamilyBound(std::size_t family, std::size_t n) {
  // Runs too short for the test get NaN as their bound. Otherwise OutlierBound takes the size of
  // the whole family and the readings of one run less 2.
  if (n < static_cast<std::size_t>(kFewestTestedReadings)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return OutlierBound(static_cast<int>(family), static_cast<int>(n) - 2);
}

// Adds the readings |values| of run |run| (0: the confirmation run) that
// the outlier test flags to the results' list, kept sorted by |t|, the
// largest first.
void AddOutlyingReadings(SessionResults& r, int run, std::span<const float> values, int per_level,
                         double bound) {
  // The readings must come level by level, |per_level| to each signal level, in the order of
  // signal_values. RecordRuns builds its values that way.
  for (const FlaggedReading& f : FlagOutlyingReadings(values, r.signal_values, per_level, bound)) {
    r.outlying_readings.push_back(
        {run, f.signal_level, f.reading, f.value, f.residual.residual, f.residual.studentized});
  }
  // The whole list is sorted again after each run's readings are added. The sort is by size
  // without sign, so -4.1 comes before 3.6, and its stability keeps equal sizes in the order they
  // were added, run 2 before run 5.
  std::stable_sort(r.outlying_readings.begin(), r.outlying_readings.end(),
                   [](const OutlyingReadingResult& a, const OutlyingReadingResult& b) {
                     return std::fabs(a.studentized) > std::fabs(b.studentized);
                   });
}

}  // namespace

void RecordSession(AnalysisSession& s) {
  SessionResults& r = s.results;
  r.program = s.variant->program_name;
  r.version = kProgramVersion;
  r.version_tag = s.variant->version_tag;
  r.date = s.DATESTR;
  r.year = s.report_time.year;
  r.month = s.report_time.month;
  r.day = s.report_time.day;
  r.hour = s.report_time.hour;
  r.minute = s.report_time.minute;
  r.second = s.report_time.second;
  // OpenReportFiles sets REPORTPREFIX from the base name and the letter of the analysis, so this
  // must run after it.
  r.report_prefix = s.REPORTPREFIX;
  r.choice = s.SNCHOICE;
  r.confirm_option = !s.confirm_name.empty();
  for (int n = 1; n <= kReportFiles; ++n) {
    r.report_name[At(n)] = ReportFileName(s, n);
  }
}

// Call this once: a second call would replace the recorded texts with what the moves left in the
// session. It must also come before the other stages' records, which rely on the factors, noise
// factors and signal values set here.
void RecordExperiment(AnalysisSession& s) {
  SessionResults& r = s.results;
  // The whole texts of the input files are the results' alone from here on
  // (the report files hold the title already, and the rest cut): they are
  // moved, not copied, so that a long text is held once.
  r.title = std::move(s.PARTITLE);
  r.characteristic = std::move(s.characteristic);
  r.beta_unit = std::move(s.beta_unit);
  r.factors.assign(At(FactorCount(s)), FactorResult());
  // The session's tables count from 1 and the results' vectors from 0: factor 1 goes to factors[0]
  // and keeps 1 as its column.
  for (int k = 1; k <= FactorCount(s); ++k) {
    FactorResult& f = r.factors[At(k - 1)];
    f.code = s.FCODE[At(k)];
    f.name = std::move(s.factor_name[At(k)]);
    f.level = {std::move(s.level_name[At(k)][1]), std::move(s.level_name[At(k)][2])};
    f.column = k;
  }
  r.signal_code = s.SIGCODE;
  r.signal_name = std::move(s.signal_name);
  r.signal_labels = std::move(s.signal_label);
  // A stop in the signal levels' stage leaves levels and R unread.
  r.has_signal_levels = !s.stop.stopped();
  r.signal_values.clear();
  if (r.has_signal_levels) {
    for (int j = 1; j <= std::min(s.K, kSignalTable); ++j) r.signal_values.push_back(s.M[At(j)]);
  }
  // Zero repetitions, like the empty signal_values, mean that the stage stopped before these were
  // read, not that the experiment had none.
  r.repetitions = r.has_signal_levels ? s.R : 0;
  r.noise.clear();
  for (int n = 1; n <= std::clamp(s.NNOISE, 0, kMaxNoise); ++n) {
    NoiseFactorResult noise;
    noise.name = std::move(s.noise_name[At(n)]);
    noise.column = s.NZCOL[At(n)];
    noise.levels = std::move(s.noise_level_name[At(n)]);
    r.noise.push_back(std::move(noise));
  }
  // Without noise factors the layout is recorded as kNone, whatever NZLAYOUT holds.
  r.noise_layout = r.noise.empty() ? NoiseLayout::kNone : s.NZLAYOUT;
  // Only the full factorial takes its count from NZCOMB. For the other layouts the enumerator's
  // own value is the count, so a layout of value 4 gives 4 conditions, and a value below 1 is
  // raised to 1.
  r.noise_conditions = r.noise_layout == NoiseLayout::kFullFactorial
                           ? s.NZCOMB
                           : std::max(static_cast<int>(r.noise_layout), 1);
  r.has_experiment = true;
}

void RecordRuns(AnalysisSession& s) {
  SessionResults& r = s.results;
  r.runs.assign(kRuns, RunResult());
  for (int i = 1; i <= kRuns; ++i) {
    RunResult& run = r.runs[At(i - 1)];
    for (int k = 1; k <= FactorCount(s); ++k) run.levels[At(k - 1)] = s.LEVCOL[At(k)][At(i)];
    run.readings = s.K * s.R;
    // Starting from the infinities lets the first reading replace both bounds. A run without
    // readings would keep them as they are.
    run.smallest = std::numeric_limits<float>::infinity();
    run.largest = -std::numeric_limits<float>::infinity();
    run.values.clear();
    // Values are stored by signal level, then by repetition: reading (j, m) lands at (j - 1) * R +
    // (m - 1). With R = 4, level 2 and repetition 3 give index 6. The outlier test below depends
    // on this order, as it is given s.R as the readings of a level.
    for (int j = 1; j <= s.K; ++j) {
      for (int m = 1; m <= s.R; ++m) {
        run.smallest = std::min(run.smallest, s.TCVALUE(i, j, m));
        run.largest = std::max(run.largest, s.TCVALUE(i, j, m));
        run.values.push_back(s.TCVALUE(i, j, m));
      }
    }
    run.noise_conditions.clear();
    if (!r.noise.empty()) {
      for (const NoiseCondition& condition : NoiseConditions(s, i)) {
        std::vector<int> levels;
        // Entry 0 of condition.level is skipped, so the recorded levels follow the order of
        // r.noise.
        for (std::size_t n = 1; n <= r.noise.size(); ++n) levels.push_back(condition.level[n]);
        run.noise_conditions.push_back(levels);
      }
    }
    run.beta = s.BETAVALUE[At(i)];
    run.error_variance = s.ERRVAR[At(i)];
    run.value = s.SNTCVALUE[At(i)];
  }
  // The eight runs' readings are one family of the outlier test.
  const auto n = static_cast<std::size_t>(std::max(s.K * s.R, 0));
  r.outlier_bound = FamilyBound(n * kRuns, n);
  // Cleared once before the loop, since AddOutlyingReadings appends run after run. This also drops
  // the confirmation run's entries, so RecordConfirmation must come later.
  r.outlying_readings.clear();
  for (int i = 1; i <= kRuns; ++i) {
    AddOutlyingReadings(r, i, r.runs[At(i - 1)].values, s.R, r.outlier_bound);
  }
  r.has_runs = true;
}

void RecordVariance(AnalysisSession& s) {
  SessionResults& r = s.results;
  // The second bound keeps the loop inside r.factors, which stays empty until RecordExperiment has
  // sized it.
  for (int k = 1; k <= FactorCount(s) && At(k) <= r.factors.size(); ++k) {
    FactorResult& f = r.factors[At(k - 1)];
    f.unpooled_mean = {s.MEANFACT[At(k)][1], s.MEANFACT[At(k)][2]};
    // Both means start equal. RecordPooling later overwrites |mean| from MEANFACT, while
    // |unpooled_mean| keeps the values from before pooling.
    f.mean = f.unpooled_mean;
    f.sum_of_squares = s.FACTSQ[At(k)];
    f.dof = s.DOFFACT[At(k)];
    f.mean_square = s.MSFACT[At(k)];
    f.percent = s.PCTFACT[At(k)];
    // The cast comes first, so that the product and the quotient are formed in double: a factor's
    // 30 out of a total of 120 gives 25.
    f.percent_exact = static_cast<double>(s.FACTSQ[At(k)]) * 100 / s.TOTSUMSQ;
  }
  r.overall_mean = s.OVMEAN;
  r.total_sum_of_squares = s.TOTSUMSQ;
  r.factor_sum_of_squares = s.TOTFACTSQ;
  r.error_sum_of_squares = s.ERRSQ;
  r.error_ratio = s.ERRRATIO;
  r.error_percent = ErrorPercent(s.ERRRATIO);
  r.additivity = AdditivityName(AdditivityVerdict(s.ERRRATIO));
  r.has_anova = true;
  // This record is also made when the verdict ended the session. The analysis is then present but
  // its percentages are marked as absent.
  r.has_percent = !s.stop.stopped();
}

void RecordPooling(AnalysisSession& s) {
  SessionResults& r = s.results;
  r.pooled = s.POOLED;
  r.error_dof = s.DOFERR;
  r.pooled_error_sum = s.POOLERRSQ;
  r.error_mean_square = s.MEANSQERR;
  for (int k = 1; k <= FactorCount(s) && At(k) <= r.factors.size(); ++k) {
    FactorResult& f = r.factors[At(k - 1)];
    // A factor's own flag counts only when the session pooled at all.
    f.pooled = s.POOLED && s.POOLFLAG[At(k)];
    f.mean = {s.MEANFACT[At(k)][1], s.MEANFACT[At(k)][2]};
    f.standard_error = s.SEFACT[At(k)];
    f.f_ratio_shown = s.DOFERR > 0;
    // RoundedFRatio both writes the rounded ratio and says whether it is finite. The exact ratio
    // is divided out only when it is, and is 0 otherwise: mean squares of 12 and 3 give 4.
    f.f_ratio_finite = RoundedFRatio(s.MSFACT[At(k)], s.MEANSQERR, &f.f_ratio);
    f.f_ratio_exact = f.f_ratio_finite ? static_cast<double>(s.MSFACT[At(k)]) / s.MEANSQERR : 0.0;
    // A p-value needs error degrees of freedom and a finite ratio. Without either it is NaN, so
    // readers must check for that before using it.
    f.p_value = f.f_ratio_shown && f.f_ratio_finite
                    ? FRatioPValue(f.f_ratio_exact, s.DOFFACT[At(k)], s.DOFERR)
                    : std::numeric_limits<double>::quiet_NaN();
  }
  r.has_pooling = true;
}

void RecordOptimum(AnalysisSession& s) {
  SessionResults& r = s.results;
  for (int k = 1; k <= FactorCount(s) && At(k) <= r.factors.size(); ++k) {
    r.factors[At(k - 1)].optimum_level = s.OPTLEV[At(k)];
  }
  r.optimum_value = s.OPTSN;
  r.neff = s.NEFF;
  r.prediction_error = s.PREDERR;
  // The bounds are formed in double and rounded to float once, at the end: 20.5 with an error of
  // 1.25 gives 19.25 and 21.75.
  r.prediction_low = static_cast<float>(static_cast<double>(s.OPTSN) - s.PREDERR);
  r.prediction_high = static_cast<float>(static_cast<double>(s.OPTSN) + s.PREDERR);
  r.has_optimum = true;
  // First record of the two-step optimisation. The settings stage records it again, replacing this
  // one, once the nominal settings may be known.
  RecordTwoStep(s);
}

void RecordComparison(AnalysisSession& s, const PrintedComparison& p) {
  ComparisonResult c;
  // Entry 0 of NOM is unused, so its last usable index is its size less 1.
  const int nf = std::clamp(s.NF, 0, static_cast<int>(s.NOM.size()) - 1);
  for (int k = 1; k <= nf; ++k) {
    c.nominal.push_back(s.NOM[static_cast<std::size_t>(k)]);
    c.settings.push_back(s.OPTINEW[static_cast<std::size_t>(k)]);
  }
  c.optimum = s.SETPASS == 1;
  c.nominal_code = s.NOMCODE;
  c.settings_code = s.OPTINEWCODE;
  c.nominal_db = s.SNNOM;
  c.settings_db = s.SNOPTINEW;
  c.nominal_value = p.nominal;
  c.settings_value = p.optinew;
  c.range_low = p.range_low;
  c.range_high = p.range_high;
  c.improvement = p.difference;
  c.ratio = p.ratio;
  c.mean = p.mean;
  // Entry 0 is a placeholder and is left out; |verification| must therefore hold at least that
  // entry.
  c.verification.assign(s.verification.begin() + 1, s.verification.end());
  // Comparisons are appended, so the results list them in the order they were made.
  s.results.comparisons.push_back(std::move(c));
}

void RecordEnd(AnalysisSession& s, int status) {
  SessionResults& r = s.results;
  // Each field is overwritten, not added to, because the session's end may call this twice: for
  // the page with a provisional status, then for the data with the fixed one.
  r.stop_stage = s.stop.stage;
  r.status = status;
  r.stop_message = s.stop.message;
  r.stop_lines = s.stop.lines;
  r.warnings = s.warnings;
}

void RecordConfirmation(AnalysisSession& s) {
  const ConfirmationCheck& check = s.confirmation;
  if (!check.made) return;
  SessionResults& r = s.results;
  ConfirmationResult& c = r.confirmation;
  c.file = s.confirm_name;
  c.settings.clear();
  for (int k = 1; k <= FactorCount(s); ++k) c.settings.push_back(s.confirm_levels[At(k)]);
  c.settings_code = SettingsCode(s, s.confirm_levels);
  c.repetitions = s.confirm_r;
  c.readings = s.confirm_readings;
  // The cast to the base copies just the values the check and the result share, and leaves the
  // fields set above untouched.
  static_cast<ConfirmationValues&>(c) = check;
  // The confirmation run's readings are a family of their own.
  r.confirmation_outlier_bound = FamilyBound(c.readings.size(), c.readings.size());
  // Run 0 marks the confirmation run. Its old entries go before new ones are added, so a repeated
  // call does not list a reading twice, and the eight runs' entries stay.
  std::erase_if(r.outlying_readings, [](const OutlyingReadingResult& o) { return o.run == 0; });
  AddOutlyingReadings(r, 0, c.readings, c.repetitions, r.confirmation_outlier_bound);
  r.has_confirmation = true;
}
