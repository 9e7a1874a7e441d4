// The entry shared by both programs.
#include "programs/program.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/random.h"
#include "platform/real_platform.h"
#include "programs/session_end.h"
#include "programs/session_flow.h"
#include "session/session_state.h"
#include "text/number_syntax.h"

namespace {

constexpr std::string_view kUsage =
    " [-h | --help | --version | [--svg] [--html] [--json] [--ascii] [--confirm NAME]"
    " [--target-beta B]]\n";

// The end of the refusal's usage line.
constexpr std::string_view kAsksForFiles =
    " (no file names: the program asks for its files as it runs)";

// The options of a session: files added to the report files, the graph's
// ASCII dots, and the confirmation file.
struct Options {
  bool svg = false;
  bool html = false;
  bool json = false;
  bool ascii = false;
  std::string confirm;     // the name after --confirm, "" without it
  double target_beta = 0;  // the positive number after --target-beta, 0 without it
};

// The number after --target-beta: above 0 and finite.
bool ReadTargetBeta(const char* text, double* target) {
  float value = 0;
  if (*target != 0 || !ParseNumber(text, &value) || !(value > 0)) return false;
  *target = value;
  return true;
}

// True when every argument is one of the session's options, each given
// once at most (in any order); --confirm takes the next argument, a name
// that is not empty and does not start with '-': "--confirm --json" is an
// option left without its name, not a file named "--json".
bool ReadOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--confirm") {
      if (!options->confirm.empty() || i + 1 >= argc || argv[i + 1][0] == '\0' ||
          argv[i + 1][0] == '-') {
        return false;
      }
      options->confirm = argv[++i];
      continue;
    }
    if (option == "--target-beta") {
      if (i + 1 >= argc || !ReadTargetBeta(argv[++i], &options->target_beta)) return false;
      continue;
    }
    bool* flag = option == "--svg"     ? &options->svg
                 : option == "--html"  ? &options->html
                 : option == "--json"  ? &options->json
                 : option == "--ascii" ? &options->ascii
                                       : nullptr;
    if (flag == nullptr || *flag) return false;
    *flag = true;
  }
  return true;
}

std::string HelpText(const ProgramVariant& variant) {
  const std::string name = variant.program_name;
  const std::string nominal = variant.sample_nominal;
  std::string end = nominal;  // the same count of zeros ends the session
  std::replace(end.begin(), end.end(), '1', '0');
  return "Usage: " + name + std::string(kUsage) +
         "Analyses an L8 robust-design experiment with a dynamic characteristic\n"
         "(" +
         std::to_string(variant.nf_low) + " or " + std::to_string(variant.nf_high) +
         " control factors). The program asks its questions on the\n"
         "console, reads the parameter file (.PAR) and the measured-data file (.DAT)\n"
         "of the current directory, and leaves nine report files there.\n"
         "The options add files named like the report files, with these endings in\n"
         "place of the file number and .OUT:\n"
         "  --svg   G.SVG, a main-effects plot of the level means for reports\n"
         "          and F.SVG, every run's readings with its fitted line\n"
         "  --html  R.HTML, one self-contained HTML report of the whole session,\n"
         "          the picture and the nine text reports included\n"
         "  --json  R.JSON, the results as JSON data for other programs\n"
         "With --ascii the response graph is drawn with ASCII characters in place of\n"
         "braille dots, as it is when the locale's character set is not UTF-8.\n"
         "With --confirm NAME the session ends by checking a confirmation run: the\n"
         "file NAME of the current directory holds its settings (one level, 1 or 2,\n"
         "a factor), its number of readings at each signal level and the readings;\n"
         "their S/N ratio (or beta) is compared with the range predicted for the\n"
         "settings, on the console and in the files of --html, --json and --svg.\n"
         "With --target-beta B (a positive number) the session ends its settings with\n"
         "the two-step optimisation on the console: the S/N ratio made robust first,\n"
         "then the slope brought to B with the adjustment factor. The files of --html\n"
         "and --json hold the two-step optimisation in every session, with B when given.\n"
         "\n" +
         SamplesHelp(name, nominal, end);
}

// Runs one session on the real console, clock and files of the current
// directory.
int RunInteractiveSession(const ProgramVariant& variant, std::unique_ptr<Clock> clock,
                          const Options& options) {
  std::unique_ptr<Console> console =
      NewStreamConsole(kStandardInput, kStandardOutput, kStandardError);
  std::unique_ptr<Files> files = NewDirectoryFiles(".");
  MersenneRandom random;
  const Platform previous =
      InstallPlatform({console.get(), clock.get(), files.get(), &random, InstalledSamplesFolder});
  auto session = std::make_unique<AnalysisSession>();
  ResetSession(session.get(), variant);
  session->svg_option = options.svg;
  session->html_option = options.html;
  session->json_option = options.json;
  session->ascii_option = options.ascii;
  session->confirm_name = options.confirm;
  session->target_beta = options.target_beta;
  // RunSession flushes and closes every report file on each way out, a
  // signal included, and fixes the status: a signal that comes after it
  // comes after the session's end.
  const int status = RunSession(*session);
  session.reset();
  HoldClosingWindow(ConsoleClosesWithProgram());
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
  Options options;
  if (argc > 1 && !ReadOptions(argc, argv, &options)) {
    const std::string_view option = argv[1];
    if (argc == 2 && (option == "--help" || option == "-h")) {
      return WriteToStream(kStandardOutput, HelpText(variant)) ? kExitNormal : kExitError;
    }
    if (argc == 2 && option == "--version") {
      const std::string text = std::string(variant.program_name) + " " +
                               std::string(kProgramVersion) + " (" + variant.version_tag + ")\n";
      return WriteToStream(kStandardOutput, text) ? kExitNormal : kExitError;
    }
    // One line: no file is named on the command line, which a new user may
    // try (kestrel SAMPLA.PAR); the session asks for its files.
    std::string usage = std::string("usage: ") + variant.program_name + std::string(kUsage);
    usage.insert(usage.size() - 1, kAsksForFiles);
    WriteToStream(kStandardError, usage);
    return kExitError;
  }
  int status = kExitError;
  if (!WithinMemory([&] { status = RunInteractiveSession(variant, std::move(clock), options); })) {
    // Out of memory before the session began or after it ended: its files
    // were flushed and closed as it went.
    WriteErrorLine(kOutOfMemoryLine);
  }
  // The session's signal ends the process by that signal, now that the
  // terminal is restored and the report files are closed. Where the system
  // cannot end the process so, it ends with the status a shell would show
  // for the signal.
  if (status <= kExitSignal) return status;
  EndBySignal(status - kExitSignal);
  return status;
}
