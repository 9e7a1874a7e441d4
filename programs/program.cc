// The entry shared by both programs.
#include "programs/program.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/random.h"
#include "platform/real_platform.h"
#include "programs/session_flow.h"
#include "session/session_state.h"

namespace {

constexpr std::string_view kVersion = "1.0.0";

std::string HelpText(const ProgramVariant& variant) {
  const std::string name = variant.program_name;
  return "Usage: " + name +
         " [--help | --version]\n"
         "Analyses an L8 robust-design experiment with a dynamic characteristic\n"
         "(" +
         std::to_string(variant.nf_low) + " or " + std::to_string(variant.nf_high) +
         " control factors). The program asks its questions on the\n"
         "console, reads the parameter file (.PAR) and the measured-data file (.DAT)\n"
         "of the current directory, and leaves nine report files there.\n";
}

// Runs one session on the real console, clock and files of the current
// directory.
int RunInteractiveSession(const ProgramVariant& variant, std::unique_ptr<Clock> clock) {
  std::unique_ptr<Console> console = NewStreamConsole(kStandardInput, kStandardOutput);
  std::unique_ptr<Files> files = NewDirectoryFiles(".");
  MersenneRandom random;
  const Platform previous = InstallPlatform({console.get(), clock.get(), files.get(), &random});
  auto session = std::make_unique<AnalysisSession>();
  ResetSession(session.get(), variant);
  // RunSession flushes and closes every report file on each way out, a
  // signal included.
  const int status = RunSession(*session);
  session.reset();
  InstallPlatform(previous);
  // The console restores the terminal mode and the signal dispositions
  // before the process exits.
  console.reset();
  return status;
}

}  // namespace

int RunProgram(const ProgramVariant& variant, int argc, char** argv) {
  return RunProgram(variant, argc, argv, NewSystemClock());
}

int RunProgram(const ProgramVariant& variant, int argc, char** argv, std::unique_ptr<Clock> clock) {
  OpenMissingStandardStreams();
  if (argc > 1) {
    const std::string_view option = argv[1];
    if (argc == 2 && option == "--help") {
      return WriteToStream(kStandardOutput, HelpText(variant)) ? kExitNormal : kExitError;
    }
    if (argc == 2 && option == "--version") {
      const std::string text = std::string(variant.program_name) + " " + std::string(kVersion) +
                               " (" + variant.version_tag + ")\n";
      return WriteToStream(kStandardOutput, text) ? kExitNormal : kExitError;
    }
    WriteToStream(kStandardError,
                  std::string("usage: ") + variant.program_name + " [--help | --version]\n");
    return kExitError;
  }
  return RunInteractiveSession(variant, std::move(clock));
}
