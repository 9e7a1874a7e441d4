// Tests of the picture file (--svg): the axis ticks, the wrapping of texts,
// the plot's points and bars against the axis it draws (pooled, flat,
// negative and large values), the texts in full and escaped, well-formed
// XML by a real parser, and whole sessions with the option, whose console
// and report files differ from those without it only by the file's line in
// the list, whatever the graph answer.
#include "graph/response_graph_svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/option_session.h"
#include "tests/support/scratch_folder.h"
#include "text/number_format.h"

namespace {

struct Element {
  std::string kind;
  std::string attributes;
  std::string text;
};

// The elements of |tag| in document order, with their class, attributes
// and (for texts) content.
std::vector<Element> Elements(const std::string& svg, const std::string& tag) {
  const std::regex element("<" + tag + " class=\"([a-z-]+)\"([^>]*?)/?>(?:([^<]*)</" + tag + ">)?");
  std::vector<Element> found;
  for (std::sregex_iterator it(svg.begin(), svg.end(), element), end; it != end; ++it) {
    found.push_back({(*it)[1], (*it)[2], (*it)[3]});
  }
  return found;
}

double Attribute(const Element& e, const std::string& name) {
  std::smatch m;
  const std::regex value(" " + name + "=\"([-0-9.]+)\"");
  if (!std::regex_search(e.attributes, m, value)) return NAN;
  return std::stod(m[1]);
}

std::vector<std::string> Texts(const std::string& svg, const std::string& kind) {
  std::vector<std::string> texts;
  for (const Element& e : Elements(svg, "text")) {
    if (e.kind == kind) texts.push_back(e.text);
  }
  return texts;
}

TEST(ResponseGraphSvgTest, TicksAreRoundAndCoverTheValuesWithAMargin) {
  struct Range {
    double low, high;
  };
  const Range kRanges[] = {
      {27.23, 28.77}, {-45.2, -35.1}, {0.0001, 0.00013}, {1.25e6, 1.75e6}, {-1, 1},
      {20, 20},       {0, 0},         {-3.5, 250},       {9.99, 10.01},    {1e-7, 3e-7}};
  for (const Range& r : kRanges) {
    const AxisTicks t = ChooseTicks(r.low, r.high);
    const std::string where = std::to_string(r.low) + ".." + std::to_string(r.high);
    const double span = r.high - r.low;
    EXPECT_LE(t.first, r.low - span / 20 + 1e-12 * std::fabs(r.low)) << where;
    EXPECT_GE(t.last(), r.high + span / 20 - 1e-12 * std::fabs(r.high)) << where;
    EXPECT_LT(t.first, r.low) << where;
    EXPECT_GT(t.last(), r.high) << where;
    EXPECT_GE(t.count, 3) << where;
    EXPECT_LE(t.count, 13) << where;
    const double unit = std::pow(10.0, std::floor(std::log10(t.step) + 1e-9));
    const double mantissa = t.step / unit;
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                std::fabs(mantissa - 5) < 1e-9)
        << where << " step " << t.step;
    // Every tick label is a distinct round number.
    std::vector<std::string> labels;
    for (int i = 0; i < t.count; ++i) labels.push_back(TickLabel(t.first + t.step * i, t.decimals));
    EXPECT_EQ(labels.end(), std::adjacent_find(labels.begin(), labels.end())) << where;
  }
  const AxisTicks sample = ChooseTicks(27.23, 28.77);
  EXPECT_EQ(0.5, sample.step);
  EXPECT_EQ(1, sample.decimals);
  EXPECT_EQ("27.0", TickLabel(sample.first, sample.decimals));
  EXPECT_EQ("29.0", TickLabel(sample.last(), sample.decimals));
}

TEST(ResponseGraphSvgTest, TickLabelsAndWrappedTexts) {
  EXPECT_EQ("0", TickLabel(-1e-12, 0));
  EXPECT_EQ("0.0", TickLabel(-0.0, 1));
  EXPECT_EQ("-40", TickLabel(-40, 0));
  EXPECT_EQ("0.00012", TickLabel(0.00012, 5));
  struct Wrap {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Wrap kCases[] = {
      {"A. BATH TEMPERATURE", 18, {"A. BATH", "TEMPERATURE"}},
      {"A. PH", 18, {"A. PH"}},
      {"B. ELECTROPOLISHINGTIME X", 10, {"B.", "ELECTROPOLISHINGTIME", "X"}},
      {"  C.   SPACED  OUT  ", 7, {"C.", "SPACED", "OUT"}},
      {"", 5, {""}},
  };
  for (const Wrap& c : kCases) EXPECT_EQ(c.lines, WrapText(c.text, c.width)) << c.text;
}

// NF two-level factors A, B, ... with the level means |low| and |high|
// (factor k's shifted by k·|step|), standard error |se|.
struct Case {
  const char* name;
  int nf;
  float ovmean, low, high, step, se;
  std::vector<int> pooled;
};

SessionResults MakeResults(const Case& c) {
  SessionResults r;
  r.choice = Analysis::kSnRatio;
  r.title = "PLATING";
  r.characteristic = "THICKNESS";
  r.overall_mean = c.ovmean;
  for (int k = 1; k <= c.nf; ++k) {
    FactorResult f;
    f.code = std::string(1, static_cast<char>('A' + k - 1));
    f.name = "FACTOR " + f.code;
    f.level = {"LOW", "HIGH"};
    f.mean = {c.low + static_cast<float>(k) * c.step, c.high - static_cast<float>(k) * c.step};
    f.unpooled_mean = f.mean;
    f.standard_error = c.se;
    r.factors.push_back(f);
  }
  for (const int k : c.pooled) {
    FactorResult& f = r.factors[static_cast<std::size_t>(k - 1)];
    f.pooled = true;
    f.mean = {c.ovmean, c.ovmean};
  }
  return r;
}

TEST(ResponseGraphSvgTest, PointsAndBarsStandOnTheAxisTheyAreDrawnWith) {
  const Case kCases[] = {
      {"rising", 7, 10, 9, 11.5f, 0.1f, 0.5f, {}},
      {"pooled", 7, 28, 27, 29, 0.05f, 0.4f, {4, 7}},
      {"every mean equal", 5, 20, 20, 20, 0, 0, {}},
      {"negative", 4, -40, -43, -36.5f, 0.5f, 1, {2}},
      {"large", 6, 1.5e6f, 1.3e6f, 1.7e6f, 1e4f, 2e4f, {}},
  };
  for (const Case& c : kCases) {
    const SessionResults r = MakeResults(c);
    const std::string svg = ResponseGraphSvg(r);
    // The axis from its ticks: label values against their heights.
    std::vector<std::pair<double, double>> ticks;
    for (const Element& e : Elements(svg, "text")) {
      if (e.kind == "tick") ticks.emplace_back(std::stod(e.text), Attribute(e, "y") - 4);
    }
    ASSERT_GE(ticks.size(), 3u) << c.name;
    const double v0 = ticks.front().first;
    const double y0 = ticks.front().second;
    const double v1 = ticks.back().first;
    const double y1 = ticks.back().second;
    const auto height = [&](double v) { return y0 + (v - v0) / (v1 - v0) * (y1 - y0); };
    std::vector<Element> points, bars;
    for (const Element& e : Elements(svg, "circle")) points.push_back(e);
    for (const Element& e : Elements(svg, "line")) {
      if (e.kind == "bar") bars.push_back(e);
    }
    // Two points and two bars for each factor, then the legend's.
    ASSERT_GE(points.size(), static_cast<std::size_t>(2 * c.nf)) << c.name;
    ASSERT_GE(bars.size(), static_cast<std::size_t>(6 * c.nf)) << c.name;
    const double tolerance = 0.006 + 1e-6 * std::fabs(y1 - y0);
    for (std::size_t k = 0; k < r.factors.size(); ++k) {
      const FactorResult& f = r.factors[k];
      const std::string where = std::string(c.name) + ", factor " + f.code;
      for (std::size_t l = 0; l < 2; ++l) {
        const double mean = f.pooled ? f.unpooled_mean[l] : f.mean[l];
        const Element& point = points[2 * k + l];
        EXPECT_NEAR(height(mean), Attribute(point, "cy"), tolerance) << where;
        const Element& stem = bars[6 * k + 3 * l];
        EXPECT_EQ(Attribute(point, "cx"), Attribute(stem, "x1")) << where;
        EXPECT_NEAR(height(mean + f.standard_error), Attribute(stem, "y1"), tolerance) << where;
        EXPECT_NEAR(height(mean - f.standard_error), Attribute(stem, "y2"), tolerance) << where;
        // Inside the axis: nothing cut at the top or the bottom.
        EXPECT_GT(Attribute(stem, "y1"), std::min(y0, y1)) << where;
        EXPECT_LT(Attribute(stem, "y2"), std::max(y0, y1)) << where;
        EXPECT_EQ(f.pooled, point.attributes.find("#8c8c8c") != std::string::npos) << where;
      }
    }
    EXPECT_EQ(c.pooled.size(), Texts(svg, "pooled").size()) << c.name;
    EXPECT_EQ(static_cast<std::size_t>(2 * c.nf), Texts(svg, "level").size()) << c.name;
    // The mean line at the overall mean, labelled as the reports print it.
    for (const Element& e : Elements(svg, "line")) {
      if (e.kind == "mean-line") {
        EXPECT_NEAR(height(c.ovmean), Attribute(e, "y1"), tolerance) << c.name;
      }
    }
    EXPECT_EQ(std::vector<std::string>{"overall mean " + Trimmed(EightCharValue(c.ovmean)) + " dB"},
              Texts(svg, "mean-label"))
        << c.name;
  }
}

// The picture's width as its viewBox gives it.
double PictureWidth(const std::string& svg) {
  std::smatch m;
  if (!std::regex_search(svg, m, std::regex("viewBox=\"0 0 ([0-9.]+) ([0-9.]+)\""))) return 0;
  return std::stod(m[1]);
}

TEST(ResponseGraphSvgTest, TextsFitThePictureWhoseSizeDependsOnlyOnTheFactors) {
  SessionResults r = MakeResults({"texts", 7, 28, 27, 29, 0.1f, 0.3f, {3}});
  const double plain_width = PictureWidth(ResponseGraphSvg(r));
  r.title =
      "NICKEL PLATING LINE 2 - CURRENT EFFICIENCY OF THE SECOND BATH AFTER THE REBUILD OF ITS "
      "PUMPS AND ANODES";
  r.characteristic = "COATING THICKNESS AT THE EDGE";
  r.factors[0].name = "BATH TEMPERATURE AT THE INLET";
  r.factors[1].level = {"ACIDIC (PH 4)", "NEUTRAL (PH 7)"};
  r.factors[2].level = {std::string(311, 'L'), "HIGH"};
  r.factors[3].name = std::string(5000, 'N') + " AND MORE";
  r.warnings = {{"reduce-runs", {" WARNING --  1 MORE ITEMS IN X.DAT AFTER THE LAST READING "}}};
  r.choice = Analysis::kBeta;
  const std::string svg = ResponseGraphSvg(r);
  // Whole where they fit, on two title lines that join to the title.
  const std::vector<std::string> title = Texts(svg, "title");
  ASSERT_EQ(2u, title.size());
  EXPECT_EQ(r.title, title[0] + " " + title[1]);
  EXPECT_EQ("COATING THICKNESS AT THE EDGE: BETA SENSITIVITY (dB)", Texts(svg, "subtitle")[0]);
  EXPECT_EQ("BETA SENSITIVITY (dB)", Texts(svg, "axis-title")[0]);
  EXPECT_EQ(std::vector<std::string>{"WARNING -- 1 MORE ITEMS IN X.DAT AFTER THE LAST READING"},
            Texts(svg, "warning"));
  std::string head;
  for (const std::string& line : Texts(svg, "factor")) head += line + " ";
  EXPECT_EQ(0u, head.find("A. BATH TEMPERATURE AT THE INLET B. FACTOR B ")) << head;
  const std::vector<std::string> levels = Texts(svg, "level");
  EXPECT_EQ("ACIDIC", levels[2]);
  EXPECT_EQ("(PH 4)", levels[3]);
  // Cut with an ellipsis where they do not: the picture keeps its size.
  EXPECT_NE(levels.end(), std::find(levels.begin(), levels.end(), "LLLLL\xE2\x80\xA6"));
  EXPECT_EQ(plain_width, PictureWidth(svg));
  EXPECT_LT(svg.size(), 40000u);
  // Every text, at the estimated width of its characters, inside the
  // picture: nothing clipped at either side.
  const double width = PictureWidth(svg);
  for (const Element& e : Elements(svg, "text")) {
    if (e.kind == "axis-title") continue;
    const double x = Attribute(e, "x");
    const double half = 0.5 * 0.6 * Attribute(e, "font-size") * CharacterCount(e.text);
    const bool middle = e.attributes.find("\"middle\"") != std::string::npos;
    const bool end = e.attributes.find("\"end\"") != std::string::npos;
    const double from = middle ? x - half : end ? x - 2 * half : x;
    const double to = middle ? x + half : end ? x : x + 2 * half;
    EXPECT_GE(from, 0) << e.text;
    EXPECT_LE(to, width) << e.text;
    // Printed at the 186 mm (527 pt) of a page's line, at least 7 pt.
    EXPECT_GE(Attribute(e, "font-size") * 527 / width, 7.0) << e.text;
  }
}

TEST(ResponseGraphSvgTest, EscapesTextsAndReplacesWhatXmlCannotHold) {
  struct Escape {
    const char* text;
    const char* xml;
  };
  const Escape kCases[] = {
      {"A&B <C> \"D\" 'E'", "A&amp;B &lt;C&gt; &quot;D&quot; &apos;E&apos;"},
      {"\xC3\x9C"
       "BER \xE2\x82\xAC 10\tX",
       "\xC3\x9C"
       "BER \xE2\x82\xAC 10\tX"},
      {"ESC\x1B[2J", "ESC\xEF\xBF\xBD[2J"},
      {"LONE \xC3", "LONE \xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong "/"
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xEF\xBF\xBE", "\xEF\xBF\xBD"},                          // U+FFFE, one character
      {"\xC2\x85\x7F", "\xEF\xBF\xBD\xEF\xBF\xBD"},              // C1 and DEL
      {"\xC2\x9F\xC2\xA0", "\xEF\xBF\xBD\xC2\xA0"},              // the last C1, then NBSP
      {"\xF0\x9F\x93\x88", "\xF0\x9F\x93\x88"},                  // beyond the BMP
  };
  for (const Escape& c : kCases) EXPECT_EQ(c.xml, XmlText(c.text)) << c.text;
}

// Level names measured as DejaVu Sans sets them (capitals and digits wider
// than other letters), wrapped at blanks and cut with an ellipsis to their
// room; in a picture no two of a row come closer than 4 units, with the
// confirmation run's panel or without.
TEST(ResponseGraphSvgTest, LevelNamesAreMeasuredAndNeverTouch) {
  struct Fit {
    const char* text;
    double room;
    int max_lines;
    std::vector<std::string> lines;
  };
  const Fit kCases[] = {
      {"ACIDIC", 62, 2, {"ACIDIC"}},
      {"ACIDIC", 61, 2, {"ACIDI\xE2\x80\xA6"}},
      {"neutral", 62, 2, {"neutral"}},
      {"NEUTRAL", 62, 2, {"NEUTR\xE2\x80\xA6"}},
      {"ACIDIC (PH 4)", 62, 2, {"ACIDIC", "(PH 4)"}},
      {"A B C D E F", 30, 2, {"A B", "C\xE2\x80\xA6"}},
      {"  ", 30, 2, {""}},
  };
  for (const Fit& c : kCases) {
    EXPECT_EQ(c.lines, FitLabel(c.text, c.room, 15, c.max_lines)) << c.text << " in " << c.room;
  }
  // Three capitals and digits, and four other characters (a capital beyond ASCII among them).
  EXPECT_NEAR(15 * (3 * 0.68 + 4 * 0.56),
              LabelWidth("AB1.\xC3\x9C"
                         "b ",
                         15),
              1e-9);
  for (const bool confirmation : {false, true}) {
    SessionResults r = MakeResults({"levels", 7, 28, 27, 29, 0.1f, 0.3f, {}});
    r.factors[0].level = {"ACIDIC", "NEUTRL"};
    r.factors[1].level = {"WWWWWWWW", "88888888"};
    r.factors[2].level = {"0.5ML", "1.0ML"};
    r.has_confirmation = confirmation;
    std::map<double, std::vector<std::pair<double, std::string>>> rows;
    for (const Element& e : Elements(ResponseGraphSvg(r), "text")) {
      if (e.kind == "level") rows[Attribute(e, "y")].push_back({Attribute(e, "x"), e.text});
    }
    ASSERT_FALSE(rows.empty());
    for (auto& [y, row] : rows) {
      std::sort(row.begin(), row.end());
      for (std::size_t i = 1; i < row.size(); ++i) {
        const double clear =
            row[i].first - row[i - 1].first -
            (LabelWidth(row[i].second, 15) + LabelWidth(row[i - 1].second, 15)) / 2;
        EXPECT_GE(clear, 4) << row[i - 1].second << " " << row[i].second << " " << confirmation;
      }
    }
  }
}

// The note under the titles joins every line of every warning, each apart.
TEST(ResponseGraphSvgTest, WarningNoteHoldsEveryLineOfEveryWarning) {
  SessionResults r = MakeResults({"warned", 3, 28, 27, 29, 0.1f, 0.3f, {}});
  r.warnings = {{"signal-levels", {" DO NOT ", " MATCH "}}, {"reduce-runs", {" WARNING -- MORE "}}};
  EXPECT_EQ(std::vector<std::string>{"DO NOT MATCH WARNING -- MORE"},
            Texts(ResponseGraphSvg(r), "warning"));
}

// The SVG of results whose texts need escaping, parsed by xmllint.
TEST(ResponseGraphSvgTest, IsWellFormedPlainSvg) {
  SessionResults r = MakeResults({"texts", 6, 0, -0.5f, 0.5f, 0, 0.1f, {2}});
  r.title = "<script>alert(1)</script> & \"M\xC3\xBCLLER\" \x01\xFF";
  r.characteristic = "]]> <!--";
  r.factors[0].code = "&";
  r.factors[1].name = "<b>";
  const std::string svg = ResponseGraphSvg(r);
  EXPECT_EQ(std::string::npos, svg.find("<script"));
  EXPECT_EQ(std::string::npos, svg.find("href"));
  EXPECT_EQ(std::string::npos, svg.find("<!"));
  EXPECT_NE(std::string::npos, svg.find("font-family=\"sans-serif\""));
  EXPECT_EQ(0u, svg.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));

  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xmllint (Debian libxml2-utils) is not installed";
  }
  ScratchFolder folder;
  ASSERT_TRUE(folder.Put("G.SVG", svg));
  const std::string check = "xmllint --noout --nonet '" + folder.Path("G.SVG") + "' 2>&1";
  EXPECT_EQ(0, std::system(check.c_str())) << svg;
}

// The golden session |folder| with --svg: its console has the picture
// files' lines after the report files and nothing else new, its report
// files are the golden ones.
void ExpectOnlyThePictureAdded(const std::string& folder, const ClockTime& time,
                               const std::string& prefix) {
  const std::string top = "tests/golden/" + folder + "/";
  const OptionRun run = RunWithOptions(kKestrel, time, GoldenInputs(folder),
                                       SplitLines(ReadSourceFile(top + "answers.txt")), {true});
  EXPECT_EQ(std::stoi(ReadSourceFile(top + "expected/status.txt")), run.status);
  std::vector<std::string> expected = SplitLines(ReadSourceFile(top + "expected/console.txt"));
  auto at = std::find(expected.begin(), expected.end(), std::string(24, ' ') + prefix + "9.OUT");
  ASSERT_NE(expected.end(), at) << folder;
  expected.insert(at + 1, std::string(24, ' ') + prefix + "G.SVG");
  expected.insert(at + 2, std::string(24, ' ') + prefix + "F.SVG");
  ExpectLines(expected, SplitLines(run.fake->console.transcript()));
  for (int n = 1; n <= kReportFiles; ++n) {
    const std::string name = prefix + std::to_string(n) + ".OUT";
    EXPECT_EQ(ReadSourceFile(top + "expected/" + name), run.fake->files.Get(name)) << name;
  }
  EXPECT_EQ(ResponseGraphSvg(run.session->results), run.fake->files.Get(prefix + "G.SVG"));
}

TEST(ResponseGraphSvgTest, OptionAddsThePictureFileWhateverTheGraphAnswer) {
  // The clocks of the folders' session.txt; the second session answers 0
  // to the graph question.
  ExpectOnlyThePictureAdded("k7_plating_l4_graph", {2001, 3, 15, 14, 5, 30}, "SAMPLAL");
  ExpectOnlyThePictureAdded("k7_three_noise_l4_beta", {2002, 7, 4, 16, 22, 45}, "SAMPLAB");
}

TEST(ResponseGraphSvgTest, SamplePictureShowsEveryFactorByName) {
  const OptionRun run = RunWithOptions(
      kKestrel, {2001, 3, 15, 14, 5, 30}, GoldenInputs("k7_plating_l4_graph"),
      SplitLines(ReadSourceFile("tests/golden/k7_plating_l4_graph/answers.txt")), {true});
  const std::string svg = run.fake->files.Get("SAMPLALG.SVG");
  const std::vector<std::string> heads = Texts(svg, "factor");
  EXPECT_EQ("A. BATH", heads.at(0));
  EXPECT_EQ("TEMPERATURE", heads.at(1));
  EXPECT_EQ(2u, Texts(svg, "pooled").size());  // D and G
  EXPECT_EQ(std::vector<std::string>{"overall mean 28.0006 dB"}, Texts(svg, "mean-label"));
  EXPECT_EQ("NICKEL PLATING LINE 2 - CURRENT EFFICIENCY", Texts(svg, "title").at(0));
  EXPECT_EQ("THICKNESS: DYNAMIC S/N RATIO (dB)", Texts(svg, "subtitle").at(0));
  EXPECT_EQ(3u, Texts(svg, "legend").size());  // the mean's label besides
  EXPECT_TRUE(Texts(svg, "warning").empty());
}

// The y of value |v| on the axis whose tick labels have |kind|.
double HeightOn(const std::string& svg, const std::string& kind, double v) {
  std::vector<std::pair<double, double>> ticks;
  for (const Element& e : Elements(svg, "text")) {
    if (e.kind == kind) ticks.emplace_back(std::stod(e.text), Attribute(e, "y") - 4);
  }
  if (ticks.size() < 2) return NAN;
  const auto [v0, y0] = ticks.front();
  const auto [v1, y1] = ticks.back();
  return y0 + (v - v0) / (v1 - v0) * (y1 - y0);
}

TEST(ResponseGraphSvgTest, SecondRowShowsTheOtherAnalysisOnItsOwnAxis) {
  const std::vector<std::string> answers =
      SplitLines(ReadSourceFile("tests/golden/k7_plating_l4_graph/answers.txt"));
  const OptionRun run = RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30},
                                       GoldenInputs("k7_plating_l4_graph"), answers, {true});
  const std::string svg = run.fake->files.Get("SAMPLALG.SVG");
  EXPECT_EQ(std::vector<std::string>{"BETA SENSITIVITY (dB)"}, Texts(svg, "second-axis-title"));
  EXPECT_EQ(3u, Texts(svg, "second-pooled").size());  // B, E and G
  ASSERT_EQ(1u, Texts(svg, "second-caption").size());
  EXPECT_NE(std::string::npos, Texts(svg, "second-caption")[0].find("overall mean 7.8109 dB"));
  // The second row's points, after the first row's 14, on the second axis
  // at the sensitivity's level means.
  std::vector<Element> points;
  for (const Element& e : Elements(svg, "circle")) points.push_back(e);
  const TwoStepAnalysisResult& other = run.session->results.two_step.sensitivity;
  ASSERT_GE(points.size(), 28u);
  for (std::size_t k = 0; k < 7; ++k) {
    for (std::size_t l = 0; l < 2; ++l) {
      EXPECT_NEAR(HeightOn(svg, "second-tick", other.unpooled_mean[k][l]),
                  Attribute(points[14 + 2 * k + l], "cy"), 0.01)
          << k << " " << l;
    }
  }
  EXPECT_GT(HeightOn(svg, "second-tick", other.overall_mean),
            HeightOn(svg, "tick", run.session->results.overall_mean));
  // Under the beta sensitivity the S/N ratio is the second row.
  std::vector<std::string> beta = answers;
  std::replace(beta.begin(), beta.end(), std::string("3"), std::string("4"));
  const OptionRun beta_run = RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30},
                                            GoldenInputs("k7_plating_l4_graph"), beta, {true});
  EXPECT_EQ(std::vector<std::string>{"DYNAMIC S/N RATIO (dB)"},
            Texts(beta_run.fake->files.Get("SAMPLABG.SVG"), "second-axis-title"));
}

TEST(ResponseGraphSvgTest, FileThatCannotBeWrittenEndsTheSessionWithOneLine) {
  struct Failure {
    bool fail_create;
    std::size_t fail_after;
    const char* line;
  };
  const Failure kCases[] = {
      {true, 0, "SAMPLALG.SVG: cannot create: "},
      {false, 100, "SAMPLALG.SVG: cannot write: No space left on device"},
  };
  for (const Failure& c : kCases) {
    const OptionRun run =
        RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, GoldenInputs("k7_plating_l4_graph"),
                       SplitLines(ReadSourceFile("tests/golden/k7_plating_l4_graph/answers.txt")),
                       {true}, [&c](FakePlatform& fake) {
                         if (c.fail_create) fake.files.FailCreate("SAMPLALG.SVG");
                         if (c.fail_after != 0)
                           fake.files.FailWritesAfter("SAMPLALG.SVG", c.fail_after);
                       });
    EXPECT_EQ(2, run.status) << c.line;
    const std::vector<std::string> lines = SplitLines(run.fake->console.transcript());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(0u, lines.back().find(c.line)) << lines.back();
    // A file that cannot be created stops the session with the report
    // files, before the screen shows the graph; one that cannot be written
    // leaves no file, as it is written whole or not at all.
    if (c.fail_create) {
      EXPECT_EQ(std::string::npos, run.fake->console.transcript().find("   28.7  dB"));
    } else {
      EXPECT_FALSE(run.fake->files.Has("SAMPLALG.SVG"));
    }
    EXPECT_EQ(std::vector<std::string>{}, run.fake->files.FreshNames());
  }
}

}  // namespace
