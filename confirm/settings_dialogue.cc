// The settings dialogue: nominal settings once, then optimum and new settings until the end answer.
#include "confirm/settings_dialogue.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "confirm/improvement.h"
#include "session/console_input.h"

namespace {

// Every control factor has two levels (the parameter file refuses any other
// count), so 1 and 2 name its level means and 0 holds it at the overall
// mean. 3 and negative numbers name no level mean and are refused.
constexpr int kHighestLevel = 2;

// NF, kept inside the settings tables.
int FactorCount(const AnalysisSession& s) {
  return std::clamp(s.NF, 0, static_cast<int>(s.NOM.size()) - 1);
}

// The prompt line of a settings question: |word| and the code letter of
// each factor, "?, " between them. KESTREL's nominal prompt writes "? "
// without the comma before the fifth factor when |missing_comma| is set.
std::string PromptLine(const AnalysisSession& s, const char* word, bool missing_comma) {
  std::string line = " ";
  for (int k = 1; k <= FactorCount(s); ++k) {
    if (k > 1) line += (missing_comma && k == 5) ? "? " : "?, ";
    line += word;
    line += s.FCODE[static_cast<std::size_t>(k)];
  }
  return line;
}

// "? else 0,0,...,0" with one 0 per factor.
std::string EndText(const AnalysisSession& s) {
  std::string text = "? else ";
  for (int k = 1; k <= FactorCount(s); ++k) text += (k > 1) ? ",0" : "0";
  return text;
}

bool LevelsAccepted(const std::vector<int>& levels) {
  return std::all_of(levels.begin(), levels.end(),
                     [](int level) { return level >= 0 && level <= kHighestLevel; });
}

// Asks one settings question until its answer holds only accepted levels;
// a refused answer sounds the bell and the question is written again.
// Returns false once the session has stopped.
bool AskSettings(AnalysisSession& s, const char* heading, const std::string& prompt,
                 std::array<int, 8>* levels) {
  while (true) {
    s.console.Text(heading).End();
    s.console.Text(prompt).End();
    std::vector<int> answer;
    if (!NumericLineInput(s, FactorCount(s), &answer)) return false;
    if (LevelsAccepted(answer)) {
      levels->fill(0);
      for (int k = 1; k <= FactorCount(s); ++k) {
        (*levels)[static_cast<std::size_t>(k)] = answer[static_cast<std::size_t>(k - 1)];
      }
      return true;
    }
    Bell(s);
  }
}

void WriteEchoBlock(LineWriter& w, const AnalysisSession& s) {
  w.End();
  w.Text(" ****************************************************").End();
  w.Text(" ").End();
  w.Text(" NOMINAL = (").Text(s.NOMCODE).Text(")").End();
  w.Text(" OPTIMUM = (").Text(s.OPTCODE).Text(")").End();
  w.Text(" NEW SETTINGS = (").Text(s.OPTINEWCODE).Text(")").End();
  w.End();
}

}  // namespace

std::string SettingsCode(const AnalysisSession& s, const std::array<int, 8>& levels) {
  std::string code;
  for (int k = 1; k <= FactorCount(s); ++k) {
    const std::size_t index = static_cast<std::size_t>(k);
    code += s.FCODE[index];
    code += std::to_string(levels[index]).back();
    code += ' ';
  }
  return code;
}

void RunSettingsDialogue(AnalysisSession& s) {
  const std::string nominal_prompt =
      PromptLine(s, "NOM", s.variant->nominal_prompt_missing_comma) + "?";
  if (!AskSettings(s, " GIVE  NOMINAL  SETTINGS", nominal_prompt, &s.NOM)) return;
  s.nominal_given = true;
  s.SETPASS = 0;
  while (true) {
    ++s.SETPASS;
    const bool optimum = s.SETPASS == 1;
    if (!optimum) {
      // Written once per pass: a refused answer repeats only the question.
      s.console.Text("-----------------------------------------------------").End();
      s.console.End();
    }
    const char* heading = optimum ? " GIVE THE OPTIMUM SETTINGS" : " GIVE THE NEW SETTINGS";
    const std::string prompt = PromptLine(s, optimum ? "OPT" : "NEW", false) + EndText(s);
    if (!AskSettings(s, heading, prompt, &s.OPTINEW)) return;
    // The end answer: the first two levels 0, whatever follows them.
    if (s.OPTINEW[1] == 0 && s.OPTINEW[2] == 0) return;
    s.NOMCODE = SettingsCode(s, s.NOM);
    s.OPTINEWCODE = SettingsCode(s, s.OPTINEW);
    WriteEchoBlock(s.console, s);
    WriteEchoBlock(s.report[7], s);
    CompareSettings(s);
    if (s.stop.stopped()) return;
  }
}
