// The entry shared by both programs.
#include "programs/program.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/random.h"
#include "platform/real_platform.h"
#include "session/session_flow.h"
#include "session/session_state.h"

namespace {

constexpr const char* kVersion = "1.0";

void PrintHelp(const ProgramVariant& variant) {
  std::printf(
      "Usage: %s [--help | --version]\n"
      "Analyses an L8 robust-design experiment with a dynamic characteristic\n"
      "(%d or %d control factors). The program asks its questions on the\n"
      "console, reads the parameter file (.PAR) and the measured-data file (.DAT)\n"
      "of the current directory, and leaves nine report files there.\n",
      variant.program_name, variant.nf_low, variant.nf_high);
}

}  // namespace

int RunProgram(const ProgramVariant& variant, int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      PrintHelp(variant);
      return kExitNormal;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::printf("%s %s (%s)\n", variant.program_name, kVersion, variant.version_tag);
      return kExitNormal;
    }
    std::fprintf(stderr, "usage: %s [--help | --version]\n", variant.program_name);
    return kExitError;
  }
  std::unique_ptr<Console> console = NewStreamConsole(STDIN_FILENO, STDOUT_FILENO);
  std::unique_ptr<Clock> clock = NewSystemClock();
  std::unique_ptr<Files> files = NewDirectoryFiles(".");
  MersenneRandom random;
  InstallPlatform({console.get(), clock.get(), files.get(), &random});
  auto session = std::make_unique<AnalysisSession>();
  ResetSession(session.get(), variant);
  const int status = RunSession(*session);
  session.reset();
  console.reset();  // restores the terminal
  return status;
}
