// Every way a session ends, with and without the options that add files:
// the exit status, and what the JSON results say of it (its status and
// whether the session is complete), or that no JSON file was made.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/golden_files.h"
#include "tests/support/option_session.h"

namespace {

// Seven answers, given in order, that take the sample to status 0. The signal cases below count
// how many of these are left, so adding or dropping an answer moves the question at which their
// signal comes.
const std::vector<std::string> kAnswers = {"0", "", "", "3", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0", ""};

std::map<std::string, std::string> Sample() { return GoldenInputs("k7_plating_l4_graph"); }

// The sample with |from| replaced by |to| in file |name|.
std::map<std::string, std::string> SampleWith(const char* name, const std::string& from,
                                              const std::string& to) {
  std::map<std::string, std::string> inputs = Sample();
  std::string& text = inputs[name];
  // Replaces the first match only. replace throws std::out_of_range when find gives npos, so
  // |from| must occur in the file. Callers put line breaks around a number to match a whole line:
  // a 3 within 13 stays as it is.
  text.replace(text.find(from), from.size(), to);
  return inputs;
}

// The JSON's exit status, or -1 without one.
int JsonStatus(const std::string& json) {
  // The key takes in the colon and the blank, so the number starts right after it, and atoi stops
  // at the first character that is not a digit.
  const std::string key = "\"exit_status\": ";
  const std::size_t at = json.find(key);
  return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + key.size());
}

using Prepare = std::function<void(FakePlatform&)>;

// A signal raised as a file is given the name |name|.
Prepare SignalAtRename(const std::string& name) {
  // Both lambdas hold |name| by value because they run after this function has returned. |fake| is
  // held by reference, so the hook must not outlive the platform it is set on.
  return [name](FakePlatform& fake) {
    fake.files.OnRename([name, &fake](const std::string& to) {
      if (to == name) fake.console.RaiseSignalNow(SIGTERM);
    });
  };
}

// The table fills this by position, so a new field must be added to each row at the same place.
// Where a new JSON file is expected, json_status equals status.
struct Ending {
  std::string way;
  const ProgramVariant* variant;
  std::map<std::string, std::string> inputs;
  std::vector<std::string> answers;
  Prepare prepare;
  bool with_options_only;  // a fault of a result file
  int status;
  int json_status;           // -1: no JSON file is made (the session stopped before it)
  const char* earlier_json;  // the earlier JSON file, or null; kept when it is not replaced
};

// The statuses follow one scheme: 0 for a normal end, 1 for a worded stop or a failed verdict, 2
// for an error, and 128 plus the number for a signal, so SIGTERM (15) gives 143.
std::vector<Ending> Endings() {
  std::vector<Ending> endings = {
      {"normal", &kKestrel, Sample(), kAnswers, {}, false, 0, 0, nullptr},
      {"worded stop before the report files",
       &kHarrier,
       Sample(),
       {"0", "SAMPLA", ""},
       {},
       false,
       1,
       -1,
       nullptr},
      {"worded stop",
       &kKestrel,
       SampleWith("SAMPLA.DAT", "\n3\n", "\n11\n"),
       kAnswers,
       {},
       false,
       1,
       1,
       nullptr},
      {"verdict failure",
       &kHarrier,
       TotsumsqRoundedToZero(),
       {"0", "", "", "4"},
       {},
       false,
       1,
       1,
       nullptr},
      {"error before the report files",
       &kKestrel,
       Sample(),
       {"0", "NOSUCH"},
       {},
       false,
       2,
       -1,
       nullptr},
      {"error",
       &kKestrel,
       SampleWith("SAMPLA.DAT", "\n4\n", "\n0\n"),
       kAnswers,
       {},
       false,
       2,
       2,
       nullptr},
      {"end of input",
       &kKestrel,
       Sample(),
       {"1", "", "", "3", "1,1,1,1,1,1,1"},
       {},
       false,
       2,
       2,
       nullptr},
      {"out of memory", &kKestrel, Sample(), kAnswers,
       [](FakePlatform& fake) { fake.console.RunOutOfMemoryAtAnswer(4); }, false, 2, 2, nullptr},
      {"signal while the report files close", &kKestrel, Sample(), kAnswers,
       [](FakePlatform& fake) {
         fake.files.OnClose([&fake] { fake.console.RaiseSignalNow(SIGTERM); });
       },
       false, 128 + SIGTERM, 128 + SIGTERM, nullptr},
      {"signal once the page has its place", &kKestrel, Sample(), kAnswers,
       SignalAtRename("SAMPLALR.HTML"), true, 0, 0, nullptr},
      {"signal once the data has its place", &kKestrel, Sample(), kAnswers,
       SignalAtRename("SAMPLALR.JSON"), true, 0, 0, nullptr},
      {"picture cannot be written", &kKestrel, Sample(), kAnswers,
       [](FakePlatform& fake) { fake.files.FailWritesAfter("SAMPLALG.SVG", 100); }, true, 2, 2,
       nullptr},
      {"readings' picture cannot take its place", &kKestrel, Sample(), kAnswers,
       [](FakePlatform& fake) { fake.files.FailRenameTo("SAMPLALF.SVG"); }, true, 2, 2, nullptr},
      {"page cannot be written", &kKestrel, Sample(), kAnswers,
       [](FakePlatform& fake) { fake.files.FailWritesAfter("SAMPLALR.HTML", 100); }, true, 2, 2,
       nullptr},
      {"page cannot take its place", &kKestrel, Sample(), kAnswers,
       [](FakePlatform& fake) { fake.files.FailRenameTo("SAMPLALR.HTML"); }, true, 2, 2, nullptr},
      {"data cannot be written", &kKestrel, Sample(), kAnswers,
       [](FakePlatform& fake) {
         // The earlier file is put there first, so that the test can tell a kept file from one
         // that was overwritten or removed by the failed write.
         fake.files.Put("SAMPLALR.JSON", "AN EARLIER DATA FILE");
         fake.files.FailWritesAfter("SAMPLALR.JSON", 100);
       },
       true, 2, -1, "AN EARLIER DATA FILE"},
      {"data cannot take its place", &kKestrel, Sample(), kAnswers,
       [](FakePlatform& fake) {
         // The same earlier file, but here the failure comes at the rename and not while the data
         // is written.
         fake.files.Put("SAMPLALR.JSON", "AN EARLIER DATA FILE");
         fake.files.FailRenameTo("SAMPLALR.JSON");
       },
       true, 2, -1, "AN EARLIER DATA FILE"},
      {"a signal, then the page cannot take its place", &kKestrel, Sample(), kAnswers,
       [](FakePlatform& fake) {
         // Two faults in one session: the expected status is 128 + 2 = 130, not the 2 that the
         // failed rename gives alone, so the signal decides.
         fake.files.FailRenameTo("SAMPLALR.HTML");
         fake.files.OnClose([&fake] { fake.console.RaiseSignalNow(SIGINT); });
       },
       true, 128 + SIGINT, 128 + SIGINT, nullptr},
  };
  // Each signal the console records, at the question of the settings: the
  // POSIX numbers of SIGHUP, SIGINT, SIGQUIT and SIGTERM (Windows gives 1,
  // 2 and 15 for a closed window, Ctrl-C and a logoff).
  for (const int signal : {1, 2, 3, 15}) {
    endings.push_back({"signal " + std::to_string(signal) + " at a question", &kKestrel, Sample(),
                       kAnswers,
                       [signal](FakePlatform& fake) {
                         // |signal| is copied since the loop variable is gone by the time a line
                         // is read.
                         fake.console.OnReadLine([&fake, signal] {
                           // Without this condition the signal would be asked for at every line
                           // read, not at the one question where three of the seven answers are
                           // left.
                           if (fake.console.answers_left() == 3) {
                             fake.console.RaiseSignalAtNextWait(signal);
                           }
                         });
                       },
                       false, 128 + signal, 128 + signal, nullptr});
  }
  return endings;
}

// Runs each ending with all three options on and again with all off. An ending's prepare function
// is therefore used for two runs and must set up everything on the platform it is given.
TEST(SessionEndTest, EveryWayASessionEndsHasItsStatusAndItsJsonSaysIt) {
  for (const Ending& e : Endings()) {
    for (const bool options : {true, false}) {
      if (!options && e.with_options_only) continue;
      const OptionRun run = RunWithOptions(*e.variant, {2001, 3, 15, 14, 5, 30}, e.inputs,
                                           e.answers, {options, options, options}, e.prepare);
      const std::string what = e.way + (options ? ", with the options" : "");
      EXPECT_EQ(e.status, run.status) << what << "\n" << run.fake->console.transcript();
      // Compares addresses, so a row must point at kKestrel itself. With "R.JSON" the prefix gives
      // SAMPLALR.JSON, the name used in the table's faults.
      const std::string prefix = e.variant == &kKestrel ? "SAMPLAL" : "SAMPLBB";
      const std::string json = run.fake->files.Get(prefix + "R.JSON");
      // With the options off no ending may leave a JSON file, not even the normal one, and the
      // checks below do not apply.
      if (!options) {
        EXPECT_FALSE(run.fake->files.Has(prefix + "R.JSON")) << what;
        continue;
      }
      // JsonStatus would give -1 for the earlier text as well as for no file; comparing the whole
      // text shows that the old file is untouched.
      if (e.earlier_json != nullptr) {
        EXPECT_EQ(e.earlier_json, json) << what;
      } else {
        EXPECT_EQ(e.json_status, JsonStatus(json)) << what;
      }
      // Only status 0 counts as complete; 1, 2 and the signal statuses must all say false. At -1
      // there is no new JSON to look into.
      if (e.json_status >= 0) {
        const bool complete = e.json_status == 0;
        EXPECT_NE(std::string::npos,
                  json.find(complete ? "\"complete\": true" : "\"complete\": false"))
            << what;
      }
      // Holds for every ending run with the options, also after a failed write or rename: no fresh
      // name may be left behind.
      EXPECT_EQ(std::vector<std::string>{}, run.fake->files.FreshNames()) << what;
    }
  }
}

}  // namespace
