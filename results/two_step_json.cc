// The two_step object of the JSON results.
#include "results/two_step_json.h"

#include <string>
#include <vector>

namespace {

// Writes the two-step results as a member of the JSON object the caller has open, or as null with
// a note when they were not formed. The entry point opens the object and the helpers add their
// members to whatever is open at the time, so each Open needs its Close and the order of calls is
// the order in the document. Values that do not apply are mostly written as null under their usual
// keys, often with a note beside them. Factor entries are matched by position across the result
// vectors.
void WriteResponses(Json& j, std::string_view key, const std::vector<ResponseResult>& rows) {
  j.Key(key);
  j.Open('[');
  for (const ResponseResult& row : rows) {
    j.Open('{');
    j.Text("code", Trimmed(row.code));
    j.Member("means", "[" + JsonNumber(row.means[0]) + ", " + JsonNumber(row.means[1]) + "]");
    j.Number("delta", row.delta);
    j.Integer("rank", row.rank);
    j.Close('}');
  }
  j.Close(']');
}

// The analysis holds no factor codes, so t is passed to supply them from its S/N response rows,
// for the sensitivity analysis too.
void WriteTwoStepAnalysis(Json& j, std::string_view key, const TwoStepAnalysisResult& a,
                          const TwoStepResult& t) {
  j.Key(key);
  j.Open('{');
  j.Member("values_db", JsonNumbers(a.values));
  j.Key("factors");
  j.Open('[');
  // The sums of squares set the length; percent, pooled, optimum and t.sn_db are indexed without a
  // check and must be at least as long.
  for (std::size_t k = 0; k < a.sum_of_squares.size(); ++k) {
    j.Open('{');
    j.Text("code", Trimmed(t.sn_db[k].code));
    j.Number("sum_of_squares", a.sum_of_squares[k]);
    j.Integer("percent_printed", a.percent[k]);
    j.Bool("pooled", a.pooled[k]);
    j.Integer("optimum_level", a.optimum[k]);
    j.Close('}');
  }
  j.Close(']');
  j.Number("overall_mean", a.overall_mean);
  j.Number("total_sum_of_squares", a.total_sum_of_squares);
  j.Number("error_sum_of_squares", a.error_sum_of_squares);
  j.Text("additivity", a.additivity);
  j.Integer("error_dof", a.error_dof);
  j.Number("error_mean_square", a.error_mean_square);
  j.Number("optimum_db", a.optimum_db);
  j.Number("prediction_error_db", a.prediction_error_db);
  j.Close('}');
}

void WriteAdjustment(Json& j, const SessionResults& r) {
  const TwoStepResult& t = r.two_step;
  if (!t.has_adjustment) {
    j.Null("adjustment");
    // Without a target no note is needed here, as the target_beta member written just before
    // already gives the reason.
    if (t.target_beta > 0) j.Text("adjustment_note", t.adjustment_note);
    return;
  }
  const AdjustmentResult& a = t.adjustment;
  j.Key("adjustment");
  j.Open('{');
  j.Text("code", Trimmed(a.code));
  const auto factor = static_cast<std::size_t>(a.factor - 1);
  // A factor number of 0 wraps to a huge index, fails the bound and gives an empty name. The
  // string_view keeps the conditional from copying the name into a temporary string.
  j.Text("name", factor < r.factors.size() ? std::string_view(r.factors[factor].name) : "");
  j.Text("role", a.role);
  j.Member("predicted_sensitivity_db", JsonNumbers({a.sensitivity_db[0], a.sensitivity_db[1]}));
  j.Member("predicted_beta", JsonNumbers({a.predicted_beta[0], a.predicted_beta[1]}));
  j.Integer("level", a.level);
  j.NumberOrNote("fraction", a.has_fraction, a.fraction,
                 "the target lies outside the levels: the nearer level's distance is given");
  if (a.has_fraction) {
    j.Text("fraction_note",
           "the way from level 1 to level 2 at which the sensitivity reaches the target, if it "
           "changes linearly in dB with the setting: a setting between the levels must be "
           "confirmed");
    // The distances apply only to a target outside the levels; null keeps their keys present in
    // both cases.
    j.Null("distance_beta");
    j.Null("distance_db");
  } else {
    j.Number("distance_beta", a.distance_beta);
    j.Number("distance_db", a.distance_db);
  }
  // Written for either role, whereas the HTML table shows this cost only for a "both" factor.
  j.Number("sn_cost_db", a.sn_cost_db);
  j.Close('}');
}

void WriteTwoStepSettings(Json& j, const TwoStepResult& t) {
  if (!t.has_settings) {
    j.Null("settings");
    j.Text("settings_note", t.settings_note);
    // These keys must match the ones written below, so that a reader finds the same names with or
    // without settings.
    for (const char* key :
         {"settings_code", "predicted_sn_db", "prediction_error_sn_db", "predicted_sensitivity_db",
          "prediction_error_sensitivity_db", "predicted_beta"}) {
      j.Null(key);
    }
    return;
  }
  j.Member("settings", JsonIntegers(t.settings));
  j.Text("settings_code", Trimmed(t.settings_code));
  j.Number("predicted_sn_db", t.predicted_sn_db);
  j.Number("prediction_error_sn_db", t.sn_prediction_error_db);
  j.Number("predicted_sensitivity_db", t.predicted_sensitivity_db);
  j.Number("prediction_error_sensitivity_db", t.sensitivity_prediction_error_db);
  j.Number("predicted_beta", t.predicted_beta);
  // The two betas can differ: runs of 1 and 4 have an arithmetic mean of 2.5, but their
  // sensitivities of 0 and 12.04 dB average 6.02 dB, which gives 10^(6.02/20), about 2.
  j.Text("predicted_beta_note",
         "the model's: 10^(predicted_sensitivity_db/20); the beta table's means are the runs' "
         "arithmetic means");
}

}  // namespace

void WriteTwoStep(Json& j, const SessionResults& r) {
  const TwoStepResult& t = r.two_step;
  if (!t.recorded || !t.formed) {
    j.Null("two_step");
    // t.note explains analyses that could not be formed, so a session that was not recorded gets a
    // fixed text instead.
    return j.Text("two_step_note", t.recorded ? t.note : "the session stopped before the optimum");
  }
  j.Key("two_step");
  j.Open('{');
  j.Key("responses");
  j.Open('{');
  WriteResponses(j, "sn_db", t.sn_db);
  WriteResponses(j, "sensitivity_db", t.sensitivity_db);
  WriteResponses(j, "beta", t.beta);
  WriteResponses(j, "sigma", t.sigma);
  j.Close('}');
  j.Key("roles");
  j.Open('[');
  for (std::size_t k = 0; k < t.roles.size(); ++k) {
    j.Open('{');
    j.Text("code", Trimmed(t.sn_db[k].code));
    j.Text("role", t.roles[k]);
    j.Close('}');
  }
  j.Close(']');
  j.Key("analyses");
  j.Open('{');
  WriteTwoStepAnalysis(j, "sn", t.sn, t);
  WriteTwoStepAnalysis(j, "sensitivity", t.sensitivity, t);
  j.Close('}');
  WriteTwoStepSettings(j, t);
  j.NumberOrNote("target_beta", t.target_beta > 0, t.target_beta, "no --target-beta given");
  WriteAdjustment(j, r);
  j.Close('}');
}
