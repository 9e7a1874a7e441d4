// Test-only: whole sessions on the fake platform with the options that add
// files (--svg, --html, --json) and the confirmation run (--confirm).
#ifndef TESTS_SUPPORT_OPTION_SESSION_H_
#define TESTS_SUPPORT_OPTION_SESSION_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "session/session_state.h"
#include "tests/support/fake_platform.h"

/// The options of a session.
struct SessionOptions {
  bool svg = false;
  bool html = false;
  bool json = false;
  std::string confirm{};   ///< --confirm NAME, "" without it
  double target_beta = 0;  ///< --target-beta B, 0 without it
};

/// A session that ran, with the fake platform it ran on.
struct OptionRun {
  int status = -1;
  std::unique_ptr<FakePlatform> fake;
  std::unique_ptr<AnalysisSession> session;
};

/// Runs a session of |variant| with |options| on a fake platform whose clock
/// stands at |time|, whose files are |inputs| (name, content) and whose
/// console plays |answers|; |prepare| may make files fail first.
OptionRun RunWithOptions(const ProgramVariant& variant, const ClockTime& time,
                         const std::map<std::string, std::string>& inputs,
                         const std::vector<std::string>& answers, const SessionOptions& options,
                         const std::function<void(FakePlatform&)>& prepare = {});

/// The input files of the golden session in tests/golden/|folder| (its .PAR
/// and .DAT files).
std::map<std::string, std::string> GoldenInputs(const std::string& folder);

/// HARRIER inputs whose beta values lie within 1E-4 dB of 100 dB: the float
/// sum of squares loses their spread, TOTSUMSQ is 0 and TOTFACTSQ is not, so
/// ERRSQ = -TOTFACTSQ fails the verdict (status 1) with the answers
/// {"0", "", "", "4"}.
std::map<std::string, std::string> TotsumsqRoundedToZero();

#endif  // TESTS_SUPPORT_OPTION_SESSION_H_
