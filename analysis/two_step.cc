// Two-step optimisation: both analyses of the runs, the response tables, the
// roles, the two-step settings and the adjustment to a target slope.
#include "analysis/two_step.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

#include "analysis/optimum.h"
#include "analysis/pool_errors.h"
#include "analysis/reduce_runs.h"
#include "design/arrays.h"
#include "session/table_index.h"

namespace {

// Carries the S/N ratio and the sensitivity analysis through side by side on the same runs and
// derives settings from the pair. TwoStepOf obtains each analysis's values from ValuesOf and runs
// CarryThrough on a separate session, so the caller's session stays unchanged. Which factors
// escaped pooling in each analysis then gives the roles, and Settle turns the roles into settings
// and predictions. The roles and response tables must exist before Settle runs, and both sessions
// must outlive it because its predictions read them.
float f(double x) { return static_cast<float>(x); }

// The stages' computing steps on a session of the analysis's own, which
// holds the design of |s| and |values| for SNTCVALUE; |*err| says why when
// a step cannot be formed.
bool CarryThrough(const AnalysisSession& s, const std::array<float, 10>& values,
                  AnalysisSession* own, CarriedAnalysis* out, std::string* err) {
  own->NF = s.NF;
  own->NLEV = s.NLEV;
  own->NPERLEV = s.NPERLEV;
  own->DOFFACT = s.DOFFACT;
  own->CONFREPS = s.CONFREPS;
  own->FCODE = s.FCODE;
  own->SNTCVALUE = values;
  // This step reports failure through the stop of |own|, so the message is copied to |*err| and
  // the session |s| is not stopped.
  if (!ComputeLevelMeans(*own)) {
    *err = own->stop.message;
    return false;
  }
  if (!ComputeOverallMean(*own, err) || !ComputeSumsOfSquares(*own, err) ||
      !ComputePercentContributions(*own, err)) {
    return false;
  }
  // The level means are saved before pooling, since PoolSmallFactors overwrites a pooled factor's
  // MEANFACT with the overall mean.
  for (int k = 1; k <= kColumns; ++k) {
    out->unpooled_mean[At(k)] = {0, own->MEANFACT[At(k)][1], own->MEANFACT[At(k)][2]};
  }
  if (!PoolSmallFactors(*own, err)) return false;
  FindOptimumLevels(*own);
  own->OPTSN = PredictLevels(*own, own->OPTLEV);
  if (!ComputePredictionError(*own, err)) return false;
  std::copy(values.begin(), values.begin() + kRuns + 1, out->values.begin());
  out->OVMEAN = own->OVMEAN;
  out->TOTSUMSQ = own->TOTSUMSQ;
  out->TOTFACTSQ = own->TOTFACTSQ;
  out->ERRSQ = own->ERRSQ;
  out->ERRRATIO = own->ERRRATIO;
  out->verdict = AdditivityVerdict(own->ERRRATIO);
  for (int k = 1; k <= kColumns; ++k) {
    out->FACTSQ[At(k)] = own->FACTSQ[At(k)];
    out->PCTFACT[At(k)] = own->PCTFACT[At(k)];
    out->POOLFLAG[At(k)] = own->POOLFLAG[At(k)];
    out->OPTLEV[At(k)] = own->OPTLEV[At(k)];
  }
  out->DOFERR = own->DOFERR;
  out->POOLERRSQ = own->POOLERRSQ;
  out->MEANSQERR = own->MEANSQERR;
  out->SEFACT = own->SEFACT[1];
  out->OPTSN = own->OPTSN;
  out->PREDERR = own->PREDERR;
  return true;
}

// The runs' values of |choice|: the session's own for its choice, else
// formed from each run's slope and error variance as the per-run stage
// forms them.
bool ValuesOf(const AnalysisSession& s, Analysis choice, std::array<float, 10>* values,
              std::string* err) {
  // For its own choice the session's stored values are reused, so only the other analysis has to
  // be formed anew.
  if (choice == s.SNCHOICE) {
    *values = s.SNTCVALUE;
    return true;
  }
  *values = {};
  for (int i = 1; i <= kRuns; ++i) {
    // A slope of 0 fails either choice, while an error variance of 0 fails only the S/N ratio.
    if (!AnalysedValue(s.BETAVALUE[At(i)], s.ERRVAR[At(i)], choice, &(*values)[At(i)], err)) {
      *err = "RUN " + std::to_string(i) + ": " + *err;
      return false;
    }
  }
  return true;
}

std::array<double, kRuns + 1> AsDouble(std::span<const float> values) {
  std::array<double, kRuns + 1> out{};
  for (int i = 1; i <= kRuns; ++i) out[At(i)] = values[At(i)];
  return out;
}

// The settings of the two steps before the adjustment: an "sn" or "both"
// factor at its S/N optimum, every other factor at its nominal setting.
std::array<int, 8> FirstStepSettings(const AnalysisSession& s, const TwoStepFigures& t) {
  std::array<int, 8> settings{};
  for (int k = 1; k <= s.NF; ++k) {
    // Roles are stored from index 0, while OPTLEV, NOM and the settings are indexed by factor
    // number from 1.
    const FactorRole role = t.roles[At(k - 1)];
    const bool sn_optimum = role == FactorRole::kSn || role == FactorRole::kBoth;
    // Either role means the factor was not pooled in the S/N analysis, so its OPTLEV is not the 0
    // that pooling stores.
    settings[At(k)] = sn_optimum ? t.sn.OPTLEV[At(k)] : s.NOM[At(k)];
  }
  return settings;
}

// The adjustment of |factor| to |t|'s target, from the settings of the
// first step; sets the factor's level in |*settings|.
Adjustment Adjust(const AnalysisSession& sn, const AnalysisSession& sensitivity, int factor,
                  FactorRole role, double target, std::array<int, 8>* settings) {
  Adjustment a;
  a.factor = factor;
  a.role = role;
  // Kept because the loop below overwrites this level; the S/N cost at the end needs it.
  const int sn_optimum = (*settings)[At(factor)];
  for (int l = 1; l <= 2; ++l) {
    (*settings)[At(factor)] = l;
    a.sensitivity_db[At(l - 1)] = PredictLevels(sensitivity, *settings);
    // Inverts 10 log10(beta^2) = 20 log10|beta|, so 20 dB gives 10; the slope's sign is not
    // recovered.
    a.beta[At(l - 1)] = f(std::pow(10.0, static_cast<double>(a.sensitivity_db[At(l - 1)]) / 20));
  }
  // The logarithm needs a target above 0, which Settle checks before calling.
  const double t = 20 * std::log10(target);
  const double s1 = a.sensitivity_db[0];
  const double s2 = a.sensitivity_db[1];
  // The level predicted nearer the target wins, and a tie goes to level 1. With predictions of 10
  // and 14 dB and a target of 13 dB, the distances are 3 and 1, so level 2 is chosen.
  a.level = std::fabs(s2 - t) < std::fabs(s1 - t) ? 2 : 1;
  if (s2 != s1) {
    // The target's place between the levels in dB, 0 at level 1 and 1 at level 2: (13 - 10) / (14
    // - 10) = 0.75. Equal predictions skip this, as the divisor would be 0.
    a.fraction = (t - s1) / (s2 - s1);
    a.has_fraction = a.fraction >= 0 && a.fraction <= 1;
  }
  // Neither level nor a point between them reaches the target, so the gap left at the chosen level
  // is recorded. For 10 and 14 dB against 16 dB, level 2 gives a slope of 5.01 against 6.31:
  // distance_beta is about 1.30 and distance_db is -2.
  if (!a.has_fraction) {
    a.fraction = 0;
    const double beta = std::fabs(static_cast<double>(a.beta[At(a.level - 1)]));
    a.distance_beta = target - beta;
    a.distance_db = 20 * std::log10(beta / target);
  }
  (*settings)[At(factor)] = a.level;
  // Only a factor of this role was moved from its S/N optimum; an adjustment factor started at its
  // nominal setting. The two predictions differ in this factor alone, and the cost is 0 when the
  // chosen level is the optimum.
  if (role == FactorRole::kBoth) {
    std::array<int, 8> at_optimum = *settings;
    at_optimum[At(factor)] = sn_optimum;
    a.sn_cost_db =
        f(static_cast<double>(PredictLevels(sn, at_optimum)) - PredictLevels(sn, *settings));
  }
  return a;
}

// The settings, their predictions and the adjustment, once both analyses
// are carried through.
void Settle(const AnalysisSession& s, const AnalysisSession& sn, const AnalysisSession& sensitivity,
            bool nominal_given, TwoStepFigures* t) {
  // Without nominal settings the factors outside the S/N roles have no level, so neither settings
  // nor predictions are formed.
  if (!nominal_given) {
    t->settings_note = "the session stopped before the nominal settings were given";
    if (t->target_beta > 0) t->adjustment_note = "there are no two-step settings to adjust";
    return;
  }
  t->has_settings = true;
  t->settings = FirstStepSettings(s, *t);
  if (t->target_beta > 0) {
    const int factor = AdjustmentFactor(t->roles, t->sn_db, t->sensitivity_db);
    if (factor == 0) {
      t->adjustment_note =
          "no factor can adjust the slope: none is kept in the sensitivity analysis alone, and "
          "none kept in both has a sensitivity Delta above 0";
    } else {
      t->has_adjustment = true;
      t->adjustment =
          Adjust(sn, sensitivity, factor, t->roles[At(factor - 1)], t->target_beta, &t->settings);
    }
  }
  // Predicted after the adjustment, because Adjust may have changed a level in the settings.
  t->predicted_sn_db = PredictLevels(sn, t->settings);
  t->predicted_sensitivity_db = PredictLevels(sensitivity, t->settings);
  t->predicted_beta = f(std::pow(10.0, static_cast<double>(t->predicted_sensitivity_db) / 20));
}

}  // namespace

const char* RoleName(FactorRole role) {
  switch (role) {
    case FactorRole::kSn:
      return "sn";
    case FactorRole::kAdjustment:
      return "adjustment";
    case FactorRole::kBoth:
      return "both";
    case FactorRole::kNeither:
      return "neither";
  }
  return "neither";
}

// Entry 0 of |values| is unused and is dropped before the column means are taken; |nf| is clamped
// so that no row lies beyond the columns.
std::vector<ResponseRow> ResponseTable(const std::array<double, kRuns + 1>& values, int nf) {
  std::vector<ResponseRow> rows(At(std::clamp(nf, 0, kColumns)));
  std::array<double, kRuns> runs{};
  std::copy(values.begin() + 1, values.end(), runs.begin());
  const std::array<std::array<double, 2>, kColumns> means = ColumnLevelMeans(runs);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    rows[k].mean = means[k];
    rows[k].delta = std::fabs(rows[k].mean[1] - rows[k].mean[0]);
  }
  // Ranking needs every delta, hence the second pass. A rank is 1 plus the rows that come before,
  // and equal deltas keep factor order, so ranks never repeat: deltas 2, 5, 5 get ranks 3, 1, 2.
  for (std::size_t k = 0; k < rows.size(); ++k) {
    rows[k].rank = 1;
    for (std::size_t j = 0; j < rows.size(); ++j) {
      const bool before =
          rows[j].delta > rows[k].delta || (rows[j].delta == rows[k].delta && j < k);
      if (before) ++rows[k].rank;
    }
  }
  return rows;
}

FactorRole RoleOf(bool kept_sn, bool kept_sensitivity) {
  if (kept_sn && kept_sensitivity) return FactorRole::kBoth;
  if (kept_sn) return FactorRole::kSn;
  return kept_sensitivity ? FactorRole::kAdjustment : FactorRole::kNeither;
}

// Returns a factor number from 1, or 0 when none qualifies. Both tables need a row for each role.
int AdjustmentFactor(const std::vector<FactorRole>& roles, const std::vector<ResponseRow>& sn_db,
                     const std::vector<ResponseRow>& sensitivity_db) {
  int best = 0;
  for (std::size_t k = 0; k < roles.size(); ++k) {
    if (roles[k] != FactorRole::kAdjustment) continue;
    // Among pure adjustment factors the largest sensitivity delta wins; the strict comparison
    // leaves a tie with the lower factor number.
    if (best == 0 || sensitivity_db[k].delta > sensitivity_db[At(best - 1)].delta) {
      best = static_cast<int>(k) + 1;
    }
  }
  if (best != 0) return best;
  double best_ratio = 0;
  for (std::size_t k = 0; k < roles.size(); ++k) {
    if (roles[k] != FactorRole::kBoth || sensitivity_db[k].delta == 0) continue;
    // Failing those, the factor that disturbs the S/N ratio least per dB of sensitivity is taken:
    // deltas of 3 and 6 give 0.5 and beat 2 and 2, which give 1. A sensitivity delta of 0 was
    // skipped above, as it would be the divisor.
    const double ratio = sn_db[k].delta / sensitivity_db[k].delta;
    if (best == 0 || ratio < best_ratio) {
      best = static_cast<int>(k) + 1;
      best_ratio = ratio;
    }
  }
  return best;
}

// Needs BETAVALUE, ERRVAR and SNTCVALUE of every run, so the per-run stage must have finished. If
// either analysis fails, the figures are returned early with |failure| set.
TwoStepFigures TwoStepOf(const AnalysisSession& s, bool nominal_given, double target_beta) {
  TwoStepFigures t;
  t.target_beta = target_beta;
  // Two sessions of the analyses' own: the session's arrays are large.
  auto sn = std::make_unique<AnalysisSession>();
  auto sensitivity = std::make_unique<AnalysisSession>();
  std::array<float, 10> values{};
  std::string err;
  if (!ValuesOf(s, Analysis::kSnRatio, &values, &err) ||
      !CarryThrough(s, values, sn.get(), &t.sn, &err)) {
    t.failure = "the S/N ratio analysis cannot be formed: " + err;
    return t;
  }
  // |values| can be reused here because CarryThrough has already copied the S/N values into its
  // session and figures.
  if (!ValuesOf(s, Analysis::kBeta, &values, &err) ||
      !CarryThrough(s, values, sensitivity.get(), &t.sensitivity, &err)) {
    t.failure = "the sensitivity analysis cannot be formed: " + err;
    return t;
  }
  t.formed = true;
  std::array<double, kRuns + 1> beta{};
  std::array<double, kRuns + 1> sigma{};
  for (int i = 1; i <= kRuns; ++i) {
    beta[At(i)] = s.BETAVALUE[At(i)];
    sigma[At(i)] = std::sqrt(static_cast<double>(s.ERRVAR[At(i)]));
  }
  t.sn_db = ResponseTable(AsDouble(t.sn.values), s.NF);
  t.sensitivity_db = ResponseTable(AsDouble(t.sensitivity.values), s.NF);
  t.beta = ResponseTable(beta, s.NF);
  t.sigma = ResponseTable(sigma, s.NF);
  for (int k = 1; k <= static_cast<int>(t.sn_db.size()); ++k) {
    // A factor counts as kept in an analysis when that analysis did not pool it.
    t.roles.push_back(RoleOf(!t.sn.POOLFLAG[At(k)], !t.sensitivity.POOLFLAG[At(k)]));
  }
  Settle(s, *sn, *sensitivity, nominal_given, &t);
  return t;
}
