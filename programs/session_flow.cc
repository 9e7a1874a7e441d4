// The session: its stages in their fixed order.
#include "programs/session_flow.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "analysis/analyse_variance.h"
#include "analysis/optimum.h"
#include "analysis/pool_errors.h"
#include "analysis/reduce_runs.h"
#include "confirm/confirmation_check.h"
#include "confirm/settings_dialogue.h"
#include "confirm/two_step_block.h"
#include "design/arrays.h"
#include "graph/response_graph.h"
#include "graph/response_graph_svg.h"
#include "input/confirmation_file.h"
#include "input/data_file.h"
#include "input/parameter_file.h"
#include "programs/record_results.h"
#include "programs/record_two_step.h"
#include "programs/result_files.h"
#include "programs/session_end.h"
#include "report/analysis_tables.h"
#include "report/data_tables.h"
#include "report/design_tables.h"
#include "report/report_files.h"
#include "report/report_show.h"
#include "session/console_input.h"
#include "text/console_text.h"
#include "text/number_format.h"

namespace {

// Runs a session as a table of stages, walked from top to bottom by RunSession. Each row names a
// stage, its work and, where it has results to keep, the function that records them and the stops
// after which they are still kept. The order matters: later stages and records read what earlier
// ones left in the session. The first stop ends the walk, and FinishSession then closes the
// session whichever way it ended. The stage functions defined here hold the opening questions and
// small groups of report steps.
const Stage kStages[] = {
    {"confirmation-file", OpenConfirmationFile},
    {"start", StartSession},
    {"parameter-file", ReadParameterFile},
    {"data-file", OpenDataFile},
    {"confirmation-structure", ReadConfirmationStructure},
    {"analysis-choice", AskAnalysisChoice},
    {"design", FillDesign},
    {"report-files", OpenReportFiles, RecordSession, KeepAfter::kAnyStop},
    {"run-levels", DeriveRunLevels},
    {"signal-levels", ReadSignalLevels, RecordExperiment, KeepAfter::kAnyStop},
    {"confirmation-run", ReadConfirmationRun},
    {"table-heads", WriteTableHeads},
    {"reduce-runs", ReduceRuns, RecordRuns},
    {"analyse-variance", AnalyseVariance, RecordVariance, KeepAfter::kVerdict},
    {"pool-errors", PoolErrors, RecordPooling},
    {"optimum", ChooseOptimum, RecordOptimum},
    {"response-graph", ShowResponseGraph},
    {"show-reports", ShowReportFiles},
    {"settings", RunSettingsDialogue, RecordTwoStep, KeepAfter::kAnyStop},
    {"two-step", WriteTwoStepBlock},
    {"confirmation", CheckConfirmationRun, RecordConfirmation},
    {"end", EndSession},
};

}  // namespace

std::span<const Stage> SessionStages() { return kStages; }

void StartSession(AnalysisSession& s) {
  ClearConsole(s);
  const ClockTime now = CurrentPlatform().clock->Now();
  s.DATESTR = TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + TwoDigits(now.year);
  s.console.Text("  THIS IS VERSION /")
      .Text(s.variant->version_tag)
      .Text("/ - RELEASE SEP 2000 -    TODAY ")
      .Text(s.DATESTR)
      .End();
  s.console.Text(" ").End();
  s.console.End();
  while (true) {
    s.console.Text(" only FOR DYNAMIC PROBLEMS").End();
    s.console.Text(" =========================").End();
    s.console.End();
    s.console.Text(" WITH OR WITHOUT GRAPHICAL OUTPUT?").End();
    s.console.Text("  1         0  (DEFAULT)").End();
    std::vector<int> answer;
    // When no answer can be had, the stage returns at once with NOGRAPH unchanged instead of
    // asking again.
    if (!NumericLineInput(s, 1, &answer)) return;
    if (answer[0] == 0) {
      s.NOGRAPH = true;
      return;
    }
    // Every answer from 1 to 12 means graphical output, not just the 1 the menu shows. Others,
    // such as 13 or -1, bring the question back.
    if (answer[0] >= 1 && answer[0] <= 12) {
      s.NOGRAPH = false;
      return;
    }
  }
}

void AskAnalysisChoice(AnalysisSession& s) {
  s.console.Text(" REQUEST FROM USER HIS CHOICE OF SNRATIO").End();
  while (true) {
    s.console.Text(" (3) DYNAMIC  C-C   S/N RATIO     (4)   BETA   SENSITIVITY  ").End();
    s.console.Text("     TYPE  -->  3                       TYPE  -->  4       ").End();
    s.console.End();
    std::vector<int> answer;
    if (!NumericLineInput(s, 1, &answer)) return;
    // The number typed is itself the value of the Analysis, so only 3 and 4 may reach the cast.
    // Any other answer rings the bell and is asked for again.
    if (answer[0] == 3 || answer[0] == 4) {
      s.SNCHOICE = static_cast<Analysis>(answer[0]);
      return;
    }
    Bell(s);
  }
}

void OpenReportFiles(AnalysisSession& s) {
  // The prefix must be set before the files are created, and it needs the choice made in the
  // analysis-choice stage.
  s.REPORTPREFIX = s.BASENAME + SNLETTER(s.SNCHOICE);
  CreateReportFiles(s);
}

void WriteTableHeads(AnalysisSession& s) {
  WriteTable41(s);
  WriteTable42Head(s);
  WriteTable43Head(s);
  WriteTable44Head(s);
  WriteTable45Head(s);
  WriteTable46Head(s);
  BuildFactorLabels(s);
  WriteTable49Head(s);
}

void ShowResponseGraph(AnalysisSession& s) {
  // The picture file is chosen before the NOGRAPH test, so --svg still gives a picture when the
  // console graph was declined.
  ChooseResponseGraphFile(s);
  if (s.NOGRAPH) return;
  DrawResponseGraph(s);
}

void EndSession(AnalysisSession& s) {
  ListReportFiles(s);
  s.console.Text(" TYPE <CR> OR <ENTER> TO END THE SESSION").End();
  Pause(s, 0);
}

namespace {

// Runs |work|; running out of memory ends the session like any error, and
// the session still ends in order: the files flushed and closed.
template <typename Work>
void Guarded(AnalysisSession& s, Work work) {
  if (!WithinMemory(work)) s.stop.StopByError(std::string(kOutOfMemory));
}

// A failed console or a signal ends the session after the stage.
void CheckConsole(AnalysisSession& s) {
  Console* console = CurrentPlatform().console;
  const std::string failure = console->OutputFailure();
  // A failed output and a pending signal are both reported to the stop, the failure first.
  if (!failure.empty()) s.stop.StopByError(failure);
  const int signal = console->PendingSignal();
  if (signal != 0) s.stop.StopBySignal(signal);
}

// Whether the results of |stage| are kept after its run, by the stop.
bool KeepsStage(const AnalysisSession& s, const Stage& stage) {
  // A stage without a record function, or a session that keeps no results, is settled here. The
  // stop then decides for the rest.
  if (stage.record == nullptr || !s.KeepsResults()) return false;
  switch (stage.keep) {
    case KeepAfter::kNoStop:
      return !s.stop.stopped();
    case KeepAfter::kVerdict:
      // A verdict is a finding of the analysis, so its figures are kept; an error or a signal in
      // the same stage discards them.
      return !s.stop.stopped() || s.stop.kind == StopKind::kVerdict;
    case KeepAfter::kAnyStop:
      return true;
  }
  return false;
}

}  // namespace

int RunSession(AnalysisSession& s, const char* last_stage) {
  // The settings dialogue makes comparisons while its stage runs, so they are recorded through
  // this hook and not by the stage's own record function.
  s.record_comparison = s.KeepsResults() ? RecordComparison : nullptr;
  for (const Stage& stage : kStages) {
    if (s.stop.stopped()) break;
    Guarded(s, [&] {
      stage.run(s);
      // Warnings carry no stage when they are raised. Those still unnamed after a stage came from
      // it, and earlier ones keep their names.
      for (WarningResult& warning : s.warnings) {
        if (warning.stage.empty()) warning.stage = stage.name;
      }
      // The picture, written in a later stage, notes the warnings too.
      if (s.KeepsResults()) s.results.warnings = s.warnings;
      // The record sees a stop made by the stage itself, but not one that CheckConsole finds
      // afterwards. If memory runs out in the stage, this step and the flush are skipped.
      if (KeepsStage(s, stage)) stage.record(s);
      FlushReportFiles(s);
    });
    CheckConsole(s);
    // The loop breaks before running a stage once stopped, so this names the stage in which the
    // stop came.
    if (s.stop.stopped()) s.stop.stage = stage.name;
    // The named stage is run before the walk ends. A null |last_stage| runs them all.
    if (last_stage != nullptr && std::strcmp(stage.name, last_stage) == 0) break;
  }
  // The table's last name, "end", is passed even when the walk was cut short: it names the stage
  // for a signal that comes after the stages are over.
  return FinishSession(s, std::rbegin(kStages)->name);
}

void HoldClosingWindow(bool window_closes_with_program) {
  Console* console = CurrentPlatform().console;
  // There is no wait when the window stays open anyway, when a signal has asked the program to
  // end, or when the console can no longer show the line.
  if (!window_closes_with_program || console->PendingSignal() != 0 ||
      !console->OutputFailure().empty()) {
    return;
  }
  console->Write(kCloseWindowLine);
  console->Write("\n");
  console->Pause(0);
}
