// Test-only: the experiments that confirmation files are read against and
// a table of confirmation files with the verdict each must get, shared by
// the tests of the check and by its comparison with R.
#ifndef TESTS_SUPPORT_CONFIRMATION_CASES_H_
#define TESTS_SUPPORT_CONFIRMATION_CASES_H_

#include <map>
#include <string>
#include <vector>

#include "session/program_variant.h"
#include "tests/support/option_session.h"

/// An experiment: its input files and the answers that lead to its
/// settings dialogue.
struct Experiment {
  const ProgramVariant* variant;
  const char* parameter_answer;  ///< "" for the default file
  std::map<std::string, std::string> inputs;
  std::string nominal;
  std::string end;
};

/// KESTREL's sample (7 factors, D and G pooled under the S/N ratio), a
/// 6-factor experiment with A, C and F pooled, HARRIER's sample (4
/// factors), a 5-factor one (its beta analysis fails additivity) and a
/// 5-factor one with six signal levels and one reading at each.
Experiment KestrelSeven();
Experiment KestrelSix();
Experiment HarrierFour();
Experiment HarrierFive();
Experiment HarrierFiveSixLevels();

/// Runs |e| with --confirm T.CNF holding |file| and with --html and
/// --json, analysed by |snchoice|, with |settings| answered between the
/// nominal and the end answer.
OptionRun RunConfirmation(const Experiment& e, int snchoice, const std::string& file,
                          const std::vector<std::string>& settings = {});

/// KESTREL's sample confirmation file, in the source tree.
inline constexpr char kSampleFile[] = "samples/SAMPLA.CNF";

enum class Verdict { kInside, kAbove, kBelow };

/// A confirmation file of one experiment and what its check must say.
struct VerdictCase {
  const char* what;
  Experiment (*experiment)();
  int snchoice;
  std::string file;
  Verdict verdict;
};

/// Both programs with each factor count, both analyses, every verdict.
std::vector<VerdictCase> VerdictCases();

#endif  // TESTS_SUPPORT_CONFIRMATION_CASES_H_
