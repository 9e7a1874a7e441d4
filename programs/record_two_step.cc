// Filling the two-step optimisation of SessionResults from the session.
#include "programs/record_two_step.h"

#include <utility>
#include <vector>

#include "analysis/analyse_variance.h"
#include "analysis/two_step.h"
#include "confirm/settings_dialogue.h"
#include "session/table_index.h"

namespace {

// Turns the figures of TwoStepOf into the TwoStepResult that the session's results keep.
// RecordTwoStep asks for the figures, and the helpers here convert the two carried analyses, the
// response tables and the adjustment. The analyses' tables count factors from 1 while the results
// count from 0, so entry 0 is dropped on the way. Parts that could not be formed stay at their
// defaults, with a flag and a note beside them.
TwoStepAnalysisResult AnalysisResult(const CarriedAnalysis& a, int nf) {
  TwoStepAnalysisResult r;
  r.values.assign(a.values.begin() + 1, a.values.end());
  for (int k = 1; k <= nf; ++k) {
    r.sum_of_squares.push_back(a.FACTSQ[At(k)]);
    r.percent.push_back(a.PCTFACT[At(k)]);
    r.pooled.push_back(a.POOLFLAG[At(k)]);
    r.optimum.push_back(a.OPTLEV[At(k)]);
    r.unpooled_mean.push_back({a.unpooled_mean[At(k)][1], a.unpooled_mean[At(k)][2]});
  }
  r.overall_mean = a.OVMEAN;
  r.total_sum_of_squares = a.TOTSUMSQ;
  r.error_sum_of_squares = a.ERRSQ;
  r.additivity = AdditivityName(a.verdict);
  r.error_dof = a.DOFERR;
  r.error_mean_square = a.MEANSQERR;
  r.standard_error = a.SEFACT;
  r.optimum_db = a.OPTSN;
  r.prediction_error_db = a.PREDERR;
  return r;
}

std::vector<ResponseResult> Responses(const AnalysisSession& s,
                                      const std::vector<ResponseRow>& rows) {
  std::vector<ResponseResult> out;
  // |rows| counts from 0 but FCODE from 1: row 0 belongs to the factor code at index 1.
  for (std::size_t k = 0; k < rows.size(); ++k) {
    out.push_back({s.FCODE[k + 1], rows[k].mean, rows[k].delta, rows[k].rank});
  }
  return out;
}

AdjustmentResult AdjustmentOf(const AnalysisSession& s, const Adjustment& a) {
  AdjustmentResult r;
  r.code = s.FCODE[At(a.factor)];
  r.factor = a.factor;
  r.role = RoleName(a.role);
  r.sensitivity_db = a.sensitivity_db;
  r.predicted_beta = a.beta;
  r.level = a.level;
  r.has_fraction = a.has_fraction;
  r.fraction = a.fraction;
  r.distance_beta = a.distance_beta;
  r.distance_db = a.distance_db;
  r.sn_cost_db = a.sn_cost_db;
  return r;
}

}  // namespace

void RecordTwoStep(AnalysisSession& s) {
  // The figures are formed afresh at each call from the nominal settings and target as they stand,
  // so a call after the settings dialogue can hold settings that the one after the optimum lacked.
  const TwoStepFigures t = TwoStepOf(s, s.nominal_given, s.target_beta);
  TwoStepResult r;
  r.recorded = true;
  r.target_beta = s.target_beta;
  r.formed = t.formed;
  r.note = t.failure;
  if (t.formed) {
    // The response rows give the number of factors, one row to each, and this count bounds the
    // copies below.
    const int nf = static_cast<int>(t.sn_db.size());
    r.sn = AnalysisResult(t.sn, nf);
    r.sensitivity = AnalysisResult(t.sensitivity, nf);
    r.sn_db = Responses(s, t.sn_db);
    r.sensitivity_db = Responses(s, t.sensitivity_db);
    r.beta = Responses(s, t.beta);
    r.sigma = Responses(s, t.sigma);
    for (const FactorRole role : t.roles) r.roles.emplace_back(RoleName(role));
    r.has_settings = t.has_settings;
    r.settings_note = t.settings_note;
    if (t.has_settings) {
      // Entry 0 is skipped and exactly nf levels are taken: with nf = 3, entries 1 to 3.
      // SettingsCode gets the full table, still counted from 1.
      r.settings.assign(t.settings.begin() + 1, t.settings.begin() + 1 + nf);
      r.settings_code = SettingsCode(s, t.settings);
    }
    r.predicted_sn_db = t.predicted_sn_db;
    r.sn_prediction_error_db = t.sn.PREDERR;
    r.predicted_sensitivity_db = t.predicted_sensitivity_db;
    r.sensitivity_prediction_error_db = t.sensitivity.PREDERR;
    r.predicted_beta = t.predicted_beta;
    r.has_adjustment = t.has_adjustment;
    r.adjustment_note = t.adjustment_note;
    if (t.has_adjustment) r.adjustment = AdjustmentOf(s, t.adjustment);
  }
  // The record is replaced whole, so nothing of an earlier call remains, even when this one formed
  // nothing.
  s.results.two_step = std::move(r);
}
