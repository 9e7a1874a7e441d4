// The console block of --target-beta.
#include "confirm/two_step_block.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "analysis/two_step.h"
#include "confirm/settings_dialogue.h"
#include "session/table_index.h"
#include "text/number_format.h"

namespace {

// Narrows a figure to float before it is formatted, so digits that only the double holds never
// reach the printed text.
float f(double x) { return static_cast<float>(x); }

std::string Upper(std::string text) {
  // The lambda takes unsigned char because std::toupper is undefined for the negative values a
  // plain char can hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// "D1": a factor's code letter and a level.
std::string Level(const AnalysisSession& s, int factor, int level) {
  return s.FCODE[At(factor)] + std::to_string(level);
}

const char* RoleText(FactorRole role) {
  switch (role) {
    case FactorRole::kSn:
      return "S/N";
    case FactorRole::kAdjustment:
      return "ADJUSTMENT";
    case FactorRole::kBoth:
      return "BOTH";
    case FactorRole::kNeither:
      return "NEITHER";
  }
  // Reached only by a value outside the four enumerators. The switch has no default, so a compiler
  // can report a role added without a case.
  return "NEITHER";
}

void WriteRoles(LineWriter& w, const AnalysisSession& s, const TwoStepFigures& t) {
  w.Text(" FACTOR").Column(22).Text("S/N DELTA").Column(34).Text("SENS. DELTA");
  w.Column(48).Text("ROLE").End();
  // The figures start at index 0 but FCODE and FNAME at index 1: factor 1 has its code at 1 and
  // its role and Deltas at 0.
  for (int k = 1; k <= static_cast<int>(t.roles.size()); ++k) {
    w.Text(" ").Text(s.FCODE[At(k)]).Text("-").Text(s.FNAME[At(k)]);
    w.Column(22).Text(EightCharValue(f(t.sn_db[At(k - 1)].delta)));
    w.Column(34).Text(EightCharValue(f(t.sensitivity_db[At(k - 1)].delta)));
    w.Column(48).Text(RoleText(t.roles[At(k - 1)])).End();
  }
}

void WriteAdjustment(LineWriter& w, const AnalysisSession& s, const TwoStepFigures& t) {
  const Adjustment& a = t.adjustment;
  w.Text(" ADJUSTMENT FACTOR ").Text(s.FCODE[At(a.factor)]).Text("-").Text(s.FNAME[At(a.factor)]);
  w.Text(a.role == FactorRole::kBoth ? " (KEPT IN BOTH ANALYSES)" : "").End();
  w.Text(" PREDICTED BETA AT ").Text(Level(s, a.factor, 1)).Text(" = ");
  w.Text(EightCharValue(a.beta[0])).Text("  AT ").Text(Level(s, a.factor, 2)).Text(" = ");
  w.Text(EightCharValue(a.beta[1])).End();
  // The fraction counts from level 1 to level 2, so 0.25 is a quarter of the way from level 1.
  // Without it, a.level names the nearer level and both distances are printed, with opposite
  // signs: target 2 and beta 1.6 give TARGET - BETA 0.4 but about -1.94 dB.
  if (a.has_fraction) {
    w.Text(" THE TARGET IS MET AT ").Text(EightCharValue(f(a.fraction)));
    w.Text(" OF THE WAY FROM ").Text(Level(s, a.factor, 1)).Text(" TO ");
    w.Text(Level(s, a.factor, 2)).Text(",").End();
    w.Text(" IF THE SENSITIVITY CHANGES LINEARLY IN dB WITH THE SETTING;").End();
    w.Text(" A SETTING BETWEEN THE LEVELS MUST BE CONFIRMED").End();
  } else {
    w.Text(" THE TARGET LIES OUTSIDE THE LEVELS: ").Text(Level(s, a.factor, a.level));
    w.Text(" IS NEARER, TARGET - BETA = ").Text(EightCharValue(f(a.distance_beta))).End();
    w.Text(" AND 20 LOG10(BETA / TARGET) = ").Text(EightCharValue(f(a.distance_db)));
    w.Text(" dB").End();
  }
  // Follows either outcome above, since only a factor kept in both analyses has an S/N optimum to
  // give up.
  if (a.role == FactorRole::kBoth) {
    w.Text(" IT LEAVES ITS S/N OPTIMUM FOR THE TARGET, AT A COST OF ");
    w.Text(EightCharValue(a.sn_cost_db)).Text(" dB OF PREDICTED S/N").End();
  }
}

void WriteSettings(LineWriter& w, const AnalysisSession& s, const TwoStepFigures& t) {
  w.Text(" TWO-STEP SETTINGS = (").Text(SettingsCode(s, t.settings)).Text(")").End();
  w.Text(" PREDICTED S/N RATIO = ").Text(EightCharValue(t.predicted_sn_db)).Text(" dB  +- ");
  w.Text(SixCharValue(t.sn.PREDERR)).Text(" dB").End();
  w.Text(" PREDICTED SENSITIVITY = ").Text(EightCharValue(t.predicted_sensitivity_db));
  w.Text(" dB  +- ").Text(SixCharValue(t.sensitivity.PREDERR)).Text(" dB").End();
  w.Text(" PREDICTED BETA (THE MODEL'S) = ").Text(EightCharValue(t.predicted_beta)).End();
}

}  // namespace

void WriteTwoStepBlock(AnalysisSession& s) {
  if (s.target_beta <= 0) return;
  // Formed after the settings dialogue, because nominal_given tells TwoStepOf whether nominal
  // settings were entered.
  const TwoStepFigures t = TwoStepOf(s, s.nominal_given, s.target_beta);
  LineWriter& w = s.console;
  w.End();
  w.Text(" ****************************************************").End();
  w.Text(" TWO-STEP OPTIMISATION: TARGET BETA =").Number(f(s.target_beta)).End();
  // Without formed figures the failure text stands in for the whole table, and nothing below reads
  // t.
  if (!t.formed) {
    w.Text(" ").Text(Upper(t.failure)).End();
    return;
  }
  WriteRoles(w, s, t);
  // has_adjustment guards a.factor, which WriteAdjustment uses as an index. With neither flag set,
  // only the roles are printed.
  if (t.has_adjustment) {
    WriteAdjustment(w, s, t);
  } else if (t.has_settings) {
    w.Text(" NO ADJUSTMENT FACTOR: NONE IS KEPT IN THE SENSITIVITY ANALYSIS ALONE,").End();
    w.Text(" AND NONE KEPT IN BOTH HAS A SENSITIVITY DELTA ABOVE 0").End();
  }
  if (t.has_settings) WriteSettings(w, s, t);
  w.Text(" ****************************************************").End();
}
