// Test-only: the experiments and the table of confirmation files.
#include "tests/support/confirmation_cases.h"

#include "tests/support/fake_platform.h"

namespace {

// Builds the experiments, replays one through a whole scripted session together with a
// confirmation file, and tabulates such files with their verdicts. SourceInputs keys each file by
// its base name without the folder, so the session finds it in memory under the plain name.
// RunConfirmation then adds the confirmation file and queues the console answers in the order the
// dialogue asks for them. VerdictCases stores the experiment functions rather than their results,
// so an experiment's inputs are read only when a test calls the function.
std::map<std::string, std::string> SourceInputs(const std::string& folder,
                                                const std::string& base) {
  return {{base + ".PAR", ReadSourceFile(folder + base + ".PAR")},
          {base + ".DAT", ReadSourceFile(folder + base + ".DAT")}};
}

}  // namespace

Experiment KestrelSeven() {
  return {&kKestrel, "", SourceInputs("samples/", "SAMPLA"), "1,1,1,1,1,1,1", "0,0,0,0,0,0,0"};
}
// The parameter answer is the same base name that keys the inputs, and the nominal and end answers
// carry one number per factor, six here.
Experiment KestrelSix() {
  return {&kKestrel, "K6NONE", SourceInputs("tests/matrix/golden/inputs/", "K6NONE"), "1,1,1,1,1,1",
          "0,0,0,0,0,0"};
}
Experiment HarrierFour() {
  return {&kHarrier, "", SourceInputs("samples/", "SAMPLB"), "1,1,1,1", "0,0,0,0"};
}
Experiment HarrierFive() {
  return {&kHarrier, "", GoldenInputs("h5_rather_high_pool"), "1,1,1,1,1", "0,0,0,0,0"};
}
Experiment HarrierFiveSixLevels() {
  return {&kHarrier, "H5L4", SourceInputs("tests/matrix/golden/inputs/", "H5L4"), "1,1,1,1,1",
          "0,0,0,0,0"};
}

OptionRun RunConfirmation(const Experiment& e, int snchoice, const std::string& file,
                          const std::vector<std::string>& settings) {
  std::map<std::string, std::string> inputs = e.inputs;
  inputs["T.CNF"] = file;
  // Answers are used up strictly in order, so one prompt more or less shifts all later ones.
  // KestrelSeven with choice 3 and no settings queues "0", "", "", "3", seven ones, then seven
  // zeros.
  std::vector<std::string> answers = {"0", e.parameter_answer, "", std::to_string(snchoice),
                                      e.nominal};
  answers.insert(answers.end(), settings.begin(), settings.end());
  answers.push_back(e.end);
  SessionOptions options;
  options.html = options.json = true;
  // Must be the key under which the file was added to the inputs above.
  options.confirm = "T.CNF";
  return RunWithOptions(*e.variant, {2001, 3, 15, 14, 5, 30}, inputs, answers, options);
}

std::vector<VerdictCase> VerdictCases() {
  // Shared by two rows: the verdict depends on the analysis too, so the same file is inside under
  // choice 3 and below under choice 4. A file lists factor levels, readings per signal level, then
  // the readings; the HARRIER 5 S/N row puts each value on its own line, so its ten readings are
  // five pairs.
  const std::string sample = ReadSourceFile(kSampleFile);
  return {
      {"KESTREL 7, S/N, the sample", KestrelSeven, 3, sample, Verdict::kInside},
      {"KESTREL 7, S/N, readings closer to the line than predicted", KestrelSeven, 3,
       "1,1,2,1,1,2,1\n4\n2.4501,2.4512,2.4498,2.4507\n4.9010,4.9003,4.9021,4.9008\n"
       "7.3512,7.3497,7.3505,7.3519\n",
       Verdict::kAbove},
      {"KESTREL 7, S/N, scattered readings", KestrelSeven, 3,
       "2,2,1,2,2,1,2\n3\n2.1,2.6,2.4\n4.6,5.3,4.9\n7.8,6.9,7.4\n", Verdict::kBelow},
      {"KESTREL 7, beta, the sample: its slope is below the range", KestrelSeven, 4, sample,
       Verdict::kBelow},
      {"KESTREL 7, beta, a falling line whose slope's size is inside", KestrelSeven, 4,
       "1,1,2,1,1,2,1\n4\n-2.60,-2.45,-2.54,-2.40\n-5.08,-4.94,-5.16,-5.01\n"
       "-7.62,-7.45,-7.65,-7.51\n",
       Verdict::kInside},
      {"KESTREL 6, pooled A, C and F at level 1", KestrelSix, 3,
       "1,2,1,2,2,1\n2\n1.6741,1.6759\n3.3490,3.3512\n5.0230,5.0262\n", Verdict::kBelow},
      {"HARRIER 4, S/N", HarrierFour, 3,
       "1,1,1,1\n3\n15.9,16.1,15.8\n31.2,31.0,31.4\n46.6,46.9,46.5\n62.1,61.8,62.4\n",
       Verdict::kInside},
      {"HARRIER 5, S/N, one reading a line", HarrierFive, 3,
       "1\n1\n1\n1\n1\n2\n14.5\n14.9\n29.8\n29.5\n44.4\n44.1\n59.0\n59.5\n74.2\n73.8\n",
       Verdict::kInside},
      {"HARRIER 5, beta, six signal levels", HarrierFiveSixLevels, 4,
       "2,2,2,2,2\n2\n1.39,1.41\n2.81,2.78\n4.22,4.19\n5.58,5.62\n7.04,6.97\n8.42,8.38\n",
       Verdict::kAbove},
  };
}
