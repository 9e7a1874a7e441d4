// The inference object of the JSON results.
#include "results/inference_json.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// An interval [low, high], or null with |note| under KEY_note.
void Interval(Json& j, std::string_view key, const IntervalResult& i, std::string_view note) {
  // The test looks at the ends alone, so an interval that was not formed must hold NaN and not its
  // default 0, which would come out as [0, 0]. For the key "interval" the reason goes under
  // "interval_note".
  if (!std::isfinite(i.low) || !std::isfinite(i.high)) {
    j.Null(key);
    return j.Text(std::string(key) + "_note", note);
  }
  j.Key(key);
  j.Value(JsonNumbers({i.low, i.high}));
}

void WriteLenth(Json& j, const InferenceResult& in) {
  j.Key("lenth");
  j.Open('{');
  j.Key("contrasts");
  j.Open('[');
  for (const ContrastResult& c : in.contrasts) {
    j.Open('{');
    j.Integer("column", c.column);
    if (c.code.empty()) {
      j.Null("code");
    } else {
      j.Text("code", c.code);
    }
    j.Number("contrast", c.contrast);
    // ContrastStatusText would give an empty string for this status; the document has null
    // instead.
    if (c.status == ContrastStatus::kNotJudged) {
      j.Null("status");
    } else {
      j.Text("status", ContrastStatusText(c.status));
    }
    j.Close('}');
  }
  j.Close(']');
  // The three margins all derive from s0, so one reason serves for them all.
  const char* why = "the median |contrast| is 0 (s0 = 0): no pseudo standard error";
  j.NumberOrNote("pse", std::isfinite(in.pse), in.pse, why);
  j.NumberOrNote("me", std::isfinite(in.me), in.me, why);
  j.NumberOrNote("sme", std::isfinite(in.sme), in.sme, why);
  j.Number("dof", in.lenth_dof);
  j.Close('}');
}

void WriteIntervals(Json& j, const SessionResults& r, const InferenceResult& in) {
  // The intervals can be missing for two reasons: the session never got to the optimum, or it did
  // and the inference left a note of its own.
  const std::string note =
      !in.has_intervals ? "the session stopped before the optimum" : in.interval_note;
  Interval(j, "confidence_interval_95", in.confidence, note);
  Interval(j, "prediction_interval_95", in.prediction, note);
  // This is the case of finite ends with a remark, such as a width of 0. For NaN ends Interval has
  // already written the note beside the null.
  if (in.has_intervals && !in.interval_note.empty() && std::isfinite(in.confidence.low)) {
    j.Text("interval_note", in.interval_note);
  }
  j.NumberOrNote("n_eff", in.has_intervals, in.n_eff, note);
  // Without the option the member is absent; with the option but no confirmation result it is
  // present and null.
  if (!r.confirm_option) return;
  j.Key("confirmation_interval_95");
  if (!in.has_confirmation) return j.Value("null");
  j.Open('{');
  j.Text("settings_code", Trimmed(r.confirmation.settings_code));
  j.Number("predicted_db", in.confirmation.center);
  Interval(j, "interval", in.confirmation, note);
  j.Number("observed_db", in.observed_db);
  // The flag is false by default, so writing it for a missing interval would claim that the run
  // lies outside.
  if (std::isfinite(in.confirmation.low)) {
    j.Bool("inside", in.confirmation_inside);
  } else {
    j.Null("inside");
    j.Text("inside_note", note);
  }
  j.Close('}');
}

// Three parallel arrays with one entry a run, in run order; an empty note becomes null, meaning
// that the corrected forms are there.
void WriteCorrected(Json& j, const InferenceResult& in) {
  j.Key("corrected_sn_db");
  j.Value(JsonNumbers(in.corrected_sn_db));
  j.Key("corrected_sensitivity_db");
  j.Value(JsonNumbers(in.corrected_sensitivity_db));
  j.Key("corrected_notes");
  j.Open('[');
  for (const std::string& note : in.corrected_notes)
    j.Value(note.empty() ? "null" : JsonString(note));
  j.Close(']');
}

void WriteNoise(Json& j, const SessionResults& r, const InferenceResult& in) {
  if (!in.noise_known) {
    j.Null("noise");
    return j.Text("noise_note", in.noise_note);
  }
  j.Key("noise");
  j.Open('{');
  j.Key("runs");
  j.Open('[');
  for (const NoiseRunResult& run : in.noise_runs) {
    j.Open('{');
    j.Number("s_t", run.s_t);
    j.Number("s_beta", run.s_beta);
    j.Number("s_n_beta", run.s_n_beta);
    j.Number("s_e", run.s_e);
    // The three numbers belong to s_beta, s_n_beta and s_e in that order: 4 conditions and 12
    // readings give [1, 3, 8]. Member is given the array as finished JSON text.
    j.Member("dof", "[1, " + std::to_string(run.conditions - 1) + ", " +
                        std::to_string(run.readings - run.conditions) + "]");
    j.Key("beta_by_condition");
    j.Value(JsonNumbers(run.beta_by_condition));
    j.Close('}');
  }
  j.Close(']');
  j.Key("factors");
  j.Open('[');
  for (std::size_t n = 0; n < in.noise_slopes.size() && n < r.noise.size(); ++n) {
    const NoiseSlopeResult& f = in.noise_slopes[n];
    j.Open('{');
    // The slope results carry no names, so index n must mean the same noise factor in both lists.
    j.Text("name", r.noise[n].name);
    j.Key("mean_beta_by_level");
    j.Value(JsonNumbers(f.mean_beta_by_level));
    j.Close('}');
  }
  j.Close(']');
  // The index -1 stands for no factor and becomes null.
  if (in.moves_slope_most >= 0) {
    j.Text("moves_slope_most", r.noise[static_cast<std::size_t>(in.moves_slope_most)].name);
  } else {
    j.Null("moves_slope_most");
  }
  j.Close('}');
}

void WriteAnovaDouble(Json& j, const InferenceResult& in) {
  j.Key("anova_double");
  j.Open('{');
  j.Key("factors");
  j.Open('[');
  for (const ContrastResult& c : in.contrasts) {
    // The unassigned columns are left out here because their sums of squares make up the error
    // below; with five factors assigned, error_dof is 2.
    if (c.code.empty()) continue;
    j.Open('{');
    j.Text("code", c.code);
    j.Number("sum_of_squares", c.sum_of_squares);
    j.Close('}');
  }
  j.Close(']');
  j.Number("error_sum_of_squares", in.error_sum_of_squares);
  j.Integer("error_dof", in.error_dof_before_pooling);
  j.Close('}');
}

}  // namespace

const char* ContrastStatusText(ContrastStatus status) {
  switch (status) {
    case ContrastStatus::kActive:
      return "active";
    case ContrastStatus::kPossiblyActive:
      return "possibly active";
    case ContrastStatus::kInactive:
      return "inactive";
    case ContrastStatus::kNotJudged:
      // There is no default label, so a compiler that checks enum switches can point out a new
      // status that is not handled here.
      break;
  }
  return "";
}

const char* AdditivityNote(const InferenceResult& in) {
  // The condition must stay the same as that of "additivity_judged" in WriteInference, or the note
  // would contradict the flag.
  return in.error_dof_before_pooling > 0
             ? "the analysis of variance judges additivity on the error of the unassigned columns"
             : "every column holds a factor, so no error degrees of freedom are left before "
               "pooling: the analysis of variance cannot judge additivity; the confirmation run "
               "can";
}

void WriteInference(Json& j, const SessionResults& r) {
  const InferenceResult& in = r.inference;
  j.Key("inference");
  // The key is already written, so a value has to follow even when there is nothing to report.
  if (!in.made) return j.Value("null");
  j.Open('{');
  WriteLenth(j, in);
  WriteIntervals(j, r, in);
  WriteCorrected(j, in);
  WriteNoise(j, r, in);
  j.Bool("additivity_judged", in.error_dof_before_pooling > 0);
  j.Text("note", AdditivityNote(in));
  WriteAnovaDouble(j, in);
  j.Close('}');
}
