// Test-only: whole sessions of the fixed-clock programs.
#include "tests/support/real_session.h"

#include <cstdio>

#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"

// Runs one program from start to exit in a scratch folder and copies its status, both output
// streams and the folder's files into the result. The copying comes before the return because the
// folder is deleted with its object.
RealSession RunRealSession(const ProgramVariant& variant, const ClockTime& time,
                           const std::map<std::string, std::string>& inputs,
                           const std::vector<std::string>& answers) {
  RealSession session;
  const ScratchFolder folder;
  // Without a folder nothing runs, and the status stays -1.
  if (folder.path().empty()) return session;
  for (const auto& [name, content] : inputs) folder.Put(name, content);
  char clock[64];
  std::snprintf(clock, sizeof clock, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month,
                time.day, time.hour, time.minute, time.second);
  SetChildEnvironment("KH_FIXED_CLOCK", clock);
  std::string input;
  for (const std::string& answer : answers) input += answer + "\n";
  // Compared by address: an equal copy of kKestrel would select the other program.
  const bool kestrel = &variant == &kKestrel;
  const ChildRun run =
      RunRealProgram(kestrel ? KH_KESTREL_FIXED_CLOCK_BINARY : KH_HARRIER_FIXED_CLOCK_BINARY,
                     folder.path(), input);
  session.status = run.status;
  session.console = run.out;
  session.errors = run.err;
  for (const std::string& name : folder.Names()) session.files[name] = folder.Get(name);
  return session;
}
