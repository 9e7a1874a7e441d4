// The confirmation run (--confirm) of the real program on the sample, the
// name found in another case as the input files are, and the observed
// values against R's least-squares line through the origin, lm(y ~ 0 + M),
// on the same readings. POSIX only: R and the program run under the
// system's shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "session/session_state.h"
#include "tests/support/confirmation_cases.h"
#include "tests/support/fake_platform.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

// R's least-squares line through the origin on the same readings (given to
// R as the exact values of their floats), then the same formulas in dB: the
// observed beta, error variance and value agree to the float's precision.
// The program rounds each running sum to float after each addition, and
// forms the residuals from its beta rounded to float: the error variance
// then exceeds the least-squares one by (beta error)^2 SMM / (n - 1).
TEST(ConfirmationByRTest, ObservedValuesAgreeWithR) {
  ScratchFolder folder;
  std::string script;
  std::vector<ConfirmationCheck> checks;
  std::vector<std::size_t> counts;
  std::vector<double> smms;  // the sum of M^2 over the readings
  const std::vector<VerdictCase> cases = VerdictCases();
  for (const VerdictCase& c : cases) {
    const OptionRun run = RunConfirmation(c.experiment(), c.snchoice, c.file);
    ASSERT_EQ(0, run.status) << c.what;
    const AnalysisSession& s = *run.session;
    std::string data = "M y\n";
    char number[64];
    double smm = 0;
    for (std::size_t n = 0; n < s.confirm_readings.size(); ++n) {
      const float m = s.M[1 + n / static_cast<std::size_t>(s.confirm_r)];
      smm += static_cast<double>(m) * m;
      std::snprintf(number, sizeof number, "%.17g %.17g\n", static_cast<double>(m),
                    static_cast<double>(s.confirm_readings[n]));
      data += number;
    }
    const std::string name = "case" + std::to_string(checks.size()) + ".txt";
    ASSERT_TRUE(folder.Put(name, data));
    script += " " + name + " " + std::to_string(c.snchoice);
    checks.push_back(s.confirmation);
    counts.push_back(s.confirm_readings.size());
    smms.push_back(smm);
  }
  const ChildRun r =
      RunRealProgram("/bin/sh", folder.path(),
                     "command -v Rscript >/dev/null || { echo missing; exit 0; }\n"
                     "exec Rscript --vanilla -e 'a <- commandArgs(TRUE)\n"
                     "for (i in seq(1, length(a), 2)) {\n"
                     "  d <- read.table(a[i], header = TRUE)\n"
                     "  fit <- lm(y ~ 0 + M, data = d)\n"
                     "  b <- unname(coef(fit)[1]); ve <- sum(residuals(fit)^2) / df.residual(fit)\n"
                     "  db <- if (a[i + 1] == \"4\") 10 * log10(b^2) else 10 * log10(b^2 / ve)\n"
                     "  cat(sprintf(\"%.17g %.17g %.17g\\n\", b, ve, db))\n"
                     "}'" +
                         script + "\n",
                     60000);
  if (r.out == "missing\n") GTEST_SKIP() << "Rscript is not installed";
  ASSERT_EQ(0, r.status) << r.err;
  std::istringstream lines(r.out);
  for (std::size_t i = 0; i < checks.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    double beta = 0;
    double errvar = 0;
    double db = 0;
    ASSERT_TRUE(lines >> beta >> errvar >> db) << r.out;
    // Each running sum rounds once an addition: n readings, n roundings of
    // at most half a float's unit each.
    const auto n = static_cast<double>(counts[i]);
    const double relative = n * std::ldexp(1.0, -24);
    const double beta_error = beta - checks[i].beta;
    EXPECT_NEAR(beta, checks[i].beta, std::fabs(beta) * relative);
    const double errvar_error = errvar * relative + beta_error * beta_error * smms[i] / (n - 1);
    EXPECT_NEAR(errvar, checks[i].error_variance, errvar_error);
    // 10 log10 turns a relative error e of beta^2 / Ve into 4.343 e dB; the
    // value is stored as a float.
    const double beta_part = 2 * std::fabs(beta_error / beta);
    const double ratio_error =
        cases[i].snchoice == 4 ? beta_part : beta_part + errvar_error / errvar;
    EXPECT_NEAR(db, checks[i].observed_db,
                4.343 * ratio_error + std::fabs(db) * std::ldexp(1.0, -23));
  }
}

// The sample with the option, its confirmation file named in another case
// than the file's own; two files that both match are refused.
TEST(ConfirmationProgramTest, SampleChecksItsConfirmationFileFoundInAnotherCase) {
  ScratchFolder folder;
  for (const char* name : {"SAMPLA.PAR", "SAMPLA.DAT"}) {
    ASSERT_TRUE(folder.CopyFromSource(std::string("samples/") + name));
  }
  ASSERT_TRUE(folder.Put("sampla.cnf", ReadSourceFile(kSampleFile)));
  ASSERT_TRUE(folder.Put("answers.txt", "0\n\n\n3\n1,1,1,1,1,1,1\n0,0,0,0,0,0,0\n\n"));
  const std::string command =
      std::string("exec '") + KH_KESTREL_BINARY + "' --confirm SAMPLA.CNF <answers.txt\n";
  const ChildRun found = RunRealProgram("/bin/sh", folder.path(), command);
  EXPECT_EQ(0, found.status) << found.out;
  EXPECT_NE(std::string::npos, found.out.find(" CONFIRMATION RUN FROM SAMPLA.CNF\n"
                                              " SETTINGS = (A1 B1 C2 D1 E1 F2 G1 )\n"))
      << found.out;
  EXPECT_NE(std::string::npos,
            found.out.find(" THE CONFIRMATION RUN AGREES WITH THE PREDICTION\n"));

  ASSERT_TRUE(folder.Put("Sampla.CNF", ReadSourceFile(kSampleFile)));
  const ChildRun refused = RunRealProgram("/bin/sh", folder.path(), command);
  EXPECT_EQ(2, refused.status);
  EXPECT_EQ(
      "SAMPLA.CNF: cannot read: more than one file has this name in another case: Sampla.CNF, "
      "sampla.cnf\n",
      refused.out);
}

// A confirmation file of the wrong shape, found once the parameter file
// and the data file's signal-level count are read, ends the session before
// the report files are made: an earlier session's reports keep every byte,
// and nothing else is left in the folder.
TEST(ConfirmationProgramTest, BadConfirmationFileLeavesTheEarlierReportsAsTheyWere) {
  ScratchFolder folder;
  for (const char* name : {"SAMPLA.PAR", "SAMPLA.DAT"}) {
    ASSERT_TRUE(folder.CopyFromSource(std::string("samples/") + name));
  }
  ASSERT_TRUE(folder.Put("answers.txt", "0\n\n\n3\n1,1,1,1,1,1,1\n0,0,0,0,0,0,0\n\n"));
  const std::string program = std::string("exec '") + KH_KESTREL_BINARY + "'";
  const ChildRun earlier = RunRealProgram("/bin/sh", folder.path(), program + " <answers.txt\n");
  ASSERT_EQ(0, earlier.status) << earlier.out;
  const std::vector<std::string> names = folder.Names();
  std::vector<std::string> reports;
  for (int n = 1; n <= 9; ++n) {
    const std::string name = "SAMPLAL" + std::to_string(n) + ".OUT";
    reports.push_back(folder.Get(name));
    ASSERT_FALSE(reports.back().empty()) << name;
  }
  struct Case {
    const char* file;
    const char* line;
  };
  const Case kCases[] = {
      {"1,1,3,1,1,2,1\n4\n2.53,2.38,2.47,2.34\n4.95,4.81,5.03,4.88\n7.42,7.26,7.45,7.31\n",
       "BAD.CNF:1: '3' is not a level of factor C (1 or 2); expected the level of factor C "
       "(setting 3 of 7) of the confirmation run\n"},
      {"1,1,2,1,1,2,1\n4\n2.53,2.38,2.47,2.34\n4.95,4.81,5.03,4.88\n7.42,7.26\n",
       "BAD.CNF:5: the file ends; expected reading 3 at signal level 3 of the confirmation run\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(folder.Put("BAD.CNF", c.file));
    const ChildRun bad = RunRealProgram(
        "/bin/sh", folder.path(), program + " --html --json --confirm BAD.CNF <answers.txt\n");
    EXPECT_EQ(2, bad.status);
    EXPECT_TRUE(bad.out.ends_with(c.line)) << bad.out;
    for (int n = 1; n <= 9; ++n) {
      EXPECT_EQ(reports[static_cast<std::size_t>(n - 1)],
                folder.Get("SAMPLAL" + std::to_string(n) + ".OUT"))
          << n;
    }
    std::vector<std::string> expected = names;
    expected.push_back("BAD.CNF");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, folder.Names());
  }
}

}  // namespace
