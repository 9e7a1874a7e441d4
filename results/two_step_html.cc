// The "Two-step optimisation" section of the HTML report.
#include "results/two_step_html.h"

#include <string>
#include <vector>

namespace {

// Turns the two-step part of the session results into HTML, written to the sink in page order. The
// entry point puts out the heading and an introduction, stops with a note when the analyses were
// not formed, and otherwise calls the writers of the response tables, roles, settings and
// adjustment in turn. The tables share one zero-based factor index, and their factor cells take
// the code from the S/N response rows whatever the table shows. Result texts are escaped where
// their cell or note is built, so they are passed around raw.
std::string Esc(std::string_view text) { return XmlText(text); }

// Narrows to float before formatting: the float results pass through double unchanged, while the
// double means and deltas are rounded here.
std::string Eight(double x) { return ShownNumber(static_cast<float>(x), ShownForm::kEightChar); }

std::string NumberCell(const std::string& text) { return "<td class=\"n\">" + Esc(text) + "</td>"; }

std::string HeadCell(const std::string& text) { return "<th>" + Esc(text) + "</th>"; }

// The cell of factor |k|'s code and name, as the analysis table heads its
// rows; the name, which may be long, goes out without a copy.
void WriteFactorCell(TextSink& out, const SessionResults& r, std::size_t k) {
  out.Write("<td>" + Esc(r.two_step.sn_db[k].code));
  // The names may be fewer than the response rows; a factor without one shows its code alone. The
  // code above has no such check, so k must be below the size of sn_db.
  if (k < r.factors.size()) {
    out.Write(". ");
    WriteXmlText(r.factors[k].name, out);
  }
  out.Write("</td>");
}

void WriteResponseTable(TextSink& out, const SessionResults& r, const char* id,
                        const std::string& caption, const std::vector<ResponseResult>& rows) {
  out.Write("<table id=\"" + std::string(id) + "\">\n<caption>" + Esc(caption) +
            "</caption>\n<tr>" + HeadCell("Factor") + HeadCell("Level 1") + HeadCell("Level 2") +
            HeadCell("Delta") + HeadCell("Rank") + "</tr>\n");
  // Rows stay in factor order, not in order of rank, because k also picks the code and name.
  for (std::size_t k = 0; k < rows.size(); ++k) {
    out.Write("<tr>");
    WriteFactorCell(out, r, k);
    out.Write(NumberCell(Eight(rows[k].means[0])) + NumberCell(Eight(rows[k].means[1])) +
              NumberCell(Eight(rows[k].delta)) + NumberCell(std::to_string(rows[k].rank)) +
              "</tr>\n");
  }
  out.Write("</table>\n");
}

void WriteRoles(TextSink& out, const SessionResults& r) {
  const TwoStepResult& t = r.two_step;
  out.Write("<table id=\"roles\">\n<tr>" + HeadCell("Factor") +
            HeadCell("Kept in the S/N analysis") + HeadCell("Kept in the sensitivity analysis") +
            HeadCell("Role") + "</tr>\n");
  for (std::size_t k = 0; k < t.roles.size(); ++k) {
    out.Write("<tr>");
    WriteFactorCell(out, r, k);
    // The std::string starts the chain because two character literals cannot be joined with +.
    // Both pooled vectors must be at least as long as roles.
    out.Write(std::string("<td>") + (t.sn.pooled[k] ? "pooled" : "kept") + "</td><td>" +
              (t.sensitivity.pooled[k] ? "pooled" : "kept") + "</td><td>" + Esc(t.roles[k]) +
              "</td></tr>\n");
  }
  out.Write("</table>\n");
  out.Write(
      "<p>Roles: <em>sn</em> moves the S/N ratio only and goes to its S/N optimum; "
      "<em>adjustment</em> moves the sensitivity only and can bring the slope to a target; "
      "<em>both</em> goes to its S/N optimum; <em>neither</em> stays at its nominal setting. A "
      "factor is kept in an analysis that does not pool it.</p>\n");
}

void WriteSettings(TextSink& out, const TwoStepResult& t) {
  // The note carries the same id as the table it replaces, so the id is on the page in either
  // case.
  if (!t.has_settings) {
    out.Write("<p id=\"two-step-settings\">No two-step settings: " + Esc(t.settings_note) +
              ".</p>\n");
    return;
  }
  std::string h = "<table id=\"two-step-settings\">\n";
  // Escapes the name but not the cell, which must arrive as finished markup with its td tags.
  const auto row = [&h](const std::string& name, const std::string& cell) {
    h += "<tr><th>" + Esc(name) + "</th>" + cell + "</tr>\n";
  };
  row("Two-step settings", "<td>" + Esc(Trimmed(t.settings_code)) + "</td>");
  row("Predicted S/N ratio (dB), with the S/N analysis's pooling",
      NumberCell(Eight(t.predicted_sn_db)));
  row("Standard deviation of its prediction error (dB)",
      NumberCell(Eight(t.sn_prediction_error_db)));
  row("Predicted sensitivity (dB), with the sensitivity analysis's pooling",
      NumberCell(Eight(t.predicted_sensitivity_db)));
  row("Standard deviation of its prediction error (dB)",
      NumberCell(Eight(t.sensitivity_prediction_error_db)));
  row("Predicted beta: the model's, 10^(sensitivity/20)", NumberCell(Eight(t.predicted_beta)));
  out.Write(h + "</table>\n");
}

void WriteAdjustment(TextSink& out, const SessionResults& r) {
  const TwoStepResult& t = r.two_step;
  // Tested before has_adjustment, since adjustment_note explains a missing adjustment only when a
  // target was given.
  if (t.target_beta <= 0) {
    out.Write(
        "<p id=\"adjustment\">No target slope was given (option <code>--target-beta B</code>): "
        "the factors that only adjust stay at their nominal settings.</p>\n");
    return;
  }
  if (!t.has_adjustment) {
    out.Write("<p id=\"adjustment\">Target beta " + Esc(Eight(t.target_beta)) +
              ": no adjustment, " + Esc(t.adjustment_note) + ".</p>\n");
    return;
  }
  const AdjustmentResult& a = t.adjustment;
  const std::string code = Trimmed(a.code);
  std::string h = "<table id=\"adjustment\">\n";
  const auto row = [&h](const std::string& name, const std::string& cell) {
    h += "<tr><th>" + Esc(name) + "</th>" + cell + "</tr>\n";
  };
  row("Target beta", NumberCell(Eight(t.target_beta)));
  // WriteFactorCell writes straight to the sink, so the rows gathered so far must go out first.
  // Clearing h then keeps them from being written twice; the row lambda holds h by reference and
  // goes on filling it.
  out.Write(h + "<tr><th>Adjustment factor</th>");
  h.clear();
  // The factor number starts at 1 and the index at 0: factor 3 reads sn_db[2]. A number of 0 would
  // wrap to a huge index.
  WriteFactorCell(out, r, static_cast<std::size_t>(a.factor - 1));
  out.Write("<td>" + Esc(a.role) + "</td></tr>\n");
  row("Predicted beta at " + code + "1", NumberCell(Eight(a.predicted_beta[0])));
  row("Predicted beta at " + code + "2", NumberCell(Eight(a.predicted_beta[1])));
  row("Level nearest the target", "<td>" + Esc(code + std::to_string(a.level)) + "</td>");
  // A fraction of 0 is level 1 and 1 is level 2. With predicted sensitivities of 2 and 6 dB and a
  // target at 3 dB, it is (3 - 2) / (6 - 2) = 0.25.
  if (a.has_fraction) {
    row("Fraction of the way from level 1 to level 2 at which the target is met",
        NumberCell(Eight(a.fraction)));
  } else {
    // The two distances have opposite signs: for a target of 2 and a beta of 1.6, this row shows
    // 0.4 and the next about -1.94 dB.
    row("Target less the beta at the nearer level", NumberCell(Eight(a.distance_beta)));
    row("20 log10(beta / target) at the nearer level (dB)", NumberCell(Eight(a.distance_db)));
  }
  if (a.role == "both") {
    row("Predicted S/N given up by leaving its S/N optimum (dB)", NumberCell(Eight(a.sn_cost_db)));
  }
  h += "</table>\n";
  if (a.has_fraction) {
    h += "<p>The fraction assumes that the sensitivity changes linearly in dB with the factor's "
         "setting between the two levels: a setting between the levels must be confirmed.</p>\n";
  } else {
    h += "<p>The target lies outside the two levels: the nearer level is taken.</p>\n";
  }
  out.Write(h);
}

}  // namespace

void WriteTwoStepSection(TextSink& out, const SessionResults& r) {
  const TwoStepResult& t = r.two_step;
  if (!t.recorded) return;
  out.Write(
      "<h2>Two-step optimisation</h2>\n<p>First the S/N ratio is made as high as the factors "
      "allow; then the slope is brought to its target with an adjustment factor, one that moves "
      "the sensitivity strongly and the S/N ratio little. Both analyses are carried through the "
      "analysis of variance, the pooling and the optimum as the session carries its chosen "
      "one.</p>\n");
  // The heading is already out, so the note stands beneath it. The return matters: the tables
  // below would otherwise be built from results that were not set.
  if (!t.formed) {
    out.Write("<p id=\"two-step-note\">No two-step optimisation: " + Esc(t.note) + ".</p>\n");
    return;
  }
  WriteResponseTable(out, r, "response-sn", "S/N ratio 10 log10(beta\xC2\xB2/Ve) (dB)", t.sn_db);
  WriteResponseTable(out, r, "response-sensitivity", "Sensitivity 10 log10(beta\xC2\xB2) (dB)",
                     t.sensitivity_db);
  WriteResponseTable(out, r, "response-beta", "Beta: the runs' arithmetic means", t.beta);
  // The escapes are the UTF-8 bytes of the root sign. A hex escape runs on through hex digits, so
  // a label starting with a digit or A to F would need a split literal here.
  WriteResponseTable(out, r, "response-sigma", "Sigma: the means of the runs' \xE2\x88\x9AVe",
                     t.sigma);
  WriteRoles(out, r);
  WriteSettings(out, t);
  WriteAdjustment(out, r);
}
