// Tests of the inference in the result files: a table of whole sessions (the
// saturated sample with its confirmation run, HARRIER's golden session with
// error degrees of freedom left and no noise factors) and what the page's section and the JSON
// object say.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/fake_platform.h"
#include "tests/support/option_session.h"

namespace {

struct Case {
  const char* name;
  const ProgramVariant* variant;
  std::map<std::string, std::string> inputs;
  std::vector<std::string> answers;
  const char* confirm;
  const char* prefix;
  std::vector<std::string> in_json;  // texts the JSON holds
  std::vector<std::string> in_html;  // texts the page holds
};

std::vector<Case> Cases() {
  std::map<std::string, std::string> sample = GoldenInputs("k7_plating_l4_graph");
  sample["SAMPLA.CNF"] = ReadSourceFile("samples/SAMPLA.CNF");
  return {
      {"saturated sample, confirmation run",
       &kKestrel,
       sample,
       {"0", "", "", "3", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0", ""},
       "SAMPLA.CNF",
       "SAMPLAL",
       {"\"additivity_judged\": false", "cannot judge additivity", "\"error_sum_of_squares\": 0,",
        "\"confirmation_interval_95\": {", "\"inside\": true", "\"moves_slope_most\": \"HUMIDITY\"",
        "\"code\": \"G\"", "\"dof\": 2.3333333333333335"},
       {"<h2>Inference</h2>", "cannot judge additivity; a confirmation run can",
        "Lenth's t approximation", "Ye and Hamada, 2000", "<figure id=\"half-normal\">",
        "id=\"noise-slopes\"", "Noise: the slope under each condition",
        "Against its 95 % prediction interval the confirmation run agrees"}},
      {"error degrees of freedom, no noise factors",
       &kHarrier,
       GoldenInputs("h5_rather_high_pool"),
       SplitLines(ReadSourceFile("tests/golden/h5_rather_high_pool/answers.txt")),
       "",
       "SAMPLBL",
       {"\"additivity_judged\": true", "\"noise\": null", "\"noise_note\": \"no noise factors\"",
        "\"code\": null", "\"confidence_interval_95\": ["},
       {"judges additivity on the error of the 2 unassigned columns", "Not known: no noise factors",
        "95 % confidence interval of the mean at the optimum"}},
  };
}

TEST(InferenceResultsTest, SectionAndObjectOfEachSession) {
  for (const Case& c : Cases()) {
    const OptionRun run = RunWithOptions(*c.variant, {2001, 3, 15, 14, 5, 30}, c.inputs, c.answers,
                                         {false, true, true, c.confirm});
    const std::string json = run.fake->files.Get(c.prefix + std::string("R.JSON"));
    const std::string html = run.fake->files.Get(c.prefix + std::string("R.HTML"));
    for (const std::string& text : c.in_json) {
      EXPECT_NE(std::string::npos, json.find(text)) << c.name << ": " << text;
    }
    for (const std::string& text : c.in_html) {
      EXPECT_NE(std::string::npos, html.find(text)) << c.name << ": " << text;
    }
    // The section comes after the analysis of variance, before the optimum.
    const std::size_t section = html.find("<h2>Inference</h2>");
    EXPECT_LT(html.find("<h2>Analysis of variance</h2>"), section) << c.name;
    EXPECT_LT(section, html.find("<h2>Optimum</h2>")) << c.name;
  }
}

}  // namespace
