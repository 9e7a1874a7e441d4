// Test-only: whole sessions on the fake platform with the options that add
// files.
#include "tests/support/option_session.h"

#include "programs/session_flow.h"

// The fake platform is installed before the session is made and stays installed until the returned
// run is destroyed, so transcript and files can be read afterwards.
OptionRun RunWithOptions(const ProgramVariant& variant, const ClockTime& time,
                         const std::map<std::string, std::string>& inputs,
                         const std::vector<std::string>& answers, const SessionOptions& options,
                         const std::function<void(FakePlatform&)>& prepare) {
  OptionRun run;
  run.fake = std::make_unique<FakePlatform>(answers, time);
  for (const auto& [name, content] : inputs) run.fake->files.Put(name, content);
  // Runs once the inputs are in place, because Link throws for a name not there yet.
  if (prepare) prepare(*run.fake);
  run.session = std::make_unique<AnalysisSession>();
  ResetSession(run.session.get(), variant);
  // Set after the reset, so that it cannot undo them.
  run.session->svg_option = options.svg;
  run.session->html_option = options.html;
  run.session->json_option = options.json;
  run.session->confirm_name = options.confirm;
  run.session->target_beta = options.target_beta;
  run.status = RunSession(*run.session);
  return run;
}

std::map<std::string, std::string> GoldenInputs(const std::string& folder) {
  std::map<std::string, std::string> inputs;
  const std::string top = "tests/golden/" + folder + "/";
  for (const char* base : {"SAMPLA", "SAMPLB"}) {
    for (const char* ending : {".PAR", ".DAT"}) {
      const std::string name = std::string(base) + ending;
      const std::string content = ReadSourceFile(top + name);
      // A file that reads as empty gets no entry, so the session finds no such name.
      if (!content.empty()) inputs[name] = content;
    }
  }
  return inputs;
}

std::map<std::string, std::string> TotsumsqRoundedToZero() {
  std::string dat = "OUT\nUNIT\n1\n1\n2\n";
  // 20*log10(100001) is about 100.0000869; that deviation squared, near 7.5E-9, is far below the
  // float step of about 0.001 at 100 squared.
  for (const char* value :
       {"100001", "99999", "100001", "99999", "100000", "100001", "100000", "99999"}) {
    // Both columns are equal, so a row has no spread of its own.
    dat += std::string(value) + "," + value + "\n";
  }
  return {{"SAMPLB.PAR",
           "TOTSUMSQ ROUNDING\n4\nA,FIRST,2,L1,L2\nB,SECOND,2,L1,L2\nC,THIRD,2,L1,L2\n"
           "D,FOURTH,2,L1,L2\nP,SIGNAL\n1\nONE\n0\n"},
          {"SAMPLB.DAT", dat}};
}
