// Tests of the response graph's picture file: its coordinates against the
// level means (pooled, flat, negative and large values), the escaping of
// the experiment's texts, well-formed XML by a real parser, and whole
// sessions with --svg, whose console and report files differ from the
// sessions without it only by the file's line in the list.
#include "graph/response_graph_svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "programs/session_flow.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratch_folder.h"

namespace {

struct Line {
  std::string kind;
  double x1, y1, x2, y2;
};

std::vector<Line> Lines(const std::string& svg) {
  static const std::regex kLine(
      R"re(<line class="([a-z-]+)" x1="([-0-9.]+)" y1="([-0-9.]+)" x2="([-0-9.]+)" y2="([-0-9.]+)")re");
  std::vector<Line> lines;
  for (std::sregex_iterator it(svg.begin(), svg.end(), kLine), end; it != end; ++it) {
    const std::smatch& m = *it;
    lines.push_back({m[1], std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5])});
  }
  return lines;
}

// The texts of one class, in document order.
std::vector<std::string> Texts(const std::string& svg, const std::string& kind) {
  const std::regex text("<text class=\"" + kind + "\"[^>]*>([^<]*)</text>");
  std::vector<std::string> texts;
  for (std::sregex_iterator it(svg.begin(), svg.end(), text), end; it != end; ++it) {
    texts.push_back((*it)[1]);
  }
  return texts;
}

// NF two-level factors A, B, ... with the level means |low| and |high|
// (factor k's means are shifted by k·|step|) and SEFACT |se|.
struct Case {
  const char* name;
  int nf;
  float ovmean, maxfact, minfact;
  float low, high, step, se;
  std::vector<int> pooled;
};

std::unique_ptr<AnalysisSession> MakeSession(const Case& c) {
  auto s = std::make_unique<AnalysisSession>();
  s->NF = c.nf;
  s->OVMEAN = c.ovmean;
  s->MAXFACT = c.maxfact;
  s->MINFACT = c.minfact;
  s->SNCHOICE = 3;
  for (int k = 1; k <= c.nf; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    s->FCODE[slot] = std::string(1, static_cast<char>('A' + k - 1));
    s->NLEV[slot] = 2;
    s->MEANFACT[slot][1] = c.low + static_cast<float>(k) * c.step;
    s->MEANFACT[slot][2] = c.high - static_cast<float>(k) * c.step;
    s->SEFACT[slot] = c.se;
  }
  for (int k : c.pooled) {
    const auto slot = static_cast<std::size_t>(k);
    s->POOLED = true;
    s->POOLFLAG[slot] = true;
    s->MEANFACT[slot][1] = s->MEANFACT[slot][2] = c.ovmean;
  }
  return s;
}

// An independent form of the scale: linear from MAXFACT at the top of the
// plot to MINFACT at its bottom, through OVMEAN in the middle.
double ExpectedY(double v, const Case& c) {
  if (c.maxfact == c.minfact) return (kSvgPlotTop + kSvgPlotBottom) / 2;
  return kSvgPlotBottom - (v - c.minfact) / (static_cast<double>(c.maxfact) - c.minfact) *
                              (kSvgPlotBottom - kSvgPlotTop);
}

TEST(ResponseGraphSvgTest, CoordinatesFollowTheLevelMeans) {
  const Case kCases[] = {
      {"rising", 7, 10, 12, 8, 9, 11.5f, 0.1f, 0.5f, {}},
      {"pooled flat on the mean", 7, 28, 29.5f, 26.5f, 27, 29, 0.05f, 0.4f, {4, 7}},
      {"every mean equal", 5, 20, 20, 20, 20, 20, 0, 0, {}},
      {"negative", 4, -40, -35, -45, -43, -36.5f, 0.5f, 1, {2}},
      {"large", 6, 1.5e6f, 1.75e6f, 1.25e6f, 1.3e6f, 1.7e6f, 1e4f, 2e4f, {}},
  };
  for (const Case& c : kCases) {
    const auto s = MakeSession(c);
    const std::string svg = ResponseGraphSvg(*s);
    std::vector<Line> means, bars, mean_line;
    for (const Line& l : Lines(svg)) {
      (l.kind == "means" ? means : l.kind == "bar" ? bars : mean_line).push_back(l);
    }
    ASSERT_EQ(static_cast<std::size_t>(c.nf), means.size()) << c.name;
    ASSERT_EQ(static_cast<std::size_t>(3 * c.nf), bars.size()) << c.name;
    ASSERT_EQ(1u, mean_line.size()) << c.name;
    EXPECT_NEAR(ExpectedY(c.ovmean, c), mean_line[0].y1, 0.006) << c.name;
    double previous_x = kSvgPlotLeft;
    for (int k = 1; k <= c.nf; ++k) {
      const auto slot = static_cast<std::size_t>(k);
      const Line& m = means[slot - 1];
      const auto& mean = s->MEANFACT[slot];
      const std::string where = std::string(c.name) + ", factor " + std::to_string(k);
      EXPECT_NEAR(ExpectedY(mean[1], c), m.y1, 0.006) << where;
      EXPECT_NEAR(ExpectedY(mean[2], c), m.y2, 0.006) << where;
      // Left to right, inside the plot, level 1 before level 2.
      EXPECT_LT(previous_x, m.x1) << where;
      EXPECT_LT(m.x1, m.x2) << where;
      EXPECT_LT(m.x2, kSvgPlotRight) << where;
      previous_x = m.x2;
      // The bar stands at level 2, from mean + SEFACT to mean - SEFACT.
      const Line& stem = bars[3 * slot - 2];
      EXPECT_EQ(m.x2, stem.x1) << where;
      EXPECT_NEAR(ExpectedY(mean[2] + s->SEFACT[slot], c), stem.y1, 0.006) << where;
      EXPECT_NEAR(ExpectedY(mean[2] - s->SEFACT[slot], c), stem.y2, 0.006) << where;
      EXPECT_EQ(stem.y1, bars[3 * slot - 3].y1) << where;
      EXPECT_EQ(stem.y2, bars[3 * slot - 1].y1) << where;
      for (const double y : {m.y1, m.y2, stem.y1, stem.y2}) {
        EXPECT_GE(y, kSvgPlotTop) << where;
        EXPECT_LE(y, kSvgPlotBottom) << where;
      }
    }
    EXPECT_EQ(c.pooled.size(), Texts(svg, "pooled").size()) << c.name;
    EXPECT_EQ(static_cast<std::size_t>(2 * c.nf), Texts(svg, "level").size()) << c.name;
  }
}

TEST(ResponseGraphSvgTest, ScaleLabelsAndTitlesAreTheScreensTexts) {
  const Case c = {"labels", 7, 12.2f, 14.35f, 10.05f, 11, 13, 0, 0.2f, {3}};
  auto s = MakeSession(c);
  s->PARTITLE = "NICKEL PLATING";
  s->DATATITLE = " THICKNESS  ";
  const std::string svg = ResponseGraphSvg(*s);
  // The screen reads "   14.3  dB", "   12.2  dB" and "   10  dB".
  EXPECT_EQ((std::vector<std::string>{"14.3 dB", "12.2 dB", "10 dB"}), Texts(svg, "scale"));
  EXPECT_EQ((std::vector<std::string>{"NICKEL PLATING", "THICKNESS: DYNAMIC S/N RATIO (dB)"}),
            Texts(svg, "title"));
  EXPECT_EQ("A1", Texts(svg, "level")[0]);
  EXPECT_EQ("G2", Texts(svg, "level")[13]);
  EXPECT_EQ(std::vector<std::string>{"POOLED"}, Texts(svg, "pooled"));
  s->SNCHOICE = 4;
  s->DATATITLE = "";
  EXPECT_EQ("BETA SENSITIVITY (dB)", Texts(ResponseGraphSvg(*s), "title")[1]);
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
      {"\xEF\xBF\xBE", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // U+FFFE
      {"\xC2\x85\x7F", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // C1 and DEL
      {"\xF0\x9F\x93\x88", "\xF0\x9F\x93\x88"},                  // beyond the BMP
  };
  for (const Escape& c : kCases) EXPECT_EQ(c.xml, XmlText(c.text)) << c.text;
}

// The SVG of a session whose texts need escaping, parsed by xmllint.
TEST(ResponseGraphSvgTest, IsWellFormedPlainSvg) {
  auto s = MakeSession({"texts", 6, 0, 1, -1, -0.5f, 0.5f, 0, 0.1f, {2}});
  s->PARTITLE = "<script>alert(1)</script> & \"M\xC3\xBCLLER\" \x01\xFF";
  s->DATATITLE = "]]> <!--";
  s->FCODE[1] = "&";
  s->FCODE[2] = "<";
  const std::string svg = ResponseGraphSvg(*s);
  EXPECT_EQ(std::string::npos, svg.find("<script"));
  EXPECT_EQ(std::string::npos, svg.find("href"));
  EXPECT_EQ(std::string::npos, svg.find("<!"));
  EXPECT_NE(std::string::npos, svg.find("viewBox=\"0 0 800 500\""));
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

// A golden session with the option: the fake platform's files after it.
struct SvgRun {
  int status;
  std::unique_ptr<FakePlatform> fake;
  std::unique_ptr<AnalysisSession> session;
};

SvgRun RunGoldenWithSvg(const std::string& folder, ClockTime time,
                        const std::string& fail_create = "", std::size_t fail_after = 0) {
  const std::string top = "tests/golden/" + folder + "/";
  SvgRun run;
  run.fake = std::make_unique<FakePlatform>(SplitLines(ReadSourceFile(top + "answers.txt")), time);
  for (const char* name : {"SAMPLA.PAR", "SAMPLA.DAT"}) {
    run.fake->files.Put(name, ReadSourceFile(top + name));
  }
  if (!fail_create.empty()) run.fake->files.FailCreate(fail_create);
  if (fail_after != 0) run.fake->files.FailWritesAfter("SAMPLALG.SVG", fail_after);
  run.session = std::make_unique<AnalysisSession>();
  ResetSession(run.session.get(), kKestrel);
  run.session->svg_option = true;
  run.status = RunSession(*run.session);
  return run;
}

TEST(ResponseGraphSvgTest, OptionAddsThePictureFileAndOnlyItsLineInTheList) {
  // The clock of the folder's session.txt.
  const SvgRun run = RunGoldenWithSvg("k7_plating_l4_graph", {2001, 3, 15, 14, 5, 30});
  const std::string top = "tests/golden/k7_plating_l4_graph/expected/";
  EXPECT_EQ(std::stoi(ReadSourceFile(top + "status.txt")), run.status);
  std::vector<std::string> expected = SplitLines(ReadSourceFile(top + "console.txt"));
  const std::string last_report = std::string(24, ' ') + "SAMPLAL9.OUT";
  auto at = std::find(expected.begin(), expected.end(), last_report);
  ASSERT_NE(expected.end(), at);
  expected.insert(at + 1, std::string(24, ' ') + "SAMPLALG.SVG");
  ExpectLines(expected, SplitLines(run.fake->console.transcript()));
  for (int n = 1; n <= kReportFiles; ++n) {
    const std::string name = "SAMPLAL" + std::to_string(n) + ".OUT";
    EXPECT_EQ(ReadSourceFile(top + name), run.fake->files.Get(name)) << name;
  }
  const std::string svg = run.fake->files.Get("SAMPLALG.SVG");
  EXPECT_EQ(ResponseGraphSvg(*run.session), svg);
  // D and G are pooled: flat on the mean line, "POOLED" under them.
  std::vector<Line> means;
  for (const Line& l : Lines(svg)) {
    if (l.kind == "means") means.push_back(l);
  }
  ASSERT_EQ(7u, means.size());
  for (const std::size_t k : {3u, 6u}) {
    EXPECT_EQ(250, means[k].y1) << k;
    EXPECT_EQ(250, means[k].y2) << k;
  }
  EXPECT_EQ(2u, Texts(svg, "pooled").size());
}

TEST(ResponseGraphSvgTest, OptionWithoutTheGraphChangesNothing) {
  FakePlatform fake(SplitLines(ReadSourceFile("tests/golden/k7_three_noise_l4_beta/answers.txt")),
                    {2002, 7, 4, 16, 22, 45});
  for (const char* name : {"SAMPLA.PAR", "SAMPLA.DAT"}) {
    fake.files.Put(name,
                   ReadSourceFile(std::string("tests/golden/k7_three_noise_l4_beta/") + name));
  }
  auto s = std::make_unique<AnalysisSession>();
  ResetSession(s.get(), kKestrel);
  s->svg_option = true;
  EXPECT_EQ(0, RunSession(*s));
  EXPECT_EQ(ReadSourceFile("tests/golden/k7_three_noise_l4_beta/expected/console.txt"),
            fake.console.transcript());
  EXPECT_FALSE(fake.files.Has("SAMPLABG.SVG"));
}

TEST(ResponseGraphSvgTest, FileThatCannotBeWrittenEndsTheSessionWithOneLine) {
  struct Failure {
    const char* fail_create;
    std::size_t fail_after;
    const char* line;
  };
  const Failure kCases[] = {
      {"SAMPLALG.SVG", 0, "SAMPLALG.SVG: cannot create: "},
      {"", 100, "SAMPLALG.SVG: cannot write: No space left on device"},
  };
  for (const Failure& c : kCases) {
    const SvgRun run = RunGoldenWithSvg("k7_plating_l4_graph", {2001, 3, 15, 14, 5, 30},
                                        c.fail_create, c.fail_after);
    EXPECT_EQ(2, run.status) << c.line;
    const std::vector<std::string> lines = SplitLines(run.fake->console.transcript());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(0u, lines.back().find(c.line)) << lines.back();
    // The session stops before the screen shows the graph.
    EXPECT_EQ(std::string::npos, run.fake->console.transcript().find("   28.7  dB"));
  }
}

}  // namespace
