// Tests of the readings-and-fits picture (F.SVG): a panel a run with a mark
// for every reading and one fitted line, the noise conditions told apart
// and named in each layout (one kind of mark where they are not known), the
// flagged readings circled and listed, every text inside the picture at the
// plots' smallest size, well-formed and drawn by real tools; and whole
// sessions: the file written whole or not at all, the HTML's section.
#include "graph/readings_svg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "graph/readings_layout.h"
#include "tests/support/option_session.h"
#include "tests/support/scratch_folder.h"
#include "text/line.h"

namespace {

// A session's results with |k| signal levels and |r| readings a level;
// |conditions| noise conditions a run of |factors| noise factors with
// |levels| levels each (none when |factors| is 0).
SessionResults MakeResults(int k, int r, int factors = 0, int levels = 2, int conditions = 0) {
  SessionResults s;
  s.title = "PLATING";
  s.characteristic = "THICKNESS";
  s.signal_code = "M";
  s.signal_name = "CURRENT";
  for (const char* code : {"A", "B", "C", "D", "E", "F", "G"}) {
    FactorResult f;
    f.code = code;
    s.factors.push_back(f);
  }
  for (int j = 1; j <= k; ++j) {
    s.signal_values.push_back(static_cast<float>(j));
    s.signal_labels.push_back(std::to_string(j) + "Amp");
  }
  s.repetitions = r;
  for (int n = 0; n < factors; ++n) {
    NoiseFactorResult noise;
    noise.name = "NOISE" + std::to_string(n + 1);
    for (int v = 1; v <= levels; ++v) noise.levels.push_back("LEVEL" + std::to_string(v));
    s.noise.push_back(noise);
  }
  s.runs.assign(8, RunResult());
  for (std::size_t i = 0; i < s.runs.size(); ++i) {
    RunResult& run = s.runs[i];
    run.levels = {1, 1, 2, 2, 1, 2, 1};
    run.beta = 2.5f;
    run.value = 20;
    for (int j = 1; j <= k; ++j) {
      for (int m = 0; m < r; ++m) {
        run.values.push_back(static_cast<float>(2.5 * j + 0.01 * ((m * 7 + j) % 5)));
      }
    }
    for (int c = 0; c < conditions; ++c) {
      std::vector<int> at;
      for (int n = 0, rest = c; n < factors; ++n, rest /= levels) at.push_back(rest % levels + 1);
      run.noise_conditions.push_back(at);
    }
  }
  s.outlier_bound = 5;
  s.has_runs = true;
  return s;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The content of each panel's group, in order.
std::vector<std::string> Panels(const std::string& svg) {
  const std::regex group("<g class=\"panel\" id=\"[a-z0-9-]+\">\n([^]*?)</g>");
  std::vector<std::string> panels;
  for (std::sregex_iterator it(svg.begin(), svg.end(), group), end; it != end; ++it) {
    panels.push_back((*it)[1]);
  }
  return panels;
}

// Every text lies inside the picture, by the width its characters take at
// the share of the font size the layout reckons with, and is at least the
// plots' smallest size.
void ExpectTextsInside(const std::string& svg, const std::string& name) {
  const std::regex text(
      "<text class=\"[a-z-]+\" x=\"([-0-9.]+)\" y=\"[-0-9.]+\" text-anchor=\"([a-z]+)\" "
      "font-size=\"([0-9]+)\"[^>]*>([^<]*)</text>");
  const double width = std::stod(svg.substr(svg.find("width=\"") + 7));
  EXPECT_LE(width, 1090) << name;
  for (std::sregex_iterator it(svg.begin(), svg.end(), text), end; it != end; ++it) {
    // The axis title runs up the picture, cut to the plot's height.
    if (it->str().find("rotate(") != std::string::npos) continue;
    const double x = std::stod((*it)[1]);
    const int size = std::stoi((*it)[3]);
    const std::string shown = std::regex_replace((*it)[4].str(), std::regex("&[a-z]+;"), "&");
    const double w = CharacterCount(shown) * 0.7 * size;
    const std::string anchor = (*it)[2];
    const double left = anchor == "start" ? x : anchor == "end" ? x - w : x - w / 2;
    EXPECT_GE(size, 15) << name << ": " << shown;
    EXPECT_GE(left, 0) << name << ": " << shown;
    EXPECT_LE(left + w, width) << name << ": " << shown;
  }
}

// Well-formed (xmllint) and drawn (rsvg-convert) when the tools are there.
void ExpectReadByTools(const std::string& svg, const std::string& name) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.Put("F.SVG", svg));
  const std::string path = "'" + folder.Path("F.SVG") + "'";
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    EXPECT_EQ(0, std::system(("xmllint --noout --nonet " + path + " 2>&1").c_str())) << name;
  }
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") == 0) {
    const std::string png = "'" + folder.Path("F.PNG") + "'";
    EXPECT_EQ(0, std::system(("rsvg-convert -o " + png + " " + path + " 2>&1").c_str())) << name;
  }
}

TEST(ReadingsSvgTest, EveryRunHasItsReadingsAndLinesInEachLayout) {
  struct Case {
    const char* name;
    SessionResults results;
    int styles;  // kinds of reading mark in the legend
  };
  const Case kCases[] = {
      {"the sample's shape, L4", MakeResults(3, 4, 2, 2, 4), 4},
      {"one signal level", MakeResults(1, 4, 2, 2, 4), 4},
      {"ten signal levels, 60 readings", MakeResults(10, 6, 0), 1},
      {"L9 of three-level factors", MakeResults(2, 9, 4, 3, 9), 9},
      {"full factorial", MakeResults(3, 8, 3, 2, 8), 8},
      {"conditions not known", MakeResults(3, 3, 2, 2, 4), 1},
      {"no noise factors", MakeResults(3, 2), 1},
  };
  for (const Case& c : kCases) {
    const std::string svg = ReadingsSvg(c.results);
    const std::vector<std::string> panels = Panels(svg);
    ASSERT_EQ(8u, panels.size()) << c.name;
    const int per_run = static_cast<int>(c.results.runs[0].values.size());
    const bool known = c.styles > 1;
    for (const std::string& panel : panels) {
      EXPECT_EQ(per_run, Count(panel, "class=\"reading\"")) << c.name;
      EXPECT_EQ(1, Count(panel, "class=\"fit\"")) << c.name;
      EXPECT_EQ(known ? c.results.repetitions : 0, Count(panel, "class=\"condition-fit\""))
          << c.name;
      EXPECT_EQ(0, Count(panel, "class=\"outlier\"")) << c.name;
    }
    EXPECT_EQ(c.styles, Count(svg, "class=\"legend-mark\"")) << c.name;
    EXPECT_NE(std::string::npos, svg.find("No reading is flagged.")) << c.name;
    ExpectTextsInside(svg, c.name);
    ExpectReadByTools(svg, c.name);
  }
}

TEST(ReadingsSvgTest, ConditionsAreNamedAsTheLogNamesThem) {
  SessionResults r = MakeResults(3, 4, 2, 2, 4);
  r.noise[0].name = "HUMIDITY";
  r.noise[0].levels = {"DRY", "WET"};
  r.noise[1].name = "OPERATOR";
  r.noise[1].levels = {"DAY", "NIGHT"};
  EXPECT_EQ("HUMIDITY WET, OPERATOR DAY", ConditionName(r, {2, 1}));
  const std::string svg = ReadingsSvg(r);
  EXPECT_NE(std::string::npos, svg.find(">HUMIDITY DRY, OPERATOR NIGHT</text>"));
  // The panel's head: the run, its levels code, beta and its value.
  EXPECT_NE(std::string::npos, svg.find(">Run 3</text>"));
  EXPECT_NE(std::string::npos, svg.find(">A1 B1 C2 D2 E1 F2 G1</text>"));
  EXPECT_NE(std::string::npos, svg.find(">\xCE\xB2 = 2.5, 20 dB</text>"));
  // The signal levels labelled as the parameter file labels them, the
  // largest one too, whose label stands at the panel's right edge.
  EXPECT_EQ(8, Count(svg, ">2Amp</text>"));
  EXPECT_EQ(8, Count(svg, ">3Amp</text>"));
}

TEST(ReadingsSvgTest, FlaggedReadingIsCircledAndListed) {
  SessionResults r = MakeResults(3, 4, 2, 2, 4);
  r.runs[2].values[6] += 1;
  r.outlying_readings = {{3, 2, 3, r.runs[2].values[6], 0.9, 10.05},
                         {0, 1, 2, 2.9f, 0.4, -std::numeric_limits<double>::infinity()}};
  r.has_confirmation = true;
  r.confirmation.readings = r.runs[0].values;
  r.confirmation.repetitions = 4;
  r.confirmation.settings_code = " A1 B2 C1 D1 E1 F1 G2 ";
  r.confirmation_outlier_bound = 3.69;
  const std::string svg = ReadingsSvg(r);
  const std::vector<std::string> panels = Panels(svg);
  ASSERT_EQ(9u, panels.size());
  EXPECT_EQ(1, Count(panels[2], "class=\"outlier\""));
  EXPECT_EQ(1, Count(panels[8], "class=\"outlier\""));
  EXPECT_EQ(12, Count(panels[8], "class=\"reading\""));
  EXPECT_EQ(0, Count(panels[8], "class=\"condition-fit\""));
  EXPECT_NE(std::string::npos,
            svg.find(">Run 3, signal level 2 (2Amp), reading 3: 6.01; t = 10.05</text>"));
  EXPECT_NE(std::string::npos,
            svg.find(">Confirmation run, signal level 1 (1Amp), reading 2: 2.9; t infinite: the "
                     "rest lie on the line</text>"));
  EXPECT_EQ(2, Count(svg, "class=\"outlier-listed\""))
      << svg.substr(svg.find("outlier-listed") - 20, 600);
  ExpectTextsInside(svg, "flagged");
}

TEST(ReadingsSvgTest, LongNamesAreCutToTheirRoom) {
  SessionResults r = MakeResults(10, 2, 2, 2, 2);
  r.title = std::string(300, 'T');
  r.characteristic = "A VERY LONG NAME OF THE CHARACTERISTIC MEASURED IN EVERY RUN";
  r.noise[0].name = std::string(80, 'N');
  for (std::string& label : r.signal_labels) label = "LONGLABEL" + label;
  const std::string svg = ReadingsSvg(r);
  ExpectTextsInside(svg, "long names");
  EXPECT_NE(std::string::npos, svg.find("\xE2\x80\xA6"));  // an ellipsis where a text is cut
}

TEST(ReadingsSvgTest, SessionWritesThePictureWholeAndThePageShowsIt) {
  const std::vector<std::string> answers =
      SplitLines(ReadSourceFile("tests/golden/k7_plating_l4_graph/answers.txt"));
  const OptionRun run =
      RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, GoldenInputs("k7_plating_l4_graph"),
                     answers, {true, true, false});
  ASSERT_EQ(0, run.status);
  const std::string svg = run.fake->files.Get("SAMPLALF.SVG");
  EXPECT_EQ(ReadingsSvg(run.session->results), svg);
  EXPECT_EQ(std::vector<int>(8, 12), [&] {
    std::vector<int> counts;
    for (const std::string& panel : Panels(svg))
      counts.push_back(Count(panel, "class=\"reading\""));
    return counts;
  }());
  const std::string page = run.fake->files.Get("SAMPLALR.HTML");
  const std::size_t runs = page.find("<table id=\"runs\">");
  const std::size_t section = page.find("<h2>Readings and fitted lines</h2>\n<figure");
  ASSERT_NE(std::string::npos, section);
  EXPECT_LT(runs, section);
  EXPECT_LT(section, page.find("<h2>Analysis of variance</h2>"));
  EXPECT_NE(std::string::npos, page.find("id=\"readings-run-8\"", section));

  // A picture that cannot be created stops the session with the report
  // files; one that cannot be written leaves no file, whole or none.
  for (const bool create : {true, false}) {
    const OptionRun failed =
        RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, GoldenInputs("k7_plating_l4_graph"),
                       answers, {true}, [create](FakePlatform& fake) {
                         if (create) fake.files.FailCreate("SAMPLALF.SVG");
                         if (!create) fake.files.FailWritesAfter("SAMPLALF.SVG", 100);
                       });
    EXPECT_EQ(2, failed.status);
    const std::vector<std::string> lines = SplitLines(failed.fake->console.transcript());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(0u, lines.back().find(create ? "SAMPLALF.SVG: cannot create: "
                                           : "SAMPLALF.SVG: cannot write: No space left"))
        << lines.back();
    EXPECT_FALSE(failed.fake->files.Has("SAMPLALF.SVG"));
    EXPECT_EQ(std::vector<std::string>{}, failed.fake->files.FreshNames());
  }
}

// The done-when case: a reading of the sample planted a micron too high is
// the one flagged, circled in its run's panel, listed under the plot, and
// in the JSON results with its place and its t.
TEST(ReadingsSvgTest, PlantedOutlierIsCircledListedAndInTheData) {
  std::map<std::string, std::string> inputs = GoldenInputs("k7_plating_l4_graph");
  std::string& data = inputs.at("SAMPLA.DAT");
  const std::size_t at = data.find("5.1772,5.0799,4.9653,");
  ASSERT_NE(std::string::npos, at);
  data.replace(at, 21, "5.1772,5.0799,5.9653,");
  const OptionRun run = RunWithOptions(
      kKestrel, {2001, 3, 15, 14, 5, 30}, inputs,
      SplitLines(ReadSourceFile("tests/golden/k7_plating_l4_graph/answers.txt")),
      {true, true, true});
  const std::vector<OutlyingReadingResult>& flagged = run.session->results.outlying_readings;
  ASSERT_EQ(1u, flagged.size());
  EXPECT_EQ(3, flagged[0].run);
  EXPECT_EQ(2, flagged[0].signal_level);
  EXPECT_EQ(3, flagged[0].reading);
  EXPECT_NEAR(10.0525, flagged[0].studentized, 1e-3);  // R's rstudent
  const std::vector<std::string> panels = Panels(run.fake->files.Get("SAMPLALF.SVG"));
  ASSERT_EQ(8u, panels.size());
  for (std::size_t i = 0; i < panels.size(); ++i) {
    EXPECT_EQ(i == 2 ? 1 : 0, Count(panels[i], "class=\"outlier\"")) << "run " << i + 1;
  }
  const std::string listed = ">Run 3, signal level 2 (2Amp), reading 3: 5.9653; t = 10.05</text>";
  EXPECT_NE(std::string::npos, run.fake->files.Get("SAMPLALF.SVG").find(listed));
  EXPECT_NE(std::string::npos, run.fake->files.Get("SAMPLALR.HTML").find(listed));
  const std::string json = run.fake->files.Get("SAMPLALR.JSON");
  EXPECT_NE(std::string::npos,
            json.find("\"outlying_readings\": [\n    {\n      \"run\": 3,\n      \"signal_level\": "
                      "2,\n      \"reading\": 3,\n      \"value\": 5.9653,"))
      << json.substr(json.find("outlying_readings"), 300);
}

}  // namespace
