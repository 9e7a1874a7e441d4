// The entry shared by both programs.
#include "programs/program.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "platform/random.h"
#include "platform/real_platform.h"
#include "programs/session_flow.h"
#include "session/session_state.h"

namespace {

constexpr std::string_view kVersion = "1.0.0";

std::string HelpText(const ProgramVariant& variant) {
  const std::string name = variant.program_name;
  const std::string folder = "~/" + name + "-samples";
  const std::string nominal = variant.sample_nominal;
  std::string end = nominal;  // the same count of zeros ends the session
  std::replace(end.begin(), end.end(), '1', '0');
  return "Usage: " + name +
         " [--help | --version]\n"
         "Analyses an L8 robust-design experiment with a dynamic characteristic\n"
         "(" +
         std::to_string(variant.nf_low) + " or " + std::to_string(variant.nf_high) +
         " control factors). The program asks its questions on the\n"
         "console, reads the parameter file (.PAR) and the measured-data file (.DAT)\n"
         "of the current directory, and leaves nine report files there.\n"
         "\n"
         "The sample experiments are installed in " KH_SAMPLES_DIR
         ".\n"
         "To run the program on them in a folder of your own:\n"
         "  cp -r " KH_SAMPLES_DIR " " +
         folder + "\n" + "  cd " + folder + " && " + name + "\n" +
         "A session there with the answers piped in from a file, one a line (graph on,\n"
         "both default files, the S/N ratio, the nominal settings, the end answer):\n"
         "  printf '1\\n\\n\\n3\\n" +
         nominal + "\\n" + end + "\\n' >answers.txt\n" + "  " + name + " <answers.txt\n";
}

// Runs one session on the real console, clock and files of the current
// directory.
int RunInteractiveSession(const ProgramVariant& variant) {
  std::unique_ptr<Console> console = NewStreamConsole(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
  std::unique_ptr<Clock> clock = NewSystemClock();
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
  OpenMissingStandardStreams();
  if (argc > 1) {
    const std::string_view option = argv[1];
    if (argc == 2 && option == "--help") {
      return WriteToStream(STDOUT_FILENO, HelpText(variant)) ? kExitNormal : kExitError;
    }
    if (argc == 2 && option == "--version") {
      const std::string text = std::string(variant.program_name) + " " + std::string(kVersion) +
                               " (" + variant.version_tag + ")\n";
      return WriteToStream(STDOUT_FILENO, text) ? kExitNormal : kExitError;
    }
    WriteToStream(STDERR_FILENO,
                  std::string("usage: ") + variant.program_name + " [--help | --version]\n");
    return kExitError;
  }
  int status = kExitError;
  try {
    status = RunInteractiveSession(variant);
  } catch (const std::bad_alloc&) {
    // Out of memory even while the session ended; its files were flushed
    // and closed as it went.
    WriteErrorLine("OUT OF MEMORY: THE SESSION CANNOT GO ON\n");
  }
  // A signal that the console recorded ends the process by that signal,
  // now that the terminal is restored and the report files are closed.
  if (RecordedSignal() != 0) return EndBySignal(RecordedSignal());
  return status;
}
