// The Inference section of the HTML report.
#include "results/inference_html.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include "results/inference_json.h"
#include "text/analysis_choice.h"

namespace {

// Turns the inference part of the session results into HTML, written to a TextSink in page order.
// WriteInferenceSection checks that the inference was made and then runs one writer for each
// subsection. A writer gathers its tables in a string through the small cell and row helpers, and
// the noise writer also streams names and levels straight to the sink. HalfNormalPlot draws the
// contrasts that the Lenth table lists, as SVG markup placed in a figure. Plain text is escaped on
// its way into a cell, while ready markup must not be escaped again.
std::string Esc(std::string_view text) { return XmlText(text); }

// A double to six significant digits; "" when it is not a number.
std::string Figure(double x) {
  // NaN and both infinities become an empty string, so a value that could not be formed shows as a
  // blank cell and the row keeps its columns.
  if (!std::isfinite(x)) return "";
  // Six significant digits with sign, point and exponent, as in -1.23457e-308, take 13 characters,
  // so 32 are enough for a double.
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

// The text is escaped here, so callers pass plain text; markup handed in would appear literally on
// the page.
std::string Cell(const std::string& text) { return "<td class=\"n\">" + Esc(text) + "</td>"; }
std::string TextCell(std::string_view text) { return "<td>" + Esc(text) + "</td>"; }

std::string Head(const std::vector<std::string>& names) {
  std::string row = "<tr>";
  for (const std::string& name : names) row += "<th>" + Esc(name) + "</th>";
  return row + "</tr>\n";
}

// The name is escaped but the cells go in as they are: pass finished <td> elements, from Cell or
// Range or built by hand from escaped text.
std::string Row(const std::string& name, const std::string& cells) {
  return "<tr><th>" + Esc(name) + "</th>" + cells + "</tr>\n";
}

std::string Range(const IntervalResult& i) {
  // One end that is not finite blanks the whole interval, so half an interval is not shown; the
  // empty cell keeps the table at two columns.
  if (!std::isfinite(i.low) || !std::isfinite(i.high)) return "<td></td>";
  return "<td class=\"n\">" + Esc(Figure(i.low)) + " to " + Esc(Figure(i.high)) + "</td>";
}

// A point's label: its factor's code, or the number of an unassigned column.
std::string Label(const ContrastResult& c) {
  // With code "A" in column 1 the label is "A"; an unassigned column 4 is labelled "4".
  return c.code.empty() ? std::to_string(c.column) : c.code;
}

void WriteLenth(TextSink& out, const InferenceResult& in) {
  std::string h =
      "<h3>Lenth's t approximation on the column contrasts</h3>\n<table id=\"lenth\">\n";
  h += Head({"Column", "Factor", "Contrast (dB)", "Status"});
  for (const ContrastResult& c : in.contrasts) {
    // The status words come from ContrastStatusText, which the JSON results use too, so both
    // outputs name a class alike. A contrast not judged gets an empty cell.
    h += "<tr>" + Cell(std::to_string(c.column)) +
         TextCell(c.code.empty() ? "unassigned" : c.code) + Cell(Figure(c.contrast)) +
         TextCell(ContrastStatusText(c.status)) + "</tr>\n";
  }
  h += "</table>\n<table id=\"lenth-margins\">\n";
  // The PSE is NaN when s0 is 0. Its row then gives the reason in words, while ME and SME, NaN for
  // the same cause, are left blank by Figure.
  const bool known = std::isfinite(in.pse);
  h += Row("Pseudo standard error PSE (dB)", Cell(known ? Figure(in.pse) : "none: s0 = 0"));
  h += Row("Margin of error ME = t(0.975; 7/3) PSE (dB)", Cell(Figure(in.me)));
  // The Greek letter is spelled as its UTF-8 bytes. A hex escape takes in all hex digits after it,
  // so the character that follows such a byte must not be one of 0-9 or a-f.
  h += Row("Simultaneous margin SME = t(\xCE\xB3; 7/3) PSE (dB)", Cell(Figure(in.sme)));
  // This paragraph is markup and bypasses Esc, so a bare < or & in it would make the page
  // ill-formed XML. Its constants hold for seven contrasts: 0.95^(1/7) is about 0.9927, which
  // makes the probability for SME about 0.9963, against 0.975 for ME.
  h +=
      "</table>\n<p>A contrast is the mean of the run values at level 2 of its column less their "
      "mean at level 1. s0 = 1.5 median |c|; PSE = 1.5 median of the |c| below 2.5 s0, with 7/3 "
      "degrees of freedom; \xCE\xB3 = (1 + 0.95^(1/7))/2. Active: |c| above SME; possibly "
      "active: above ME. With 7 contrasts Lenth's t approximation is conservative: its nominal "
      "5 % acts like about 2 % for one contrast and 1 % for all seven (Ye and Hamada, 2000).</p>\n";
  out.Write(h);
  // The plot is already an <svg> element and is written unescaped, after the tables it
  // illustrates.
  out.Write("<figure id=\"half-normal\">\n" + HalfNormalPlot(in) +
            "<figcaption>Half-normal plot of the |contrast|s.</figcaption>\n</figure>\n");
}

void WriteIntervals(TextSink& out, const SessionResults& r, const InferenceResult& in) {
  // Without an optimum there is no prediction to put an interval around, so the subsection is left
  // out with its heading; the JSON results write nulls with a note instead.
  if (!in.has_intervals) return;
  std::string h = "<h3>Textbook intervals</h3>\n<table id=\"intervals\">\n";
  // With three factors kept, n_eff is 8 / (1 + 3) = 2.
  h += Row("Effective replications n_eff = 8 / (1 + the factors kept)", Cell(Figure(in.n_eff)));
  h += Row("Pooled error mean square Ve (degrees of freedom " + std::to_string(in.fe) + ")",
           Cell(Figure(in.ve)));
  h += Row("Prediction at the optimum (dB)", Cell(Figure(in.confidence.center)));
  // These ends are the session's own figures and go through ShownNumber, not Figure, so that they
  // read as in the text reports. That is why the cell is built here and not by Range.
  h +=
      Row("The session's range: the prediction \xC2\xB1 one standard deviation of the prediction "
          "error (dB)",
          "<td class=\"n\">" + Esc(ShownNumber(r.prediction_low, ShownForm::kEightChar)) + " to " +
              Esc(ShownNumber(r.prediction_high, ShownForm::kEightChar)) + "</td>");
  h += Row("95 % confidence interval of the mean at the optimum (dB)", Range(in.confidence));
  h += Row("95 % prediction interval of one confirmation run (dB)", Range(in.prediction));
  if (in.has_confirmation) {
    // This prediction is for the settings the confirmation run was made at, which need not be the
    // optimum, so it has a centre and an interval of its own.
    h += Row("Confirmation run: prediction for its settings " +
                 std::string(Trimmed(r.confirmation.settings_code)) + " (dB)",
             Cell(Figure(in.confirmation.center)));
    h += Row("Confirmation run: its 95 % prediction interval (dB)", Range(in.confirmation));
    h += Row("Confirmation run: observed (dB)", Cell(Figure(in.observed_db)));
  }
  // The extra 1 in the second width is the scatter of the single new run. With Ve = 2 and n_eff =
  // 2 the widths are the roots of F and of 3F, so the prediction interval is the wider one.
  h += "</table>\n<p>Half widths \xE2\x88\x9A(F(0.95; 1, fe) Ve / n_eff) and "
       "\xE2\x88\x9A(F(0.95; 1, fe) Ve (1/n_eff + 1)).";
  // The note is not tied to missing ends: it may also explain an interval of width 0, so it is
  // added whenever there is one.
  if (!in.interval_note.empty()) h += " The intervals: " + Esc(in.interval_note) + ".";
  h += "</p>\n";
  // The flag confirmation_inside is false by default, so without this test on the low end an
  // interval that could not be formed would be reported as a disagreement.
  if (in.has_confirmation && std::isfinite(in.confirmation.low)) {
    h += "<p class=\"verdict\" id=\"confirmation-interval-verdict\"><strong>";
    h += in.confirmation_inside
             ? "Against its 95 % prediction interval the confirmation run agrees with the "
               "prediction."
             : "Against its 95 % prediction interval the confirmation run does not agree with the "
               "prediction.";
    h += "</strong></p>\n";
  }
  out.Write(h);
}

void WriteCorrected(TextSink& out, const SessionResults& r, const InferenceResult& in) {
  std::string h = "<h3>Corrected S/N ratio and sensitivity</h3>\n<table id=\"corrected\">\n";
  h += Head({"Run", NamesOf(r.choice).run_heading, "Corrected S/N ratio (dB)",
             "Corrected sensitivity (dB)", "Note"});
  // The loop is bounded by the corrected ratios and the runs; the sensitivities and the notes are
  // read at the same index, so they must be at least as long as the ratios.
  for (std::size_t i = 0; i < in.corrected_sn_db.size() && i < r.runs.size(); ++i) {
    h += "<tr>" + Cell(std::to_string(i + 1)) +
         Cell(ShownNumber(r.runs[i].value, ShownForm::kSixChar)) +
         Cell(Figure(in.corrected_sn_db[i])) + Cell(Figure(in.corrected_sensitivity_db[i])) +
         TextCell(in.corrected_notes[i]) + "</tr>\n";
  }
  // Worked example: an S-beta of 100.1, Ve = 0.1 and r = 10 give (100.1 - 0.1)/10 = 10, so the
  // sensitivity is 10 dB and the ratio 10 log10(10/0.1) = 20 dB. When S-beta is not above Ve the
  // logarithm has no finite value.
  h += "</table>\n<p>10 log10(((S\xCE\xB2 \xE2\x88\x92 Ve)/r)/Ve) and 10 "
       "log10((S\xCE\xB2 \xE2\x88\x92 Ve)/r), with S\xCE\xB2 = (\xCE\xA3 M y)\xC2\xB2/r, "
       "r = \xCE\xA3 M\xC2\xB2 over the run's readings and Ve the run's error variance.</p>\n";
  out.Write(h);
}

void WriteNoise(TextSink& out, const SessionResults& r, const InferenceResult& in) {
  out.Write("<h3>Noise: the slope under each condition</h3>\n");
  // The heading is already out at this point, so the page keeps the subsection and gives the
  // reason in place of the tables.
  if (!in.noise_known) return out.Write("<p>Not known: " + Esc(in.noise_note) + ".</p>\n");
  // The widest run sets the number of slope columns. If one run has 4 conditions and another 3,
  // the heading has 4 and the shorter row ends early.
  std::size_t conditions = 0;
  for (const NoiseRunResult& run : in.noise_runs) {
    conditions = std::max(conditions, run.beta_by_condition.size());
  }
  std::vector<std::string> head = {"Run", "S_T", "S\xCE\xB2", "S_N\xC3\x97\xCE\xB2", "S_e"};
  for (std::size_t c = 1; c <= conditions; ++c) head.push_back("\xCE\xB2 " + std::to_string(c));
  std::string h = "<table id=\"noise-slopes\">\n" + Head(head);
  int number = 0;
  for (const NoiseRunResult& run : in.noise_runs) {
    h += "<tr>" + Cell(std::to_string(++number)) + Cell(Figure(run.s_t)) +
         Cell(Figure(run.s_beta)) + Cell(Figure(run.s_n_beta)) + Cell(Figure(run.s_e));
    // A NaN slope still yields an empty cell, which keeps the later slopes under their own
    // headings.
    for (const double beta : run.beta_by_condition) h += Cell(Figure(beta));
    h += "</tr>\n";
  }
  h += "</table>\n<table id=\"noise-levels\">\n" + Head({"Noise factor", "Level", "Mean slope"});
  // The table's head must reach the sink before the loop below, which writes its rows there
  // directly.
  out.Write(h);
  // The names and levels are the input files' texts: written in pieces,
  // never copied, as any of them may be long.
  for (std::size_t n = 0; n < in.noise_slopes.size() && n < r.noise.size(); ++n) {
    const NoiseSlopeResult& f = in.noise_slopes[n];
    for (std::size_t l = 0; l < f.mean_beta_by_level.size(); ++l) {
      out.Write("<tr><td>");
      WriteXmlText(r.noise[n].name, out);
      out.Write("</td><td>");
      // A level without a text gets an empty cell, and its mean slope is still shown.
      if (l < r.noise[n].levels.size()) WriteXmlText(r.noise[n].levels[l], out);
      out.Write("</td>" + Cell(Figure(f.mean_beta_by_level[l])) + "</tr>\n");
    }
  }
  // With J = 4 conditions and n = 12 readings the degrees of freedom are 1, 3 and 8, which add up
  // to n.
  out.Write(
      "</table>\n<p>Condition j of a run is the j-th of its noise conditions; "
      "\xCE\xB2 j = L_j/r_j. Degrees of freedom 1, J \xE2\x88\x92 1 and n \xE2\x88\x92 J.");
  // -1 means that no factor was picked. Any other value is used as an index into r.noise without a
  // further check, so both must list the noise factors in the same order.
  if (in.moves_slope_most >= 0) {
    out.Write(" The noise factor that moves the slope most (its level means span most): ");
    WriteXmlText(r.noise[static_cast<std::size_t>(in.moves_slope_most)].name, out);
    out.Write(".");
  }
  out.Write("</p>\n");
}

void WriteAnovaDouble(TextSink& out, const SessionResults& r, const InferenceResult& in) {
  std::string h =
      "<h3>Analysis of variance in double precision</h3>\n<table id=\"anova-double\">\n";
  h += Head({"Factor", "Sum of squares", "The reports' sum of squares"});
  for (const ContrastResult& c : in.contrasts) {
    // Unassigned columns get no row of their own; they are gathered in the error row below the
    // loop.
    if (c.code.empty()) continue;
    std::string reports;
    // The two lists are matched by column number and not by position, as the contrasts run by
    // column and the factors in the order of the results. Without a match the reports' cell stays
    // blank.
    for (const FactorResult& f : r.factors) {
      if (f.column == c.column) reports = ShownNumber(f.sum_of_squares, ShownForm::kSixChar);
    }
    h += "<tr>" + TextCell(c.code) + Cell(Figure(c.sum_of_squares)) + Cell(reports) + "</tr>\n";
  }
  // The reports' error sum is shown here by its magnitude, whereas the JSON results write it with
  // its sign.
  h += "<tr>" + TextCell("Error (the unassigned columns)") + Cell(Figure(in.error_sum_of_squares)) +
       Cell(ShownNumber(std::fabs(r.error_sum_of_squares), ShownForm::kPlain)) + "</tr>\n";
  out.Write(h + "</table>\n");
}

}  // namespace

// Sorts indices and leaves the contrasts where they are, then pairs the i-th smallest |contrast|
// with the i-th score. The axes, ticks and margin lines are drawn first, so the points lie on top
// of them.
std::string HalfNormalPlot(const InferenceResult& in) {
  // The margins leave a plotting area from 60 to 390 across and from 20 to 270 down; the names of
  // the margin lines stand in the right margin. The <svg> literal below repeats 480 and 320, so
  // change them together.
  constexpr double kWidth = 480, kHeight = 320, kLeft = 60, kRight = 90, kTop = 20, kBottom = 50;
  std::vector<std::size_t> order(in.contrasts.size());
  std::iota(order.begin(), order.end(), 0);
  // A stable sort keeps equal sizes in the order of the contrasts, which makes the labels of tied
  // points the same from one writing to the next.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::fabs(in.contrasts[a].contrast) < std::fabs(in.contrasts[b].contrast);
  });
  // ME takes part in the scale so that its line fits the plot; SME does not, as it could squeeze
  // the points against the axis.
  double top = std::isfinite(in.me) ? in.me : 0;
  for (const ContrastResult& c : in.contrasts) top = std::max(top, std::fabs(c.contrast));
  // The 15 % is headroom: with ME = 4 and a largest |contrast| of 3, top is 4.6. When everything
  // is zero the fallback 1 keeps y() from dividing by zero.
  top = top > 0 ? top * 1.15 : 1;
  // The scores ascend, so the last is the largest. A last score of 1.80 gives 1.98 here, and that
  // point lands at 60 + 330/1.1 = 360.
  const double right = in.half_normal_scores.empty() ? 1 : in.half_normal_scores.back() * 1.1;
  const auto x = [&](double v) { return kLeft + v / right * (kWidth - kLeft - kRight); };
  // SVG counts y downwards, hence the subtraction: 0 maps to 270 and top maps to 20.
  const auto y = [&](double v) { return kHeight - kBottom - v / top * (kHeight - kTop - kBottom); };
  // One buffer serves all the pieces, so each must be appended to svg before the next is
  // formatted. A piece over 255 characters would be cut and spoil the markup; labels of unknown
  // length are therefore added outside it.
  char piece[256];
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"480\" height=\"320\" "
      "viewBox=\"0 0 480 320\" font-family=\"sans-serif\" font-size=\"13\">\n";
  std::snprintf(piece, sizeof piece,
                "<path d=\"M%.1f %.1f V%.1f H%.1f\" fill=\"none\" stroke=\"#333\"/>\n", kLeft, kTop,
                y(0), x(right));
  svg += piece;
  std::snprintf(piece, sizeof piece,
                "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">half-normal score</text>\n"
                "<text x=\"14\" y=\"%.1f\" text-anchor=\"middle\" transform=\"rotate(-90 14 "
                "%.1f)\">|contrast| (dB)</text>\n",
                x(right / 2), kHeight - 12, y(top / 2), y(top / 2));
  svg += piece;
  // Dividing by 1.15 takes the headroom off again, so the upper tick is at ME or the largest
  // |contrast|, whichever is greater. With the fallback scale it reads 0.869565.
  for (const double v : {0.0, top / 1.15}) {
    std::snprintf(piece, sizeof piece,
                  "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%s</text>\n", kLeft - 4,
                  y(v) + 4, Figure(v).c_str());
    svg += piece;
  }
  for (const double v : {0.0, right / 1.1}) {
    // The text is rounded to two decimals while its position uses the exact score.
    std::snprintf(piece, sizeof piece,
                  "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%s</text>\n", x(v), y(0) + 17,
                  Figure(std::round(v * 100) / 100).c_str());
    svg += piece;
  }
  const auto line = [&](double v, const char* name) {
    if (!std::isfinite(v)) return;
    // ME is part of the scale, so this branch can be reached for SME alone: with top = 4.6 and SME
    // = 9 the plot says "SME 9 above" in its upper right corner.
    if (v > top) {
      std::snprintf(piece, sizeof piece, "<text x=\"%.1f\" y=\"%.1f\">%s %s above</text>\n",
                    x(right) - 70, kTop, name, Figure(v).c_str());
    } else {
      std::snprintf(piece, sizeof piece,
                    "<path d=\"M%.1f %.1f H%.1f\" stroke=\"#b00\" stroke-dasharray=\"6 4\"/>\n"
                    "<text x=\"%.1f\" y=\"%.1f\">%s</text>\n",
                    kLeft, y(v), x(right), x(right) + 4, y(v) + 4, name);
    }
    svg += piece;
  };
  line(in.me, "ME");
  line(in.sme, "SME");
  for (std::size_t i = 0; i < order.size() && i < in.half_normal_scores.size(); ++i) {
    const ContrastResult& c = in.contrasts[order[i]];
    const double px = x(in.half_normal_scores[i]), py = y(std::fabs(c.contrast));
    std::snprintf(piece, sizeof piece, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"#124\"/>\n",
                  px, py);
    svg += piece;
    // Neighbours' labels on either side, so that close points keep theirs apart.
    std::snprintf(piece, sizeof piece,
                  i % 2 == 0 ? "<text x=\"%.1f\" y=\"%.1f\">"
                             : "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">",
                  i % 2 == 0 ? px + 7 : px - 7, i % 2 == 0 ? py + 4 : py - 6);
    svg += piece + Esc(Label(c)) + "</text>\n";
  }
  return svg + "</svg>\n";
}

void WriteInferenceSection(TextSink& out, const SessionResults& r) {
  const InferenceResult& in = r.inference;
  // When the session ended before the runs were in, the page has no trace of this section, not
  // even a heading.
  if (!in.made) return;
  out.Write("<h2>Inference</h2>\n<p id=\"inference-additivity\">");
  // With four factors assigned, three columns remain for the error; with seven, none do.
  // AdditivityNote words the same two cases for the JSON results, so a change to the condition
  // belongs in both.
  out.Write(in.error_dof_before_pooling > 0
                ? "The analysis of variance judges additivity on the error of the " +
                      std::to_string(in.error_dof_before_pooling) + " unassigned columns."
                : std::string("Every column holds a factor, so no error degrees of freedom are "
                              "left before pooling: the analysis of variance cannot judge "
                              "additivity; a confirmation run can. (The session's verdict above "
                              "rests on rounding alone.)"));
  out.Write(
      "</p>\n<p>From the eight run values and the readings in double precision, beside the "
      "session's own analysis; figures to six significant digits (the JSON results hold "
      "them in full).</p>\n");
  // The order of the calls is the order on the page. The writers share no state but the sink, and
  // WriteIntervals may add nothing.
  WriteLenth(out, in);
  WriteIntervals(out, r, in);
  WriteCorrected(out, r, in);
  WriteNoise(out, r, in);
  WriteAnovaDouble(out, r, in);
}
