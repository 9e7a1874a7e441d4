// Tests of the outlying readings in the JSON results: null before the runs,
// an empty list for a clean experiment, and a flagged reading with its
// place, its residual and its t, an infinite t as null with its note, the
// confirmation run's readings named as such.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "results/json_results.h"

namespace {

// The text of the document from "outlying_readings" to the next section.
std::string Section(const std::string& json) {
  const std::size_t at = json.find("\"outlying_readings\"");
  if (at == std::string::npos) return "";
  return json.substr(at, json.find("\"anova\"", at) - at);
}

TEST(OutlyingReadingsJsonTest, ListedAsTheTestFlagsThem) {
  SessionResults r;
  EXPECT_EQ("\"outlying_readings\": null,\n  ", Section(JsonResults(r)));
  r.has_runs = true;
  r.runs.assign(8, RunResult());
  EXPECT_EQ("\"outlying_readings\": [],\n  ", Section(JsonResults(r)));
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  r.outlying_readings = {{3, 2, 3, 5.9653f, 0.8649179680006842, 10.05252856330301},
                         {0, 1, 4, 2.5f, -0.25, -kInfinity}};
  EXPECT_EQ(
      "\"outlying_readings\": [\n"
      "    {\n"
      "      \"run\": 3,\n"
      "      \"signal_level\": 2,\n"
      "      \"reading\": 3,\n"
      "      \"value\": 5.9653,\n"
      "      \"residual\": 0.8649179680006842,\n"
      "      \"studentized\": 10.05252856330301\n"
      "    },\n"
      "    {\n"
      "      \"run\": \"confirmation\",\n"
      "      \"signal_level\": 1,\n"
      "      \"reading\": 4,\n"
      "      \"value\": 2.5,\n"
      "      \"residual\": -0.25,\n"
      "      \"studentized\": null,\n"
      "      \"studentized_note\": \"-infinity: the run's other readings lie exactly on its "
      "line\"\n"
      "    }\n"
      "  ],\n  ",
      Section(JsonResults(r)));
}

}  // namespace
