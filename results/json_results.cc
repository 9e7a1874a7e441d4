// The session's results as one JSON document.
#include "results/json_results.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/utf8.h"
#include "results/markup.h"
#include "text/analysis_choice.h"
#include "text/number_format.h"

namespace {

// Builds a document with two blanks of indent per level, members of an
// object and items of an array each on a line of their own, except the
// short arrays of numbers and texts, which stand on one line.
class Json {
 public:
  void Open(char bracket) {
    Separate();
    out_ += bracket;
    first_.push_back(true);
  }
  void Close(char bracket) {
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty) NewLine();
    out_ += bracket;
  }
  void Key(std::string_view key) {
    Separate();
    out_ += JsonString(key) + ": ";
    keyed_ = true;
  }
  void Value(const std::string& json) {
    Separate();
    out_ += json;
  }
  void Member(std::string_view key, const std::string& json) {
    Key(key);
    Value(json);
  }
  void Text(std::string_view key, std::string_view text) { Member(key, JsonString(text)); }
  void Number(std::string_view key, float x) { Member(key, JsonNumber(x)); }
  void Integer(std::string_view key, long long n) { Member(key, std::to_string(n)); }
  void Bool(std::string_view key, bool b) { Member(key, b ? "true" : "false"); }
  void Null(std::string_view key) { Member(key, "null"); }
  std::string& text() { return out_; }

 private:
  // The comma and line break before a member or an item; none after a key.
  void Separate() {
    if (keyed_) {
      keyed_ = false;
      return;
    }
    if (first_.empty()) return;
    if (!first_.back()) out_ += ',';
    first_.back() = false;
    NewLine();
  }
  void NewLine() { out_ += "\n" + std::string(2 * first_.size(), ' '); }

  std::string out_;
  std::vector<bool> first_;
  bool keyed_ = false;
};

template <typename T, typename Form>
std::string Inline(const std::vector<T>& items, Form form) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += form(items[i]);
  }
  return out + "]";
}

std::string Numbers(const std::vector<float>& values) { return Inline(values, JsonNumber); }

std::string Texts(const std::vector<std::string>& texts) {
  return Inline(texts, [](const std::string& t) { return JsonString(t); });
}

std::string Integers(const std::vector<int>& values) {
  return Inline(values, [](int n) { return std::to_string(n); });
}

// A number, or null with a note beside it when it is not finite.
void NumberOrNote(Json& j, std::string_view key, float x) {
  j.Number(key, x);
  if (!std::isfinite(x)) j.Text(std::string(key) + "_note", "not a finite number");
}

void WriteProgram(Json& j, const SessionResults& r) {
  j.Key("program");
  j.Open('{');
  j.Text("name", r.program);
  j.Text("version", r.version);
  j.Text("version_tag", r.version_tag);
  j.Close('}');
}

void WriteSession(Json& j, const SessionResults& r) {
  j.Key("session");
  j.Open('{');
  j.Text("date", r.date);
  j.Text("time", HoursAndMinutes(r.hour, r.minute));
  j.Text("report_prefix", r.report_prefix);
  j.Key("report_files");
  std::vector<std::string> names(r.report_name.begin() + 1, r.report_name.end());
  j.Value(Texts(names));
  j.Integer("exit_status", r.status);
  j.Bool("complete", r.stop_stage.empty() && r.status == 0);
  if (r.stop_stage.empty() && r.stop_message.empty()) {
    j.Null("stop");
  } else {
    j.Key("stop");
    j.Open('{');
    j.Text("stage", r.stop_stage);
    j.Integer("exit_status", r.status);
    j.Text("message", r.stop_message);
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < r.stop_lines.size();) {
      std::size_t end = r.stop_lines.find('\n', pos);
      if (end == std::string::npos) end = r.stop_lines.size();
      lines.push_back(r.stop_lines.substr(pos, end - pos));
      pos = end + 1;
    }
    j.Key("lines");
    j.Value(Texts(lines));
    j.Close('}');
  }
  j.Close('}');
  j.Key("analysis");
  j.Open('{');
  j.Integer("choice", static_cast<int>(r.choice));
  j.Text("name", NamesOf(r.choice).quantity);
  j.Text("unit", "dB");
  j.Close('}');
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
    j.Text("code", f.code);
    j.Text("name", f.name);
    j.Integer("column", f.column);
    j.Key("levels");
    j.Value(Texts({f.level[0], f.level[1]}));
    j.Close('}');
  }
  j.Close(']');
  j.Key("signal_factor");
  j.Open('{');
  j.Text("code", r.signal_code);
  j.Text("name", r.signal_name);
  j.Key("levels");
  j.Value(Numbers(r.signal_values));
  j.Close('}');
  j.Integer("repetitions", r.repetitions);
  j.Key("noise_factors");
  j.Open('[');
  for (const NoiseFactorResult& n : r.noise) {
    j.Open('{');
    j.Text("name", n.name);
    j.Integer("column", n.column);
    j.Key("levels");
    j.Value(Texts(n.levels));
    j.Close('}');
  }
  j.Close(']');
  j.Key("noise_layout");
  switch (r.noise_layout) {
    case 4:
      j.Value(JsonString("L4"));
      break;
    case 9:
      j.Value(JsonString("L9"));
      break;
    case 49:
      j.Value(JsonString("full factorial"));
      break;
    default:
      j.Value("null");
  }
  j.Integer("noise_conditions", r.noise_conditions);
  j.Close('}');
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
    j.Value(Integers(std::vector<int>(run.levels.begin(),
                                      run.levels.begin() + static_cast<long>(r.factors.size()))));
    j.Integer("readings", run.readings);
    j.Number("smallest_reading", run.smallest);
    j.Number("largest_reading", run.largest);
    j.Number("beta", run.beta);
    j.Number("error_variance", run.error_variance);
    j.Number("value_db", run.value);
    j.Close('}');
  }
  j.Close(']');
}

void WriteAnova(Json& j, const SessionResults& r) {
  j.Key("anova");
  if (!r.has_anova) {
    j.Value("null");
    j.Null("additivity");
    return;
  }
  j.Open('{');
  j.Key("factors");
  j.Open('[');
  for (const FactorResult& f : r.factors) {
    j.Open('{');
    j.Text("code", f.code);
    j.Number("sum_of_squares", f.sum_of_squares);
    j.Number("dof", f.dof);
    j.Number("mean_square", f.mean_square);
    if (r.has_percent) {
      j.Integer("percent", f.percent);
    } else {
      j.Null("percent");
    }
    if (r.has_pooling && f.f_ratio_shown && f.f_ratio_finite) {
      j.Integer("f_ratio", f.f_ratio);
    } else {
      j.Null("f_ratio");
      if (!r.has_pooling) {
        j.Text("f_ratio_note", "the session stopped before pooling");
      } else if (!f.f_ratio_shown) {
        j.Text("f_ratio_note", "not written: no degrees of freedom for error");
      } else {
        j.Text("f_ratio_note",
               "INF: the error mean square is 0 or the ratio is beyond the 32-bit range");
      }
    }
    j.Bool("pooled", f.pooled);
    j.Close('}');
  }
  j.Close(']');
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
    for (const char* key :
         {"pooled", "error_dof", "pooled_error_sum_of_squares", "error_mean_square"}) {
      j.Null(key);
    }
  }
  j.Close('}');
  j.Key("additivity");
  j.Open('{');
  j.Text("verdict", r.additivity);
  j.Number("error_ratio", r.error_ratio);
  j.Number("error_percent", r.error_percent);
  j.Close('}');
}

void WriteLevelMeans(Json& j, const SessionResults& r) {
  j.Key("level_means");
  if (!r.has_pooling) return j.Value("null");
  j.Open('[');
  for (const FactorResult& f : r.factors) {
    j.Open('{');
    j.Text("code", f.code);
    j.Key("means");
    j.Value(Numbers({f.mean[0], f.mean[1]}));
    j.Key("unpooled_means");
    j.Value(Numbers({f.unpooled_mean[0], f.unpooled_mean[1]}));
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
    j.Text("code", f.code);
    j.Integer("level", f.optimum_level);
    j.Close('}');
  }
  j.Close(']');
  j.Number("predicted_db", r.optimum_value);
  j.Number("prediction_error_db", r.prediction_error);
  j.Key("interval_db");
  j.Value(Numbers({r.prediction_low, r.prediction_high}));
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
    j.Value(Integers(c.nominal));
    j.Key("settings");
    j.Value(Integers(c.settings));
    j.Text("nominal_code", c.nominal_code);
    j.Text("settings_code", c.settings_code);
    j.Text("unit", NamesOf(r.choice).comparison_unit);
    j.Number("nominal_db", c.nominal_db);
    j.Number("settings_db", c.settings_db);
    NumberOrNote(j, "predicted_nominal", c.nominal_value);
    NumberOrNote(j, "predicted_settings", c.settings_value);
    j.Key("range");
    j.Value(Numbers({c.range_low, c.range_high}));
    NumberOrNote(j, "improvement", c.improvement);
    NumberOrNote(j, "improvement_ratio", c.ratio);
    NumberOrNote(j, "mean", c.mean);
    j.Key("verification_readings");
    j.Value(Numbers(c.verification));
    j.Close('}');
  }
  j.Close(']');
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text[0]);
    // C1 controls, U+FFFE and U+FFFF are valid in JSON: only XML refuses them.
    const Utf8Character character = DecodeUtf8(text);
    const std::size_t length = character.length;
    if (!character.accepted) {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(1);
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += text.substr(0, length);
    }
    text.remove_prefix(length);
  }
  return out + "\"";
}

std::string JsonNumber(float x) { return std::isfinite(x) ? ShortestText(x) : "null"; }

std::string JsonResults(const SessionResults& r) {
  Json j;
  j.Open('{');
  j.Text("format", "kestrel-harrier results");
  j.Integer("format_version", 1);
  WriteProgram(j, r);
  WriteSession(j, r);
  WriteExperiment(j, r);
  WriteRuns(j, r);
  WriteAnova(j, r);
  WriteLevelMeans(j, r);
  WriteOptimum(j, r);
  WriteComparisons(j, r);
  j.Close('}');
  return std::move(j.text()) + "\n";
}
