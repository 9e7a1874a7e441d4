// The session's results as one JSON document.
#include "results/json_results.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/utf8.h"
#include "results/inference_json.h"
#include "results/json_writer.h"
#include "results/two_step_json.h"
#include "text/analysis_choice.h"
#include "text/noise_layout_choice.h"
#include "text/number_format.h"
#include "text/stop_state.h"

namespace {

// Writes the session's results as one JSON document, section by section, through a single Json
// writer. WriteJsonResults opens the outer object and passes the writer to one function for each
// section, so the order of those calls is the order of the members. The writer carries the state
// they share: a function that opens a bracket must close it, and a key must be followed by its
// value before anything else. Flags in the results tell how far the session got, and a section it
// did not reach is usually null, which keeps the document's shape steady for its readers.
template <typename T, typename Form>
std::string Inline(const std::vector<T>& items, Form form) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += form(items[i]);
  }
  out += "]";
  return out;
}

std::string Texts(const std::vector<std::string>& texts) {
  return Inline(texts, [](const std::string& t) { return JsonString(t); });
}

// A printed value: null with a note beside it when it is not finite.
void PrintedOrNote(Json& j, std::string_view key, float x) {
  j.NumberOrNote(key, std::isfinite(x), x, "not a finite number");
}

// Splits at line feeds without making an empty last line: "a\nb\n" gives "a" and "b", "a\n\nb"
// keeps the empty line in the middle, and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    // A last line without a line feed runs to the end of the text; pos then passes the size and
    // the loop ends.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

void WriteProgram(Json& j, const SessionResults& r) {
  j.Key("program");
  j.Open('{');
  j.Text("name", r.program);
  j.Text("version", r.version);
  j.Text("version_tag", r.version_tag);
  j.Close('}');
}

void WriteStop(Json& j, const SessionResults& r) {
  // A stage or a message alone is enough to count as a stop; null needs both to be empty.
  if (r.stop_stage.empty() && r.stop_message.empty()) return j.Null("stop");
  j.Key("stop");
  j.Open('{');
  j.Text("stage", r.stop_stage);
  j.Integer("exit_status", r.status);
  j.Text("message", r.stop_message);
  j.Key("lines");
  j.Value(Texts(Lines(r.stop_lines)));
  j.Close('}');
}

void WriteSession(Json& j, const SessionResults& r) {
  j.Key("session");
  j.Open('{');
  j.Text("date", r.date);
  j.Text("time", HoursAndMinutes(r.hour, r.minute));
  char started[40];
  // The remainders hold the year to four digits and the other fields to two, so the text, such as
  // 2001-02-03T04:05:06, fits the buffer whatever the fields contain. It carries no time zone.
  std::snprintf(started, sizeof started, "%04d-%02d-%02dT%02d:%02d:%02d", r.year % 10000,
                r.month % 100, r.day % 100, r.hour % 100, r.minute % 100, r.second % 100);
  j.Text("started", started);
  j.Text("report_prefix", r.report_prefix);
  j.Key("report_files");
  // Report files are numbered from 1, so element 0 of the array is no file and is skipped.
  j.Value(Texts(std::vector<std::string>(r.report_name.begin() + 1, r.report_name.end())));
  j.Integer("exit_status", r.status);
  // Both conditions are needed: a session with no stop stage but another exit status does not
  // count as complete.
  j.Bool("complete", r.stop_stage.empty() && r.status == kExitNormal);
  WriteStop(j, r);
  j.Close('}');
}

void WriteWarnings(Json& j, const SessionResults& r) {
  j.Key("warnings");
  // This section has no null form: a session without warnings gives an empty array.
  j.Open('[');
  for (const WarningResult& w : r.warnings) {
    j.Open('{');
    j.Text("stage", w.stage);
    j.Key("lines");
    j.Value(Texts(w.lines));
    j.Close('}');
  }
  j.Close(']');
}

void WriteAnalysis(Json& j, const SessionResults& r) {
  j.Key("analysis");
  j.Open('{');
  j.Integer("choice", static_cast<int>(r.choice));
  j.Text("name", NamesOf(r.choice).quantity);
  j.Text("unit", "dB");
  j.Close('}');
}

void WriteSignalFactor(Json& j, const SessionResults& r) {
  j.Key("signal_factor");
  j.Open('{');
  j.Text("code", r.signal_code);
  j.Text("name", r.signal_name);
  j.Texts("labels", r.signal_labels);
  // Member takes finished JSON text, so the word null can stand in for the array of signal values.
  j.Member("levels", r.has_signal_levels ? JsonNumbers(r.signal_values) : "null");
  j.Close('}');
  // The object is closed by now, so "repetitions" becomes a neighbour of "signal_factor" inside
  // the experiment and not a part of it. It is known under the same condition as the signal
  // values.
  if (r.has_signal_levels) {
    j.Integer("repetitions", r.repetitions);
  } else {
    j.Null("repetitions");
  }
}

void WriteExperiment(Json& j, const SessionResults& r) {
  j.Key("experiment");
  if (!r.has_experiment) return j.Value("null");
  j.Open('{');
  j.Text("title", r.title);
  j.Text("characteristic", r.characteristic);
  j.Text("beta_unit", r.beta_unit);
  j.Key("control_factors");
  j.Open('[');
  for (const FactorResult& f : r.factors) {
    j.Open('{');
    // The code is written without the blanks around it, as in the other sections, so that readers
    // can join the sections on it.
    j.Text("code", Trimmed(f.code));
    j.Text("name", f.name);
    j.Integer("column", f.column);
    j.Texts("levels", f.level);
    j.Close('}');
  }
  j.Close(']');
  WriteSignalFactor(j, r);
  j.Key("noise_factors");
  j.Open('[');
  for (const NoiseFactorResult& n : r.noise) {
    j.Open('{');
    j.Text("name", n.name);
    j.Integer("column", n.column);
    j.Texts("levels", n.levels);
    j.Close('}');
  }
  j.Close(']');
  // A layout without a name comes back as a null pointer and is written as null.
  if (const char* layout = NoiseLayoutName(r.noise_layout)) {
    j.Text("noise_layout", layout);
  } else {
    j.Null("noise_layout");
  }
  j.Integer("noise_conditions", r.noise_conditions);
  j.Close('}');
}

// The readings of |run|, one array of R a signal level, and the noise
// condition each reading of a level was taken under.
void WriteReadings(Json& j, const SessionResults& r, const RunResult& run) {
  // At least 1, because this is also the step of the loop below, which would never advance with 0.
  const auto per_level = static_cast<std::size_t>(std::max(r.repetitions, 1));
  j.Key("readings");
  j.Open('[');
  // Six values with two repetitions are cut at 0, 2 and 4 into three arrays. The slice is not
  // clipped at the end, so the values must fill whole signal levels.
  for (std::size_t at = 0; at < run.values.size(); at += per_level) {
    const auto first = run.values.begin() + static_cast<long>(at);
    j.Value(JsonNumbers(std::vector<float>(first, first + static_cast<long>(per_level))));
  }
  j.Close(']');
  // Without noise factors both condition members are left out rather than written as null.
  if (r.noise.empty()) return;
  j.Key("noise_conditions");
  j.Open('[');
  for (const std::vector<int>& levels : run.noise_conditions) j.Value(JsonIntegers(levels));
  j.Close(']');
  // The experimenter's log has reading r of a level taken under condition
  // r when there is one reading for each condition.
  if (run.noise_conditions.size() == per_level) {
    // With four readings a level and four conditions this gives [1, 2, 3, 4], the condition number
    // for each place in a level's array.
    std::vector<int> conditions;
    for (std::size_t c = 1; c <= per_level; ++c) conditions.push_back(static_cast<int>(c));
    j.Member("reading_noise_conditions", JsonIntegers(conditions));
  } else {
    // When the counts differ, the pairing cannot be told from the position, so the document says
    // so instead of guessing.
    j.Null("reading_noise_conditions");
    j.Text("reading_noise_conditions_note",
           "the readings at a signal level are not one for each noise condition");
  }
}

void WriteRuns(Json& j, const SessionResults& r) {
  j.Key("runs");
  if (!r.has_runs) return j.Value("null");
  j.Open('[');
  int number = 0;
  for (const RunResult& run : r.runs) {
    j.Open('{');
    j.Integer("run", ++number);
    j.Key("levels");
    // The levels may hold more entries than there are factors; the first ones, one for each factor
    // in the order of "control_factors", are written.
    j.Value(JsonIntegers(std::vector<int>(
        run.levels.begin(), run.levels.begin() + static_cast<long>(r.factors.size()))));
    j.Integer("readings_count", run.readings);
    j.Number("smallest_reading", run.smallest);
    j.Number("largest_reading", run.largest);
    j.Number("beta", run.beta);
    j.Number("error_variance", run.error_variance);
    j.Number("value_db", run.value);
    WriteReadings(j, r, run);
    j.Close('}');
  }
  j.Close(']');
}

// The readings the outlier test flags, the largest |t| first.
void WriteOutlyingReadings(Json& j, const SessionResults& r) {
  j.Key("outlying_readings");
  // Null says that the session ended before there were runs to test; an empty array says that the
  // test flagged nothing.
  if (!r.has_runs) return j.Value("null");
  j.Open('[');
  for (const OutlyingReadingResult& o : r.outlying_readings) {
    j.Open('{');
    // Run 0 stands for the confirmation run, so a reader of "run" has to accept a string as well
    // as a number.
    if (o.run == 0) {
      j.Text("run", "confirmation");
    } else {
      j.Integer("run", o.run);
    }
    j.Integer("signal_level", o.signal_level);
    j.Integer("reading", o.reading);
    j.Number("value", o.value);
    j.Number("residual", o.residual);
    // JSON has no infinity, so an infinite value is given as a note that keeps its sign.
    j.NumberOrNote("studentized", std::isfinite(o.studentized), o.studentized,
                   o.studentized > 0
                       ? "+infinity: the run's other readings lie exactly on its line"
                       : "-infinity: the run's other readings lie exactly on its line");
    j.Close('}');
  }
  j.Close(']');
}

void WriteFRatio(Json& j, const SessionResults& r, const FactorResult& f) {
  // The first reason that applies is chosen, in the order of the session: no pooling yet, then no
  // degrees of freedom for error, then a ratio that is not finite.
  const char* why = !r.has_pooling     ? "the session stopped before pooling"
                    : !f.f_ratio_shown ? "not written: no degrees of freedom for error"
                                       : "INF: the error mean square is 0 or the ratio is "
                                         "beyond the 32-bit range";
  // All three must hold, as the ratio means nothing before pooling and may then be either not
  // shown or infinite.
  const bool known = r.has_pooling && f.f_ratio_shown && f.f_ratio_finite;
  j.NumberOrNote("f_ratio", known, f.f_ratio_exact, why);
  if (known) {
    j.Integer("f_ratio_printed", f.f_ratio);
  } else {
    j.Null("f_ratio_printed");
  }
  // A p-value can be missing even when the ratio is known and then has a reason of its own;
  // otherwise it is missing for the ratio's reason.
  j.NumberOrNote("p_value", known && std::isfinite(f.p_value), f.p_value,
                 known ? "no p-value for these degrees of freedom" : why);
}

void WriteAnovaFactors(Json& j, const SessionResults& r) {
  j.Key("factors");
  j.Open('[');
  for (const FactorResult& f : r.factors) {
    j.Open('{');
    j.Text("code", Trimmed(f.code));
    j.Number("sum_of_squares", f.sum_of_squares);
    j.Number("dof", f.dof);
    j.Number("mean_square", f.mean_square);
    // The exact share and the printed whole number are separate members, since the printed one has
    // lost its decimals. Before the percent stage both are null.
    j.NumberOrNote("percent", r.has_percent && std::isfinite(f.percent_exact), f.percent_exact,
                   "the session stopped before the percent contributions");
    if (r.has_percent) {
      j.Integer("percent_printed", f.percent);
    } else {
      j.Null("percent_printed");
    }
    WriteFRatio(j, r, f);
    j.Bool("pooled", f.pooled);
    j.Close('}');
  }
  j.Close(']');
}

void WriteAnova(Json& j, const SessionResults& r) {
  j.Key("anova");
  if (!r.has_anova) {
    j.Value("null");
    // This function also owns "additivity", so the early return must write that member as well or
    // it would vanish from the document.
    j.Null("additivity");
    return;
  }
  j.Open('{');
  WriteAnovaFactors(j, r);
  j.Number("overall_mean", r.overall_mean);
  j.Number("total_sum_of_squares", r.total_sum_of_squares);
  j.Number("factor_sum_of_squares", r.factor_sum_of_squares);
  j.Number("error_sum_of_squares", r.error_sum_of_squares);
  if (r.has_pooling) {
    j.Bool("pooled", r.pooled);
    j.Integer("error_dof", r.error_dof);
    j.Number("pooled_error_sum_of_squares", r.pooled_error_sum);
    j.Number("error_mean_square", r.error_mean_square);
  } else {
    // These names must match the members of the other branch, so that the object has the same keys
    // before and after pooling.
    for (const char* key :
         {"pooled", "error_dof", "pooled_error_sum_of_squares", "error_mean_square"}) {
      j.Null(key);
    }
  }
  j.Close('}');
  // The verdict is a member of the document itself, written once the "anova" object is closed.
  j.Key("additivity");
  j.Open('{');
  j.Text("verdict", r.additivity);
  j.Number("error_ratio", r.error_ratio);
  j.Number("error_percent", r.error_percent);
  j.Close('}');
}

void WriteLevelMeans(Json& j, const SessionResults& r) {
  j.Key("level_means");
  // The "means" are kept apart from the "unpooled_means", so the section waits until pooling has
  // been done.
  if (!r.has_pooling) return j.Value("null");
  j.Open('[');
  for (const FactorResult& f : r.factors) {
    j.Open('{');
    j.Text("code", Trimmed(f.code));
    j.Key("means");
    j.Value(JsonNumbers({f.mean[0], f.mean[1]}));
    j.Key("unpooled_means");
    j.Value(JsonNumbers({f.unpooled_mean[0], f.unpooled_mean[1]}));
    j.Number("standard_error", f.standard_error);
    j.Close('}');
  }
  j.Close(']');
}

void WriteOptimum(Json& j, const SessionResults& r) {
  j.Key("optimum");
  if (!r.has_optimum) return j.Value("null");
  j.Open('{');
  j.Key("levels");
  j.Open('[');
  for (const FactorResult& f : r.factors) {
    j.Open('{');
    j.Text("code", Trimmed(f.code));
    j.Integer("level", f.optimum_level);
    j.Close('}');
  }
  j.Close(']');
  j.Number("predicted_db", r.optimum_value);
  j.Number("prediction_error_db", r.prediction_error);
  j.Key("interval_db");
  // These are the ends of the session's own range, one standard deviation of the prediction error
  // to each side; the 95 % intervals are in the "inference" object.
  j.Value(JsonNumbers({r.prediction_low, r.prediction_high}));
  j.Number("neff", r.neff);
  j.Close('}');
}

void WriteComparisons(Json& j, const SessionResults& r) {
  j.Key("comparisons");
  j.Open('[');
  for (const ComparisonResult& c : r.comparisons) {
    j.Open('{');
    j.Bool("optimum", c.optimum);
    j.Key("nominal");
    j.Value(JsonIntegers(c.nominal));
    j.Key("settings");
    j.Value(JsonIntegers(c.settings));
    j.Text("nominal_code", Trimmed(c.nominal_code));
    j.Text("settings_code", Trimmed(c.settings_code));
    // The unit applies to the predicted values, which depend on the chosen analysis; the members
    // ending in _db are in dB throughout.
    j.Text("unit", NamesOf(r.choice).comparison_unit);
    j.Number("nominal_db", c.nominal_db);
    j.Number("settings_db", c.settings_db);
    // These figures may be something other than a finite number, which JSON cannot hold, so they
    // go through PrintedOrNote rather than Number.
    PrintedOrNote(j, "predicted_nominal", c.nominal_value);
    PrintedOrNote(j, "predicted_settings", c.settings_value);
    j.Key("range");
    j.Value(JsonNumbers({c.range_low, c.range_high}));
    PrintedOrNote(j, "improvement", c.improvement);
    PrintedOrNote(j, "improvement_ratio", c.ratio);
    PrintedOrNote(j, "mean", c.mean);
    j.Key("random_verification_readings");
    j.Value(JsonNumbers(c.verification));
    j.Close('}');
  }
  j.Close(']');
}

// The confirmation run, null when the session ended before its check; no
// member at all without the option.
void WriteConfirmation(Json& j, const SessionResults& r) {
  if (!r.confirm_option) return;
  j.Key("confirmation");
  if (!r.has_confirmation) return j.Value("null");
  const ConfirmationResult& c = r.confirmation;
  j.Open('{');
  j.Text("file", c.file);
  j.Key("settings");
  j.Value(JsonIntegers(c.settings));
  j.Text("settings_code", Trimmed(c.settings_code));
  j.Integer("readings_per_level", c.repetitions);
  j.Key("readings");
  j.Open('[');
  const std::size_t per_level = static_cast<std::size_t>(std::max(c.repetitions, 1));
  // Grouped by signal level as in WriteReadings, but with the last group cut at the end of the
  // data: five readings at two a level give groups of 2, 2 and 1.
  for (std::size_t at = 0; at < c.readings.size(); at += per_level) {
    j.Value(JsonNumbers(std::vector<float>(
        c.readings.begin() + static_cast<std::ptrdiff_t>(at),
        c.readings.begin() +
            static_cast<std::ptrdiff_t>(std::min(at + per_level, c.readings.size())))));
  }
  j.Close(']');
  j.Number("beta", c.beta);
  j.Number("error_variance", c.error_variance);
  j.Number("observed_db", c.observed_db);
  j.Number("predicted_db", c.predicted_db);
  // The unit describes "observed", "predicted" and "range" below; the two members before it are in
  // dB.
  j.Text("unit", NamesOf(r.choice).comparison_unit);
  j.Number("observed", c.observed);
  j.Number("predicted", c.predicted);
  j.Key("range");
  j.Value(JsonNumbers({c.range_low, c.range_high}));
  j.Bool("inside", c.inside);
  j.Number("distance_db", c.distance_db);
  j.Close('}');
}

}  // namespace

// Streams the document into the sink and ends it with a line feed. The results are only read, so
// the same session can be written again.
void WriteJsonResults(const SessionResults& r, TextSink& out) {
  Json j(out);
  j.Open('{');
  j.Text("format", "kestrel-harrier results");
  j.Integer("format_version", 2);
  // One writer a section, in the document's order.
  WriteProgram(j, r);
  WriteSession(j, r);
  WriteWarnings(j, r);
  WriteAnalysis(j, r);
  WriteExperiment(j, r);
  WriteRuns(j, r);
  WriteOutlyingReadings(j, r);
  WriteAnova(j, r);
  WriteLevelMeans(j, r);
  WriteOptimum(j, r);
  WriteTwoStep(j, r);
  WriteComparisons(j, r);
  WriteConfirmation(j, r);
  // This member depends on its own flag, inference.made, and not on the has_ flags of the sections
  // above.
  WriteInference(j, r);
  j.Close('}');
  out.Write("\n");
}

std::string JsonResults(const SessionResults& r) {
  StringTextSink out;
  WriteJsonResults(r, out);
  // A member of a local object is copied on return unless it is moved, so the move spares a copy
  // of the whole document.
  return std::move(out.text);
}
