// The HTML report: the session's results as one page.
#include "results/html_report.h"

#include <cstdio>
#include <vector>

#include "results/markup.h"
#include "text/analysis_choice.h"
#include "text/number_format.h"

namespace {

constexpr std::string_view kStyle = R"css(
body { font-family: sans-serif; color: #111; margin: 2em auto; max-width: 60em; padding: 0 1em; }
h1 { font-size: 1.5em; margin-bottom: 0.2em; }
h2 { font-size: 1.2em; border-bottom: 1px solid #999; margin-top: 1.6em; }
p.meta { color: #444; margin-top: 0; }
table { border-collapse: collapse; margin: 0.6em 0; }
th, td { border: 1px solid #999; padding: 0.2em 0.6em; }
th { background: #eee; text-align: left; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
td.readings { font-variant-numeric: tabular-nums; word-spacing: 0.6em; }
table.comparison td { white-space: nowrap; }
tr.pooled td { color: #666; background: #f6f6f6; }
.stop { border: 2px solid #b00; padding: 0.5em 1em; background: #fff4f4; }
figure { margin: 1em 0; }
figure svg { max-width: 100%; height: auto; }
pre { font-size: 0.8em; overflow-x: auto; background: #f8f8f8; padding: 0.5em; }
summary { cursor: pointer; font-weight: bold; margin: 0.3em 0; }
@page { margin: 15mm; }
@media print {
  body { margin: 0; max-width: none; font-size: 10pt; }
  h2 { break-after: avoid; }
  table, figure { break-inside: avoid; }
  pre { font-size: 7pt; white-space: pre-wrap; }
}
)css";

std::string Esc(std::string_view text) { return XmlText(text); }

// A table cell holding a number as the text reports print it.
std::string NumberCell(const std::string& report_text) {
  return "<td class=\"n\">" + Esc(Trimmed(report_text)) + "</td>";
}

std::string TextCell(std::string_view text) { return "<td>" + Esc(text) + "</td>"; }

std::string Plain(float x) { return PlainText(x); }
std::string Plain(std::int16_t n) { return PlainText(n); }

std::string Head(const std::vector<std::string>& names) {
  std::string row = "<tr>";
  for (const std::string& name : names) row += "<th>" + Esc(name) + "</th>";
  return row + "</tr>\n";
}

std::string Quantity(const SessionResults& r) { return NamesOf(r.choice).quantity; }

void WriteStop(std::string* h, const SessionResults& r) {
  if (r.stop_stage.empty() && r.stop_message.empty()) return;
  *h += "<div class=\"stop\" id=\"stop\"><p><strong>The session stopped";
  if (!r.stop_stage.empty()) *h += " in the stage " + Esc(r.stop_stage);
  *h += " (exit status " + std::to_string(r.status) + ").</strong> The results below are those";
  *h += " found up to the stop.</p>\n";
  if (!r.stop_lines.empty()) *h += "<pre>" + Esc(r.stop_lines) + "</pre>\n";
  if (!r.stop_message.empty()) *h += "<p class=\"stop-message\">" + Esc(r.stop_message) + "</p>\n";
  *h += "</div>\n";
}

void WriteExperiment(std::string* h, const SessionResults& r) {
  *h += "<h2>Experiment</h2>\n<table id=\"factors\">\n";
  *h += Head({"Factor", "Name", "Column", "Level 1", "Level 2"});
  for (const FactorResult& f : r.factors) {
    *h += "<tr>" + TextCell(f.code) + TextCell(f.name) + NumberCell(std::to_string(f.column)) +
          TextCell(f.level[0]) + TextCell(f.level[1]) + "</tr>\n";
  }
  *h += "</table>\n<table id=\"signal\">\n";
  std::vector<std::string> head = {"Signal factor", "Name"};
  for (std::size_t j = 1; j <= r.signal_values.size(); ++j) head.push_back("M" + std::to_string(j));
  *h += Head(head) + "<tr>" + TextCell(r.signal_code) + TextCell(r.signal_name);
  for (const float m : r.signal_values) *h += NumberCell(Plain(m));
  *h += "</tr>\n</table>\n";
  *h += "<p>Characteristic: " + Esc(r.characteristic) + "; unit of beta: " + Esc(r.beta_unit) +
        "; " + std::to_string(r.repetitions) + " readings at each signal level in each run.</p>\n";
  if (r.noise.empty()) {
    *h += "<p>No noise factors.</p>\n";
    return;
  }
  *h += "<table id=\"noise\">\n" + Head({"Noise factor", "Column", "Levels"});
  for (const NoiseFactorResult& n : r.noise) {
    std::string levels;
    for (const std::string& level : n.levels) levels += (levels.empty() ? "" : ", ") + level;
    *h += "<tr>" + TextCell(n.name) + NumberCell(std::to_string(n.column)) + TextCell(levels) +
          "</tr>\n";
  }
  *h += "</table>\n<p>Noise layout: ";
  *h += r.noise_layout == 4   ? std::string("L4")
        : r.noise_layout == 9 ? std::string("L9")
                              : std::string("full factorial");
  *h += ", " + std::to_string(r.noise_conditions) + " noise conditions in each run.</p>\n";
}

void WriteRuns(std::string* h, const SessionResults& r) {
  *h += "<h2>Results of the runs</h2>\n<table id=\"runs\">\n";
  std::vector<std::string> head = {"Run"};
  for (const FactorResult& f : r.factors) head.push_back(f.code);
  head.insert(head.end(), {"Beta (" + Trimmed(r.beta_unit) + ")", NamesOf(r.choice).run_heading});
  *h += Head(head);
  int number = 0;
  for (const RunResult& run : r.runs) {
    *h += "<tr>" + NumberCell(std::to_string(++number));
    for (std::size_t k = 0; k < r.factors.size(); ++k) {
      *h += NumberCell(std::to_string(run.levels[k]));
    }
    *h += NumberCell(EightCharValue(run.beta)) + NumberCell(SixCharValue(run.value)) + "</tr>\n";
  }
  *h += "</table>\n";
}

std::string FRatioCell(const SessionResults& r, const FactorResult& f) {
  if (!r.has_pooling || !f.f_ratio_shown) return "<td></td>";
  if (!f.f_ratio_finite) return NumberCell("INF");
  return NumberCell(std::to_string(f.f_ratio));
}

void WriteAnova(std::string* h, const SessionResults& r) {
  *h += "<h2>Analysis of variance</h2>\n<table id=\"anova\">\n";
  *h += Head({"Factor", "Mean at level 1 (dB)", "Mean at level 2 (dB)", "Degrees of freedom",
              "Sum of squares", "Mean square", "Main effect %", "F", "Pooled"});
  for (const FactorResult& f : r.factors) {
    *h += f.pooled ? "<tr class=\"pooled\">" : "<tr>";
    *h += TextCell(f.code + ". " + f.name) + NumberCell(SixCharValue(f.mean[0])) +
          NumberCell(SixCharValue(f.mean[1])) + NumberCell(Plain(f.dof)) +
          NumberCell(SixCharValue(f.sum_of_squares)) + NumberCell(SixCharValue(f.mean_square));
    *h += r.has_percent ? NumberCell(Plain(f.percent)) : "<td></td>";
    *h += FRatioCell(r, f) + TextCell(f.pooled ? "pooled" : "") + "</tr>\n";
  }
  *h += "</table>\n<table id=\"anova-totals\">\n";
  const auto row = [h](const char* name, const std::string& value) {
    *h += "<tr><th>" + std::string(name) + "</th>" + NumberCell(value) + "</tr>\n";
  };
  row("Overall mean OVMEAN (dB)", Plain(r.overall_mean));
  row("Error sum of squares |ERRSQ|",
      Plain(r.error_sum_of_squares < 0 ? -r.error_sum_of_squares : r.error_sum_of_squares));
  row("Total sum of squares TOTSUMSQ", Plain(r.total_sum_of_squares));
  row("Sum of squares of the factors TOTFACTSQ", Plain(r.factor_sum_of_squares));
  if (r.has_pooling && r.error_dof > 0) {
    row("Degrees of freedom for error", Plain(static_cast<std::int16_t>(r.error_dof)));
    row(r.pooled ? "Pooled error sum of squares" : "Unpooled error sum of squares",
        SixCharValue(r.pooled_error_sum));
    row(r.pooled ? "Mean (pooled) square error" : "Mean (unpooled) square error",
        SixCharValue(r.error_mean_square));
  }
  *h += "</table>\n<p id=\"additivity\">Additivity: " + Esc(r.additivity) + " (ANOVA error " +
        Esc(Trimmed(PlainText(r.error_percent))) + " %).</p>\n";
}

void WriteOptimum(std::string* h, const SessionResults& r) {
  *h += "<h2>Optimum</h2>\n<table id=\"optimum\">\n";
  std::vector<std::string> head;
  for (const FactorResult& f : r.factors) head.push_back(f.code);
  *h += Head(head) + "<tr>";
  for (const FactorResult& f : r.factors) *h += NumberCell(std::to_string(f.optimum_level));
  *h += "</tr>\n</table>\n<p>Level 0: a pooled factor, held at the overall mean.</p>\n";
  *h += "<table id=\"prediction\">\n";
  *h += "<tr><th>Predicted " + Esc(Quantity(r)) + " at the optimum (dB)</th>" +
        NumberCell(Plain(r.optimum_value)) + "</tr>\n";
  *h += "<tr><th>Standard deviation of prediction error (dB)</th>" +
        NumberCell(SixCharValue(r.prediction_error)) + "</tr>\n";
  *h += "<tr><th>Prediction interval (dB)</th><td class=\"n\">" +
        Esc(Trimmed(EightCharValue(r.prediction_low))) + " to " +
        Esc(Trimmed(EightCharValue(r.prediction_high))) + "</td></tr>\n</table>\n";
}

void WriteComparisons(std::string* h, const SessionResults& r) {
  if (r.comparisons.empty()) return;
  *h += "<h2>Settings compared with the nominal settings</h2>\n";
  const std::string unit = NamesOf(r.choice).compared_unit;
  int number = 0;
  for (const ComparisonResult& c : r.comparisons) {
    *h += "<table id=\"comparison-" + std::to_string(++number) + "\" class=\"comparison\">\n";
    const auto row = [h](const std::string& name, const std::string& cells) {
      *h += "<tr><th>" + Esc(name) + "</th>" + cells + "</tr>\n";
    };
    row("Nominal", TextCell(Trimmed(c.nominal_code)));
    row(c.optimum ? "Optimum" : "New settings", TextCell(Trimmed(c.settings_code)));
    const std::string quantity = NamesOf(r.choice).compared;
    row(quantity + " for nominal" + unit, NumberCell(EightCharValue(c.nominal_value)));
    row(quantity + " for these settings" + unit, NumberCell(EightCharValue(c.settings_value)));
    row("Range" + unit, "<td class=\"n\">" + Esc(Trimmed(EightCharValue(c.range_low))) + " to " +
                            Esc(Trimmed(EightCharValue(c.range_high))) + "</td>");
    row("Improvement" + unit, NumberCell(EightCharValue(c.improvement)));
    row("Improvement as a ratio", NumberCell(EightCharValue(c.ratio)));
    row(NamesOf(r.choice).mean_heading, NumberCell(EightCharValue(c.mean)));
    std::string readings;
    for (const float v : c.verification) {
      if (!readings.empty()) readings += ' ';
      readings += Trimmed(EightCharValue(v));
    }
    row("Verification readings", "<td class=\"readings\">" + Esc(readings) + "</td>");
    *h += "</table>\n";
  }
}

void WritePicture(std::string* h, std::string_view picture) {
  if (picture.empty()) return;
  // The document's own declaration cannot stand inside the page.
  if (picture.substr(0, 5) == "<?xml") picture.remove_prefix(picture.find('\n') + 1);
  *h += "<h2>Main effects</h2>\n<figure>\n";
  h->append(picture);
  *h += "</figure>\n";
}

void WriteReports(std::string* h, const SessionResults& r) {
  *h += "<h2>The report files</h2>\n";
  for (std::size_t n = 1; n < r.report_text.size(); ++n) {
    std::string text = r.report_text[n];
    // CR LF as LF: the page shows the lines, not their ends.
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      lines += text[i];
    }
    *h += "<details id=\"report-" + std::to_string(n) + "\"><summary>" + Esc(r.report_name[n]) +
          "</summary>\n<pre>" + Esc(lines) + "</pre></details>\n";
  }
}

}  // namespace

std::string HtmlReport(const SessionResults& r, std::string_view picture) {
  std::string h =
      "<!DOCTYPE html>\n<html lang=\"en\" xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n";
  h += "<meta charset=\"utf-8\"/>\n";
  h += "<title>" + Esc(r.title.empty() ? r.report_prefix : r.title) + "</title>\n";
  h += "<style>";
  h += kStyle;
  h += "</style>\n</head>\n<body>\n";
  h += "<h1>" + Esc(r.title) + "</h1>\n";
  const std::string time = HoursAndMinutes(r.hour, r.minute);
  h += "<p class=\"meta\">" + Esc(r.program) + " " + Esc(r.version) + " (" + Esc(r.version_tag) +
       "), " + Esc(r.date) + " " + time + ", report files " + Esc(r.report_prefix) +
       "; analysis: " + Esc(Quantity(r)) + ".</p>\n";
  WriteStop(&h, r);
  if (r.has_experiment) WriteExperiment(&h, r);
  if (r.has_runs) WriteRuns(&h, r);
  if (r.has_anova) WriteAnova(&h, r);
  if (r.has_optimum) WriteOptimum(&h, r);
  WriteComparisons(&h, r);
  WritePicture(&h, picture);
  WriteReports(&h, r);
  h += "</body>\n</html>\n";
  return h;
}
