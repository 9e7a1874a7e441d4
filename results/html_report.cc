// The HTML report: the session's results as one page.
#include "results/html_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "results/inference_html.h"
#include "results/two_step_html.h"
#include "text/analysis_choice.h"
#include "text/line.h"
#include "text/noise_layout_choice.h"

namespace {

// The print style: A4 and Letter alike (the margins leave at least 186 mm
// of a portrait line, 259 mm of a landscape one), body text at 10 pt, the
// reports each from a new page, whole lines in a monospace font of at most
// 7 pt, on a landscape page when a line is too long for a portrait one.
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
.warnings { border: 3px solid #c60; padding: 0.5em 1em; background: #fff3e0; margin: 1em 0; }
.warnings pre { white-space: pre-wrap; font-weight: bold; font-size: 1em; }
code { white-space: nowrap; }
figure { margin: 1em 0; }
figure svg { max-width: 100%; height: auto; }
pre { font-size: 0.8em; overflow-x: auto; background: #f8f8f8; padding: 0.5em; }
summary { cursor: pointer; font-weight: bold; margin: 0.3em 0; }
@page { margin: 12mm; }
@page wide { size: landscape; margin: 10mm; }
@media print {
  body { margin: 0; max-width: none; font-size: 10pt; padding: 0; }
  h2 { break-after: avoid; }
  table, figure { break-inside: avoid; }
  pre { font-size: 9pt; white-space: pre-wrap; overflow: visible; }
  figure svg { width: 100%; }
  section.report { break-before: page; }
  section.report.wide { page: wide; }
  details::details-content { content-visibility: visible; display: block; }
  summary { list-style: none; }
  pre.report { font-size: var(--print-size, 7pt); white-space: pre; background: none; padding: 0; }
}
)css";

// Characters of a report line that a portrait line holds at 7 pt, and the
// points of a landscape line, for a monospace font of 0.61 em a character.
constexpr int kPortraitColumns = 120;
// The style's landscape page leaves at least 259 mm, about 734 points, so 730 keeps a small
// reserve. At 7 pt a character takes 0.61 * 7 = 4.27 points: 170 characters still fit, and from
// 171 on WriteReport has to go below 7 pt. The portrait limit follows the same sum: 120 * 4.27 is
// about 512 points of the 527 in 186 mm.
constexpr double kLandscapePoints = 730;
constexpr double kMonospaceAdvance = 0.61;

// The string form of the escaping, for short texts. The cell helpers, Head and most of the row
// lambdas below escape what they are given, so callers hand them plain text; text escaped
// beforehand would show its escapes on the page.
std::string Esc(std::string_view text) { return XmlText(text); }

// The class "n" is what the style right-aligns with digits of equal width. An empty text gives an
// empty cell, which still holds its column.
std::string NumberCell(const std::string& text) { return "<td class=\"n\">" + Esc(text) + "</td>"; }

std::string TextCell(std::string_view text) { return "<td>" + Esc(text) + "</td>"; }

// The texts of the input files go out in pieces, neither copied nor escaped
// into strings of their own: any of them may be long.
void WriteTextCell(TextSink& out, std::string_view text) {
  out.Write("<td>");
  WriteXmlText(text, out);
  out.Write("</td>");
}

// "Beta (UNIT)", the unit of beta without its blanks.
void WriteBetaName(TextSink& out, const SessionResults& r) {
  out.Write("Beta (");
  WriteXmlText(TrimmedView(r.beta_unit), out);
  out.Write(")");
}

// The three forms take a float, so a double argument is narrowed before ShownNumber sees it. Which
// form a value gets matters: the note at the top of the page promises the digits as the report
// files cut them.
std::string Plain(float x) { return ShownNumber(x, ShownForm::kPlain); }
std::string Six(float x) { return ShownNumber(x, ShownForm::kSixChar); }
std::string Eight(float x) { return ShownNumber(x, ShownForm::kEightChar); }

// One complete heading row; the caller opens the table and must write as many cells in the rows
// below as there are names here.
std::string Head(const std::vector<std::string>& names) {
  std::string row = "<tr>";
  for (const std::string& name : names) row += "<th>" + Esc(name) + "</th>";
  return row + "</tr>\n";
}

std::string Quantity(const SessionResults& r) { return NamesOf(r.choice).quantity; }

// A p-value with three significant digits ("0.0123", "2.5e-05").
std::string PValueText(double p) {
  char text[32];
  std::snprintf(text, sizeof text, p >= 0.001 ? "%.3f" : "%.2e", p);
  return text;
}

// Without warnings nothing is written, not even an empty box.
void WriteWarnings(TextSink& out, const SessionResults& r) {
  if (r.warnings.empty()) return;
  out.Write("<div class=\"warnings\" id=\"warnings\" role=\"alert\"><p><strong>");
  out.Write(r.warnings.size() == 1 ? "The session gave a warning about its data"
                                   : "The session gave warnings about its data");
  out.Write("</strong>; the results below may be wrong because of it.</p>\n");
  for (const WarningResult& w : r.warnings) {
    std::string lines;
    // The lines stand in a pre element, so the newline added to each is what separates them on the
    // page; the blanks at their ends are dropped.
    for (const std::string& line : w.lines) lines += Trimmed(line) + "\n";
    out.Write("<p>In the stage " + Esc(w.stage) + ":</p>\n<pre class=\"warning\">" + Esc(lines) +
              "</pre>\n");
  }
  out.Write("</div>\n");
}

void WriteStop(TextSink& out, const SessionResults& r) {
  // Either a stage or a message marks a stop; the exit status alone does not bring up the box.
  // Each part below is then added only when it has text, so a stop without a stage still reads as
  // a whole sentence.
  if (r.stop_stage.empty() && r.stop_message.empty()) return;
  std::string h = "<div class=\"stop\" id=\"stop\"><p><strong>The session stopped";
  if (!r.stop_stage.empty()) h += " in the stage " + Esc(r.stop_stage);
  h += " (exit status " + std::to_string(r.status) + ").</strong> The results below are those";
  h += " found up to the stop.</p>\n";
  if (!r.stop_lines.empty()) h += "<pre>" + Esc(r.stop_lines) + "</pre>\n";
  if (!r.stop_message.empty()) h += "<p class=\"stop-message\">" + Esc(r.stop_message) + "</p>\n";
  out.Write(h + "</div>\n");
}

void WriteNoise(TextSink& out, const SessionResults& r) {
  // Write returns nothing, so its call can stand in the return of a void function. Without noise
  // factors the layout sentence is left out along with the table.
  if (r.noise.empty()) return out.Write("<p>No noise factors.</p>\n");
  out.Write("<table id=\"noise\">\n" + Head({"Noise factor", "Column", "Levels"}));
  for (const NoiseFactorResult& n : r.noise) {
    out.Write("<tr>");
    WriteTextCell(out, n.name);
    out.Write(NumberCell(std::to_string(n.column)) + "<td>");
    // A comma before each name once a name that is not empty has come.
    bool named = false;
    for (const std::string& level : n.levels) {
      if (named) out.Write(", ");
      WriteXmlText(level, out);
      // Set after the level is written, so that empty names at the start bring no comma: "",
      // "low", "high" come out as "low, high".
      named = named || !level.empty();
    }
    out.Write("</td></tr>\n");
  }
  std::string h = "</table>\n<p>Noise layout: ";
  const char* layout = NoiseLayoutName(r.noise_layout);
  // NoiseLayoutName can give a null pointer, which must not be added to a string; the name of the
  // full factorial layout stands in for it.
  h += layout ? layout : NoiseLayoutName(NoiseLayout::kFullFactorial);
  out.Write(h + ", " + std::to_string(r.noise_conditions) + " noise conditions in each run.</p>\n");
}

// The factors, the signal factor with its values, the characteristic and the noise factors. Names
// and labels go straight to the sink, so whatever is gathered in a string has to be written before
// them to keep the order of the page.
void WriteExperiment(TextSink& out, const SessionResults& r) {
  out.Write("<h2>Experiment</h2>\n<table id=\"factors\">\n");
  out.Write(Head({"Factor", "Name", "Column", "Level 1", "Level 2"}));
  for (const FactorResult& f : r.factors) {
    out.Write("<tr>" + TextCell(f.code));
    WriteTextCell(out, f.name);
    out.Write(NumberCell(std::to_string(f.column)));
    WriteTextCell(out, f.level[0]);
    WriteTextCell(out, f.level[1]);
    out.Write("</tr>\n");
  }
  out.Write("</table>\n<table id=\"signal\">\n");
  std::vector<std::string> head = {"Signal factor", "Name"};
  // One column for each signal value after the two fixed ones, numbered from 1: three values give
  // M1, M2 and M3. The rows of values and of labels run over the same vector, so the columns
  // agree.
  for (std::size_t j = 1; j <= r.signal_values.size(); ++j) head.push_back("M" + std::to_string(j));
  out.Write(Head(head) + "<tr>" + TextCell(r.signal_code));
  WriteTextCell(out, r.signal_name);
  std::string h;
  for (const float m : r.signal_values) h += NumberCell(Plain(m));
  out.Write(h + "</tr>\n");
  if (r.has_signal_levels && !r.signal_labels.empty()) {
    out.Write("<tr><td></td><td>Labels</td>");
    // Counted by the values, not the labels: a label that is missing leaves an empty cell, and
    // labels beyond the last value are not shown.
    for (std::size_t j = 0; j < r.signal_values.size(); ++j) {
      WriteTextCell(out, j < r.signal_labels.size() ? r.signal_labels[j] : "");
    }
    out.Write("</tr>\n");
  }
  out.Write("</table>\n<p>Characteristic: ");
  WriteXmlText(r.characteristic, out);
  out.Write("; unit of beta: ");
  WriteXmlText(r.beta_unit, out);
  // The signal cells gathered in h are already written; without clearing it they would appear
  // again in this sentence.
  h.clear();
  if (r.has_signal_levels) {
    h += "; " + std::to_string(r.repetitions) + " readings at each signal level in each run";
  }
  out.Write(h + ".</p>\n");
  WriteNoise(out, r);
}

void WriteRuns(TextSink& out, const SessionResults& r) {
  std::string h = "<h2>Results of the runs</h2>\n<table id=\"runs\">\n<tr><th>Run</th>";
  for (const FactorResult& f : r.factors) h += "<th>" + Esc(f.code) + "</th>";
  // What is gathered so far must go out here, because WriteBetaName writes to the sink itself and
  // its text belongs inside this heading cell.
  out.Write(h + "<th>");
  WriteBetaName(out, r);
  h = "</th><th>" + Esc(NamesOf(r.choice).run_heading) + "</th></tr>\n";
  int number = 0;
  for (const RunResult& run : r.runs) {
    h += "<tr>" + NumberCell(std::to_string(++number));
    // The loop runs over the factors, to match the heading row, so each run must hold a level for
    // every factor, in the order of r.factors.
    for (std::size_t k = 0; k < r.factors.size(); ++k) {
      h += NumberCell(std::to_string(run.levels[k]));
    }
    h += NumberCell(Eight(run.beta)) + NumberCell(Six(run.value)) + "</tr>\n";
  }
  out.Write(h + "</table>\n");
}

// The F and p cells of one row. Every path returns exactly two cells, since WriteAnova puts the
// "Pooled" cell right after them: both empty when there is no pooling or the ratio is not to be
// shown, INF with an empty p when the ratio is not finite.
std::string FRatioCells(const SessionResults& r, const FactorResult& f) {
  if (!r.has_pooling || !f.f_ratio_shown) return "<td></td><td></td>";
  if (!f.f_ratio_finite) return NumberCell("INF") + "<td></td>";
  // The distributions answer an error with a NaN or infinite result instead of an exception; such
  // a p-value leaves its cell empty.
  const std::string p = std::isfinite(f.p_value) ? PValueText(f.p_value) : "";
  return NumberCell(std::to_string(f.f_ratio)) + NumberCell(p);
}

void WriteAnovaTotals(TextSink& out, const SessionResults& r) {
  std::string h = "<table id=\"anova-totals\">\n";
  // Unlike the rows of the comparison tables, the name is written as it stands, so it must be a
  // literal without characters that need escaping. The value is escaped by NumberCell.
  const auto row = [&h](const char* name, const std::string& value) {
    h += "<tr><th>" + std::string(name) + "</th>" + NumberCell(value) + "</tr>\n";
  };
  row("Overall mean OVMEAN (dB)", Plain(r.overall_mean));
  // The size of the sum without its sign, as the bars in the row's name say.
  row("Error sum of squares |ERRSQ|", Plain(std::fabs(r.error_sum_of_squares)));
  row("Total sum of squares TOTSUMSQ", Plain(r.total_sum_of_squares));
  row("Sum of squares of the factors TOTFACTSQ", Plain(r.factor_sum_of_squares));
  // The error rows have a meaning only with degrees of freedom left for the error; otherwise the
  // table ends with the sums of squares. The names of the last two rows follow r.pooled.
  if (r.has_pooling && r.error_dof > 0) {
    row("Degrees of freedom for error", std::to_string(r.error_dof));
    row(r.pooled ? "Pooled error sum of squares" : "Unpooled error sum of squares",
        Six(r.pooled_error_sum));
    row(r.pooled ? "Mean (pooled) square error" : "Mean (unpooled) square error",
        Six(r.error_mean_square));
  }
  h += "</table>\n<p id=\"additivity\">Additivity: " + Esc(r.additivity) + " (ANOVA error " +
       Esc(Plain(r.error_percent)) + " %).</p>\n";
  out.Write(h);
}

void WriteAnova(TextSink& out, const SessionResults& r) {
  std::string h = "<h2>Analysis of variance</h2>\n<table id=\"anova\">\n";
  h += Head({"Factor", "Mean at level 1 (dB)", "Mean at level 2 (dB)", "Degrees of freedom",
             "Sum of squares", "Mean square", "Main effect %", "F", "p", "Pooled"});
  for (const FactorResult& f : r.factors) {
    h += f.pooled ? "<tr class=\"pooled\">" : "<tr>";
    // h carries the heading rows, or the end of the row before, up to this point. It is written
    // before the factor's name, which goes to the sink directly, and is then started anew with the
    // rest of this row. The last row's rest is written after the loop.
    out.Write(h + "<td>" + Esc(f.code + ". "));
    WriteXmlText(f.name, out);
    h = "</td>" + NumberCell(Six(f.mean[0])) + NumberCell(Six(f.mean[1])) +
        NumberCell(Plain(f.dof)) + NumberCell(Six(f.sum_of_squares)) +
        NumberCell(Six(f.mean_square));
    // Without percentages the cell stays, empty, so that the row keeps the ten columns of the
    // heading.
    h += r.has_percent ? NumberCell(std::to_string(f.percent)) : "<td></td>";
    h += FRatioCells(r, f) + TextCell(f.pooled ? "pooled" : "") + "</tr>\n";
  }
  out.Write(h + "</table>\n");
  // The explanation names the error's degrees of freedom, so it is written under the same
  // condition as the error rows of WriteAnovaTotals.
  if (r.has_pooling && r.error_dof > 0) {
    out.Write(
        "<p>p: the probability of an F ratio at least this large by chance, for the factor's "
        "degrees of freedom against the error's (" +
        std::to_string(r.error_dof) + ").</p>\n");
  }
  WriteAnovaTotals(out, r);
}

void WriteOptimum(TextSink& out, const SessionResults& r) {
  std::string h = "<h2>Optimum</h2>\n<table id=\"optimum\">\n";
  std::vector<std::string> head;
  for (const FactorResult& f : r.factors) head.push_back(f.code);
  h += Head(head) + "<tr>";
  // Same order as the codes in the heading row, as both loops run over r.factors.
  for (const FactorResult& f : r.factors) h += NumberCell(std::to_string(f.optimum_level));
  h += "</tr>\n</table>\n<p>Level 0: a pooled factor, held at the overall mean.</p>\n";
  h += "<table id=\"prediction\">\n";
  h += "<tr><th>Predicted " + Esc(Quantity(r)) + " at the optimum (dB)</th>" +
       NumberCell(Plain(r.optimum_value)) + "</tr>\n";
  h += "<tr><th>Standard deviation of prediction error (dB)</th>" +
       NumberCell(Six(r.prediction_error)) + "</tr>\n";
  // The two bytes are the plus-minus sign in UTF-8, the character set the page declares. The blank
  // after them also ends the hex escape: a hex digit there would be read as part of it.
  h += "<tr><th>Prediction \xC2\xB1 one standard deviation of the prediction error (dB; not a "
       "confidence interval)</th><td class=\"n\">" +
       Esc(Eight(r.prediction_low)) + " to " + Esc(Eight(r.prediction_high)) +
       "</td></tr>\n</table>\n";
  out.Write(h);
}

void WriteComparison(TextSink& out, const SessionResults& r, const ComparisonResult& c,
                     int number) {
  // The number keeps the id of each table unique on the page; WriteComparisons counts it from 1.
  std::string h = "<table id=\"comparison-" + std::to_string(number) + "\" class=\"comparison\">\n";
  // Only the name is escaped. The cells are finished markup, so callers build them with TextCell
  // or NumberCell, or call Esc themselves as the range and the readings do.
  const auto row = [&h](const std::string& name, const std::string& cells) {
    h += "<tr><th>" + Esc(name) + "</th>" + cells + "</tr>\n";
  };
  // Joined directly to the names of the rows, so any blank before the unit has to be part of
  // compared_unit. The improvement as a ratio has no unit.
  const std::string unit = NamesOf(r.choice).compared_unit;
  row("Nominal", TextCell(Trimmed(c.nominal_code)));
  row(c.optimum ? "Optimum" : "New settings", TextCell(Trimmed(c.settings_code)));
  const std::string quantity = NamesOf(r.choice).compared;
  row(quantity + " for nominal" + unit, NumberCell(Eight(c.nominal_value)));
  row(quantity + " for these settings" + unit, NumberCell(Eight(c.settings_value)));
  row("Range: the prediction \xC2\xB1 one standard deviation of the prediction error" + unit,
      "<td class=\"n\">" + Esc(Eight(c.range_low)) + " to " + Esc(Eight(c.range_high)) + "</td>");
  row("Improvement" + unit, NumberCell(Eight(c.improvement)));
  row("Improvement as a ratio", NumberCell(Eight(c.ratio)));
  row(NamesOf(r.choice).mean_heading, NumberCell(Eight(c.mean)));
  std::string readings;
  for (const float v : c.verification) readings += (readings.empty() ? "" : " ") + Eight(v);
  row("Random verification readings (simulated inside the prediction range, not measured)",
      "<td class=\"readings\">" + Esc(readings) + "</td>");
  out.Write(h + "</table>\n");
}

// The confirmation run of --confirm, its values as the console's check
// prints them, and the verdict; a line when the session ended before it.
void WriteConfirmation(TextSink& out, const SessionResults& r) {
  if (!r.confirm_option) return;
  out.Write("<h2>Confirmation run</h2>\n");
  if (!r.has_confirmation) {
    out.Write("<p>The session ended before the confirmation run was checked.</p>\n");
    return;
  }
  const ConfirmationResult& c = r.confirmation;
  std::string h = "<table id=\"confirmation\" class=\"comparison\">\n";
  const auto row = [&h](const std::string& name, const std::string& cells) {
    h += "<tr><th>" + Esc(name) + "</th>" + cells + "</tr>\n";
  };
  row("Confirmation file", TextCell(c.file));
  row("Settings", TextCell(Trimmed(c.settings_code)));
  // The readings lie in one list, level after level. At least one is taken for each level: 0 would
  // leave every slice empty, and a negative count would become a huge one in the cast.
  const std::size_t per_level = static_cast<std::size_t>(std::max(c.repetitions, 1));
  for (std::size_t j = 0; j < r.signal_values.size(); ++j) {
    std::string readings;
    // With 3 readings a level, level index 1 takes the readings 3, 4 and 5. When the list holds
    // only 5 readings, the second bound ends the loop after reading 4, and the levels after it get
    // an empty cell.
    for (std::size_t i = j * per_level; i < std::min((j + 1) * per_level, c.readings.size()); ++i) {
      if (!readings.empty()) readings += ' ';
      readings += Plain(c.readings[i]);
    }
    row("Readings at signal level " + Plain(r.signal_values[j]),
        "<td class=\"readings\">" + Esc(readings) + "</td>");
  }
  // The heading cell is left open for the beta name, which goes directly to the sink; h is then
  // assigned anew, which drops the rows already written.
  out.Write(h + "<tr><th>");
  WriteBetaName(out, r);
  h = "</th>" + NumberCell(Eight(c.beta)) + "</tr>\n";
  row("Error variance Ve", NumberCell(Eight(c.error_variance)));
  const std::string quantity = Quantity(r);
  row("Observed " + quantity + " (dB)", NumberCell(Eight(c.observed_db)));
  row("Predicted " + quantity + " for these settings (dB)", NumberCell(Eight(c.predicted_db)));
  const std::string unit = NamesOf(r.choice).compared_unit;
  // For this analysis the compared quantity is beta itself and not a value in dB, so it gets two
  // rows of its own. The range below is in the compared unit, while the distance stays in dB.
  if (r.choice == Analysis::kBeta) {
    row("Observed beta (its size)", NumberCell(Eight(c.observed)));
    row("Predicted beta", NumberCell(Eight(c.predicted)));
  }
  row("Range: the prediction \xC2\xB1 one standard deviation of the prediction error" + unit,
      "<td class=\"n\">" + Esc(Eight(c.range_low)) + " to " + Esc(Eight(c.range_high)) + "</td>");
  row("Observed less predicted (dB)", NumberCell(Eight(c.distance_db)));
  h += "</table>\n<p class=\"verdict\"><strong>";
  // The verdict only turns c.inside into words; nothing is compared here, so a change to the rule
  // for agreement does not belong in this function.
  h += c.inside ? "The confirmation run agrees with the prediction."
                : "The confirmation run does not agree with the prediction: the factor effects may "
                  "not add up; check for interactions or a factor left out.";
  out.Write(h + "</strong></p>\n");
}

void WriteComparisons(TextSink& out, const SessionResults& r) {
  // Leaves out the heading too, so that no section stands empty.
  if (r.comparisons.empty()) return;
  out.Write("<h2>Settings compared with the nominal settings</h2>\n");
  int number = 0;
  for (const ComparisonResult& c : r.comparisons) WriteComparison(out, r, c, ++number);
}

void WritePicture(TextSink& out, const HtmlParts& parts) {
  // The picture is a callback, and an unset one leaves out the whole section. A set one writes its
  // markup to the sink between the figure tags, and nothing escapes it here, so it must write
  // complete elements.
  if (!parts.picture) return;
  out.Write("<h2>Main effects</h2>\n<figure>\n");
  parts.picture(out);
  out.Write("</figure>\n");
}

void WriteReadingsPicture(TextSink& out, const HtmlParts& parts) {
  if (!parts.readings) return;
  out.Write("<h2>Readings and fitted lines</h2>\n<figure id=\"readings\">\n");
  parts.readings(out);
  out.Write("</figure>\n");
}

// The longest line of |text| in characters.
int LongestLine(std::string_view text) {
  int longest = 0;
  // The bound includes the end of the text so that a last line without a newline is counted, and
  // an empty text gives 0. For "ab\ncde" pos goes 0, 3, 7: the lengths are 2 and 3, and 7 is past
  // the end.
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // The report lines end in CR LF; the CR left after cutting at LF takes no column on the page
    // and must not count.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    longest = std::max(longest, CharacterCount(line));
    pos = end + 1;
  }
  return longest;
}

// One report file's copy: its lines (CR LF as LF, since the page shows the
// lines, not their ends), in a font and on a page that hold its longest
// line whole in print.
void WriteReport(TextSink& out, const std::string& name, int n, std::string_view text) {
  const int longest = LongestLine(text);
  // A line of 120 characters still goes on a portrait page; 121 make the whole report wide.
  const bool wide = longest > kPortraitColumns;
  std::string head = "<section class=\"report" + std::string(wide ? " wide" : "") +
                     "\" id=\"report-" + std::to_string(n) + "\"";
  if (wide) {
    // Rounded down to a tenth, since rounding up could push the end of the line off the page: 200
    // characters give 730 / 122 = 5.98, so 5.9 pt. For 130 characters the result is 9.2, which the
    // minimum below cuts to 7. The divisor cannot be 0, as a wide report has more than 120
    // characters in its longest line.
    const double points = std::floor(kLandscapePoints / (kMonospaceAdvance * longest) * 10) / 10;
    char size[64];
    // The print style reads this property for the font size and falls back to 7 pt, which is why a
    // portrait report sets none.
    std::snprintf(size, sizeof size, " style=\"--print-size: %.1fpt\"", std::min(points, 7.0));
    head += size;
  }
  // On screen the report is folded under its name; the print style makes the content of details
  // elements visible, so the paper copy shows it unopened.
  out.Write(head + "><details><summary>" + Esc(name) + "</summary>\n<pre class=\"report\">");
  // Writes the text piece by piece, without a converted copy: "a\r\nb" goes out as "a", a newline
  // and "b". Text after the last CR LF is written by the branch that breaks, and a text ending in
  // CR LF ends the loop with pos at its size.
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string_view::npos) {
      WriteXmlText(text.substr(pos), out);
      break;
    }
    WriteXmlText(text.substr(pos, end - pos), out);
    out.Write("\n");
    pos = end + 2;
  }
  out.Write("</pre></details></section>\n");
}

void WriteReports(TextSink& out, const SessionResults& r, const HtmlParts& parts) {
  if (!parts.report) return;
  out.Write("<h2>The report files</h2>\n");
  // Report files are numbered from 1, so slot 0 of report_name is passed over. The text from
  // parts.report is needed only while WriteReport runs, so one report at a time is enough.
  for (int n = 1; n < static_cast<int>(r.report_name.size()); ++n) {
    WriteReport(out, r.report_name[static_cast<std::size_t>(n)], n, parts.report(n));
  }
}

// Writes the head of the page and leaves the body element open; WriteHtmlReport closes it after
// the last section.
void WriteTop(TextSink& out, const SessionResults& r) {
  out.Write("<!DOCTYPE html>\n<html lang=\"en\" xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n");
  out.Write("<meta charset=\"utf-8\"/>\n<title>");
  // A page needs a title for its tab or window, so the report prefix takes the place of an empty
  // one. The heading below has no such substitute and stays empty.
  WriteXmlText(r.title.empty() ? r.report_prefix : r.title, out);
  out.Write("</title>\n<style>");
  // Written without escaping. The style holds neither "<" nor "&", so it reads the same to an HTML
  // and an XML parser; rules added to it should keep to that.
  out.Write(kStyle);
  out.Write("</style>\n</head>\n<body>\n<h1>");
  WriteXmlText(r.title, out);
  char time[64];
  // The remainders bound the digits of each number, so the text fits the buffer whatever the
  // fields hold.
  std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d", r.year % 10000, r.month % 100,
                r.day % 100, r.hour % 100, r.minute % 100);
  out.Write("</h1>\n<p class=\"meta\">" + Esc(r.program) + " " + Esc(r.version) + " (" +
            Esc(r.version_tag) + "), " + time + " (the reports' date " + Esc(r.date) +
            "), report files " + Esc(r.report_prefix) + "; analysis: " + Esc(Quantity(r)) +
            ".</p>\n");
}

}  // namespace

// The sections go straight to the sink in page order, with no way back to an earlier one. Warnings
// and a stop come first, so that they are read before the numbers they cast doubt on. The has_
// flags leave out the parts for which there are no results, as after an early stop.
void WriteHtmlReport(const SessionResults& r, const HtmlParts& parts, TextSink& out) {
  WriteTop(out, r);
  WriteWarnings(out, r);
  WriteStop(out, r);
  out.Write(
      "<p class=\"note\">The numbers on this page are those the report files print, cut to the "
      "digits shown as the reports cut them; the JSON results (option <code>--json</code>) hold "
      "them in full.</p>\n");
  if (r.has_experiment) WriteExperiment(out, r);
  if (r.has_runs) WriteRuns(out, r);
  WriteReadingsPicture(out, parts);
  if (r.has_anova) WriteAnova(out, r);
  WriteInferenceSection(out, r);
  if (r.has_optimum) WriteOptimum(out, r);
  // Tied to the optimum like the section before it, so it does not appear without one.
  if (r.has_optimum) WriteTwoStepSection(out, r);
  WriteConfirmation(out, r);
  WriteComparisons(out, r);
  WritePicture(out, parts);
  WriteReports(out, r, parts);
  out.Write("</body>\n</html>\n");
}

// The same page gathered in memory, for callers that want a string; WriteHtmlReport avoids holding
// it whole.
std::string HtmlReport(const SessionResults& r, const HtmlParts& parts) {
  StringTextSink out;
  WriteHtmlReport(r, parts, out);
  // The move is needed: a member of a local object is not moved by a plain return, and the whole
  // page would be copied.
  return std::move(out.text);
}
