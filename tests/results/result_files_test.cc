// Tests of the HTML report (--html) and the JSON results (--json) over a
// table of whole sessions (pooled factors, the beta choice with a negative
// mean, three comparisons, the flat case, an additivity failure, a session
// cut off at a question): every value of the HTML tables is the text the
// reports print for it, every JSON number reads back to the float the
// session holds and prints as the reports do, the HTML holds the reports'
// text as written, both files say how a stopped session ended, and
// without the options nothing changes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "results/html_report.h"
#include "results/json_results.h"
#include "results/markup.h"
#include "tests/support/option_session.h"
#include "tests/support/scratch_folder.h"
#include "text/number_format.h"

namespace {

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Unescaped(std::string text) {
  const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; ++at) {
      text.replace(at, std::strlen(entity), character);
    }
  }
  return text;
}

// The texts between each |open| (up to its ">") and the next |close| in
// |text|. Found by search rather than by std::regex, whose recursion would
// run out of stack on a long section (Windows' threads have 1 MB).
std::vector<std::string> Between(const std::string& text, const std::string& open,
                                 const std::string& close) {
  std::vector<std::string> found;
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    const std::size_t start = text.find('>', at) + 1;
    const std::size_t end = text.find(close, start);
    if (end == std::string::npos) break;
    found.push_back(text.substr(start, end - start));
    at = end;
  }
  return found;
}

// The cells of each row of the HTML table |id|, unescaped.
std::vector<std::vector<std::string>> TableRows(const std::string& html, const std::string& id) {
  std::vector<std::vector<std::string>> rows;
  const std::size_t start = html.find("<table id=\"" + id + "\"");
  if (start == std::string::npos) return rows;
  const std::string table = html.substr(start, html.find("</table>", start) - start);
  for (const std::string& row : Between(table, "<tr", "</tr>")) {
    std::vector<std::string> cells;
    for (std::size_t at = row.find("<t"); at != std::string::npos; at = row.find("<t", at)) {
      const std::size_t begin = row.find('>', at) + 1;
      const std::size_t end = row.find("</t", begin);
      cells.push_back(Unescaped(row.substr(begin, end - begin)));
      at = end + 3;
    }
    rows.push_back(cells);
  }
  return rows;
}

// Every capture of |pattern| in |text|, in order.
std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) {
    found.push_back((*it)[1]);
  }
  return found;
}

// The JSON numbers of |key| in document order, read as floats (NaN for
// null).
std::vector<float> JsonFloats(const std::string& json, const std::string& key) {
  std::vector<float> values;
  for (const std::string& v : AllMatches(json, "\"" + key + "\": (-?[0-9][0-9.eE+-]*|null)")) {
    values.push_back(v == "null" ? NAN : std::strtof(v.c_str(), nullptr));
  }
  return values;
}

// The same float, bit for bit (minus zero is not zero).
bool Same(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// A data file for SAMPLB.PAR (four signal levels, three readings each):
// run i's slope from |slope|(i), the readings spread a little.
std::string HarrierData(float (*slope)(int run)) {
  std::string data = "OUTPUT SIGNAL\nMV PER BAR\n4\n1,2,3,4\n3\n";
  for (int i = 1; i <= 8; ++i) {
    for (int m = 1; m <= 4; ++m) {
      for (int r = 0; r < 3; ++r) {
        data += (r > 0 ? "," : "") + Trimmed(PlainText(slope(i) * static_cast<float>(m) *
                                                       (1 + 0.002f * static_cast<float>(r) -
                                                        0.001f * static_cast<float>(m))));
      }
      data += "\n";
    }
  }
  return data;
}

// SAMPLA.DAT with every reading divided by 10: slopes below 1, a negative
// mean in dB.
std::string SmallReadings() {
  std::istringstream in(ReadSourceFile("samples/SAMPLA.DAT"));
  std::string data;
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    if (++line_number <= 5) {
      data += line + "\n";
      continue;
    }
    std::istringstream items(line);
    std::string joined;
    for (std::string item; std::getline(items, item, ',');) {
      joined +=
          (joined.empty() ? "" : ",") + Trimmed(PlainText(std::strtof(item.c_str(), nullptr) / 10));
    }
    data += joined + "\n";
  }
  return data;
}

struct Case {
  const char* name;
  const ProgramVariant* variant;
  std::map<std::string, std::string> inputs;
  std::vector<std::string> answers;
  const char* prefix;
  int status;
  const char* stop_stage;  // "" for a session that ends normally
  int comparisons;
};

std::vector<Case> Cases() {
  const std::map<std::string, std::string> sample = GoldenInputs("k7_plating_l4_graph");
  std::map<std::string, std::string> small = sample;
  small["SAMPLA.DAT"] = SmallReadings();
  std::map<std::string, std::string> many_levels = sample;
  many_levels["SAMPLA.DAT"].replace(many_levels["SAMPLA.DAT"].find("\n3\n"), 3, "\n11\n");
  std::map<std::string, std::string> flat = GoldenInputs("h5_rather_high_pool");
  flat["SAMPLB.DAT"] = HarrierData([](int) { return 2.5f; });
  std::map<std::string, std::string> failure = flat;
  // Runs 2, 3, 5 and 8 (level 2 of the unassigned column 7) three times as
  // steep; the factors themselves change little.
  failure["SAMPLB.DAT"] = HarrierData([](int i) {
    const bool seven = i == 2 || i == 3 || i == 5 || i == 8;
    return (seven ? 3.0f : 1.0f) * (i <= 4 ? 1.0f : 1.02f);
  });
  return {
      {"pooled, three comparisons",
       &kKestrel,
       sample,
       {"1", "", "", "3", "1,1,1,1,1,1,1", "1,1,2,0,1,2,0", "2,1,2,1,1,2,2", "1,2,1,2,1,2,1",
        "0,0,0,0,0,0,0", ""},
       "SAMPLAL",
       0,
       "",
       3},
      {"beta, negative mean",
       &kKestrel,
       small,
       {"0", "", "", "4", "1,1,1,1,1,1,1", "2,1,2,1,2,1,2", "0,0,0,0,0,0,0", ""},
       "SAMPLAB",
       0,
       "",
       1},
      {"harrier, rather high error", &kHarrier, GoldenInputs("h5_rather_high_pool"),
       SplitLines(ReadSourceFile("tests/golden/h5_rather_high_pool/answers.txt")), "SAMPLBL", 0, "",
       1},
      {"cut off at the settings",
       &kKestrel,
       sample,
       {"1", "", "", "3", "1,1,1,1,1,1,1"},
       "SAMPLAL",
       2,
       "settings",
       0},
      {"too many signal levels",
       &kKestrel,
       many_levels,
       {"0", "", "", "3"},
       "SAMPLAL",
       1,
       "signal-levels",
       0},
      {"flat", &kHarrier, flat, {"0", "", "", "4"}, "SAMPLBB", 2, "analyse-variance", 0},
      {"additivity failure",
       &kHarrier,
       failure,
       {"0", "", "", "4", "", ""},
       "SAMPLBB",
       1,
       "analyse-variance",
       0},
  };
}

OptionRun RunCase(const Case& c, const SessionOptions& options = {false, true, true}) {
  return RunWithOptions(*c.variant, {2001, 3, 15, 14, 5, 30}, c.inputs, c.answers, options);
}

// The tables of the HTML report against the text reports they come from.
void ExpectHtmlAgreesWithTheReports(const Case& c, const OptionRun& run, const std::string& html) {
  const AnalysisSession& s = *run.session;
  const auto file = [&](int n) {
    return run.fake->files.Get(c.prefix + std::to_string(n) + ".OUT");
  };
  if (s.results.has_runs) {
    // Table 4.5: run, the levels of the columns, beta, the analysed value.
    const std::vector<std::string> rows = AllMatches(file(5), "\n(    \\|  [1-8] [^\r]*)");
    const auto html_rows = TableRows(html, "runs");
    ASSERT_EQ(9u, html_rows.size()) << c.name;
    ASSERT_EQ(8u, rows.size()) << c.name;
    for (std::size_t i = 0; i < 8; ++i) {
      const std::vector<std::string> words = Words(rows[i]);  // |, run, 7 levels, beta, value, |
      const std::vector<std::string>& cells = html_rows[i + 1];
      ASSERT_EQ(static_cast<std::size_t>(s.NF) + 3, cells.size()) << c.name;
      EXPECT_EQ(words[1], cells[0]) << c.name;
      for (int k = 1; k <= s.NF; ++k)
        EXPECT_EQ(words[static_cast<std::size_t>(k + 1)], cells[static_cast<std::size_t>(k)])
            << c.name;
      EXPECT_EQ(words[9], cells[cells.size() - 2]) << c.name << " run " << i + 1;
      EXPECT_EQ(words[10], cells.back()) << c.name << " run " << i + 1;
    }
  }
  if (s.results.has_pooling) {
    // Table 4.6: the means, degrees of freedom, sums of squares, mean
    // squares, percentages and F ratios.
    const auto html_rows = TableRows(html, "anova");
    for (int k = 1; k <= s.NF; ++k) {
      const std::string row = AllMatches(
          file(6), "\n\\|  " + s.FCODE[static_cast<std::size_t>(k)] + "\\.[^\r]{14}([^\r]*)")[0];
      std::vector<std::string> words = Words(row);
      std::erase(words, "|");
      const bool at = std::erase(words, "@") != 0;
      const std::vector<std::string>& cells = html_rows[static_cast<std::size_t>(k)];
      for (std::size_t w = 0; w < words.size(); ++w) {
        EXPECT_EQ(words[w], cells[w + 1]) << c.name << ", factor " << k << ", column " << w;
      }
      if (words.size() == 6) {
        EXPECT_EQ("", cells[7]) << c.name;
      }
      EXPECT_EQ(at, cells[9] == "pooled") << c.name << ", factor " << k;
    }
    const auto totals = TableRows(html, "anova-totals");
    const std::string footer = file(6);
    EXPECT_EQ(AllMatches(footer, "OVMEAN =\\s*(\\S+)")[0], totals[0][1]) << c.name;
    EXPECT_EQ(AllMatches(footer, " ERRSQ =\\s*(\\S+)")[0], totals[1][1]) << c.name;
    EXPECT_EQ(AllMatches(footer, "TOTSUMSQ =\\s*(\\S+)")[0], totals[2][1]) << c.name;
    EXPECT_EQ(AllMatches(footer, "TOTFACTSQ =\\s*(\\S+)")[0], totals[3][1]) << c.name;
    if (s.DOFERR > 0) {
      EXPECT_EQ(AllMatches(footer, "DEG-FREE FOR ERROR =\\s*(\\S+)")[0], totals[4][1]) << c.name;
      EXPECT_EQ(AllMatches(footer, "POOLED ERRSQ =\\s*(\\S+)")[0], totals[5][1]) << c.name;
      EXPECT_EQ(AllMatches(footer, "SQ ERR =\\s*(\\S+)")[0], totals[6][1]) << c.name;
    }
  }
  if (s.results.has_optimum) {
    const auto prediction = TableRows(html, "prediction");
    EXPECT_EQ(AllMatches(file(9), "OPTIMUM S/N RATIO =\\s*(\\S+)")[0], prediction[0][1]) << c.name;
    EXPECT_EQ(AllMatches(file(9), "ERROR = \\+ -\\s*(\\S+)")[0], prediction[1][1]) << c.name;
    const auto levels = TableRows(html, "optimum")[1];
    const std::vector<std::string> optimum =
        Words(AllMatches(file(9), "OPTIMUM  LEVELS  --->([^\r]*)")[0]);
    for (std::size_t k = 0; k < levels.size(); ++k)
      EXPECT_EQ(optimum[2 * k + 1], levels[k]) << c.name;
  }
  // Every comparison against its lines in file 7.
  const std::string log = file(7);
  const bool beta = s.SNCHOICE == Analysis::kBeta;
  const std::vector<std::vector<std::string>> printed = {
      AllMatches(log, "FOR NOMINAL =\\s*(\\S+)"),
      AllMatches(log, "FOR OPTINEW =\\s*(\\S+)"),
      AllMatches(log, "RANGE ==> \\(\\s*(\\S+\\s+TO\\s+\\S+)"),
      AllMatches(log, beta ? "OPTINEW-NOMINAL =\\s*(\\S+)" : "NOMINAL \\(IN dB\\) =\\s*(\\S+)"),
      AllMatches(log, beta ? "OPTINEW/NOMINAL =\\s*(\\S+)" : "\\(IN RATIO\\) =\\s*(\\S+)"),
      AllMatches(log, beta ? "MEAN BETA FOR [^\r]*=\\s*(\\S+)" : "MEAN OF [^\r]*=\\s*(\\S+) dB"),
  };
  const std::vector<std::string> readings = AllMatches(log, "\n ([^\r*]+)\\*{20}");
  ASSERT_EQ(static_cast<std::size_t>(c.comparisons), readings.size()) << c.name;
  for (int n = 1; n <= c.comparisons; ++n) {
    const auto rows = TableRows(html, "comparison-" + std::to_string(n));
    ASSERT_EQ(9u, rows.size()) << c.name;
    const auto i = static_cast<std::size_t>(n - 1);
    EXPECT_EQ(printed[0][i], rows[2][1]) << c.name;
    EXPECT_EQ(printed[1][i], rows[3][1]) << c.name;
    EXPECT_EQ(Words(printed[2][i])[0] + " to " + Words(printed[2][i])[2], rows[4][1]) << c.name;
    EXPECT_EQ(printed[3][i], rows[5][1]) << c.name;
    EXPECT_EQ(printed[4][i], rows[6][1]) << c.name;
    EXPECT_EQ(printed[5][i], rows[7][1]) << c.name;
    EXPECT_EQ(Words(readings[i]), Words(rows[8][1])) << c.name;
  }
  // The reports as the session wrote them, in their sections.
  const std::vector<std::string> copies = Between(html, "<summary>", "</pre></details>");
  ASSERT_EQ(9u, copies.size()) << c.name;
  for (int n = 1; n <= 9; ++n) {
    std::string text = file(n);
    std::erase(text, '\r');
    const std::string& copy = copies[static_cast<std::size_t>(n - 1)];
    const std::string pre = "<pre class=\"report\">";
    EXPECT_EQ(text, Unescaped(copy.substr(copy.find(pre) + pre.size())))
        << c.name << ", file " << n;
  }
}

// The JSON numbers: the floats of the session, printed as the reports print
// them.
void ExpectJsonAgreesWithTheSession(const Case& c, const OptionRun& run, const std::string& json) {
  const AnalysisSession& s = *run.session;
  const SessionResults& r = s.results;
  if (r.has_runs) {
    const std::vector<float> values = JsonFloats(json, "value_db");
    const std::vector<float> betas = JsonFloats(json, "beta");
    ASSERT_EQ(8u, values.size()) << c.name;
    for (int i = 1; i <= 8; ++i) {
      const auto at = static_cast<std::size_t>(i);
      EXPECT_TRUE(Same(s.SNTCVALUE[at], values[at - 1])) << c.name << " run " << i;
      EXPECT_TRUE(Same(s.BETAVALUE[at], betas[at - 1])) << c.name << " run " << i;
    }
  }
  if (r.has_anova) {
    const std::vector<float> squares = JsonFloats(json, "sum_of_squares");
    const std::vector<float> mean_squares = JsonFloats(json, "mean_square");
    for (int k = 1; k <= s.NF; ++k) {
      const auto at = static_cast<std::size_t>(k);
      EXPECT_TRUE(Same(s.FACTSQ[at], squares[at - 1])) << c.name;
      EXPECT_TRUE(Same(s.MSFACT[at], mean_squares[at - 1])) << c.name;
      EXPECT_EQ(SixCharValue(s.FACTSQ[at]), SixCharValue(squares[at - 1])) << c.name;
    }
    EXPECT_TRUE(Same(s.OVMEAN, JsonFloats(json, "overall_mean")[0])) << c.name;
    EXPECT_TRUE(Same(s.TOTSUMSQ, JsonFloats(json, "total_sum_of_squares")[0])) << c.name;
    EXPECT_TRUE(Same(s.ERRSQ, JsonFloats(json, "error_sum_of_squares")[0])) << c.name;
  }
  if (r.has_pooling) {
    // The exact F ratio, which rounds to the printed one, beside it.
    const std::vector<std::string> exact = AllMatches(json, "\"f_ratio\": ([^,\n]+)");
    const std::vector<std::string> printed = AllMatches(json, "\"f_ratio_printed\": ([^,\n]+)");
    ASSERT_EQ(static_cast<std::size_t>(s.NF), exact.size()) << c.name;
    ASSERT_EQ(static_cast<std::size_t>(s.NF), printed.size()) << c.name;
    for (int k = 1; k <= s.NF; ++k) {
      const auto at = static_cast<std::size_t>(k - 1);
      const FactorResult& factor = r.factors[at];
      if (factor.f_ratio_shown && factor.f_ratio_finite) {
        const double f = std::strtod(exact[at].c_str(), nullptr);
        EXPECT_EQ(static_cast<double>(s.MSFACT[at + 1]) / s.MEANSQERR, f) << c.name;
        EXPECT_EQ(std::to_string(RoundHalfEven(f)), printed[at]) << c.name;
      } else {
        EXPECT_EQ("null", exact[at]) << c.name;
        EXPECT_EQ("null", printed[at]) << c.name;
      }
    }
    EXPECT_TRUE(Same(s.MEANSQERR, JsonFloats(json, "error_mean_square")[0])) << c.name;
  }
  if (r.has_optimum) {
    EXPECT_TRUE(Same(s.OPTSN, JsonFloats(json, "predicted_db")[0])) << c.name;
    EXPECT_TRUE(Same(s.PREDERR, JsonFloats(json, "prediction_error_db")[0])) << c.name;
  }
  const std::vector<float> improvement = JsonFloats(json, "improvement");
  const std::vector<float> ratio = JsonFloats(json, "improvement_ratio");
  ASSERT_EQ(static_cast<std::size_t>(c.comparisons), improvement.size()) << c.name;
  const std::string log = run.fake->files.Get(c.prefix + std::string("7.OUT"));
  for (std::size_t i = 0; i < improvement.size(); ++i) {
    EXPECT_TRUE(Same(r.comparisons[i].improvement, improvement[i])) << c.name;
    EXPECT_TRUE(Same(r.comparisons[i].ratio, ratio[i])) << c.name;
    EXPECT_NE(std::string::npos, log.find("= " + EightCharValue(improvement[i]))) << c.name;
  }
  // How the session ended.
  EXPECT_NE(std::string::npos, json.find("\"exit_status\": " + std::to_string(c.status))) << c.name;
  EXPECT_EQ(c.status == 0, json.find("\"complete\": true") != std::string::npos) << c.name;
  if (*c.stop_stage != '\0') {
    EXPECT_NE(std::string::npos, json.find("\"stage\": \"" + std::string(c.stop_stage) + "\""))
        << c.name;
  } else {
    EXPECT_NE(std::string::npos, json.find("\"stop\": null")) << c.name;
  }
}

TEST(ResultFilesTest, ValuesAgreeWithTheTextReports) {
  for (const Case& c : Cases()) {
    const OptionRun run = RunCase(c);
    EXPECT_EQ(c.status, run.status) << c.name << "\n" << run.fake->console.transcript();
    EXPECT_EQ(c.stop_stage, run.session->results.stop_stage) << c.name;
    // The experiment is kept whatever stopped its stage. The analysis is
    // kept past its stage, and when the failed verdict (a worded stop)
    // stopped it there, but not after an error in that stage.
    const std::string stage = c.stop_stage;
    EXPECT_TRUE(run.session->results.has_experiment) << c.name;
    const bool analysed = stage.empty() || stage == "settings" ||
                          (stage == "analyse-variance" && c.status == kExitFatal);
    EXPECT_EQ(analysed, run.session->results.has_anova) << c.name;
    const std::string html = run.fake->files.Get(c.prefix + std::string("R.HTML"));
    const std::string json = run.fake->files.Get(c.prefix + std::string("R.JSON"));
    ASSERT_FALSE(html.empty()) << c.name;
    ASSERT_FALSE(json.empty()) << c.name;
    ExpectHtmlAgreesWithTheReports(c, run, html);
    ExpectJsonAgreesWithTheSession(c, run, json);
    // A stopped session says so at the top of the page.
    EXPECT_EQ(*c.stop_stage != '\0', html.find("<div class=\"stop\"") != std::string::npos)
        << c.name;
  }
}

// Both files well-formed (the HTML as XML too), self-contained, and
// without scripts, checked by xmllint; the JSON by Python's parser.
TEST(ResultFilesTest, FilesAreWellFormedAndSelfContained) {
  const bool xmllint = std::system("command -v xmllint >/dev/null 2>&1") == 0;
  const bool python = std::system("command -v python3 >/dev/null 2>&1") == 0;
  for (const Case& c : Cases()) {
    const OptionRun run = RunCase(c, {true, true, true});
    const std::string html = run.fake->files.Get(c.prefix + std::string("R.HTML"));
    for (const char* absent : {"<script", "src=", "href=", "<link", "@import", "url("}) {
      EXPECT_EQ(std::string::npos, html.find(absent)) << c.name << ": " << absent;
    }
    EXPECT_EQ(run.session->results.has_optimum,
              html.find("<h2>Main effects</h2>\n<figure>\n<svg ") != std::string::npos)
        << c.name;
    EXPECT_EQ(run.session->results.has_runs,
              html.find("<h2>Readings and fitted lines</h2>\n<figure id=\"readings\">\n<svg ") !=
                  std::string::npos)
        << c.name;
    ScratchFolder folder;
    ASSERT_TRUE(folder.Put("R.HTML", html));
    ASSERT_TRUE(folder.Put("R.JSON", run.fake->files.Get(c.prefix + std::string("R.JSON"))));
    if (xmllint) {
      EXPECT_EQ(0, std::system(("xmllint --noout --nonet '" + folder.Path("R.HTML") + "'").c_str()))
          << c.name;
    }
    if (python) {
      const std::string check = "python3 -c 'import json,sys; json.load(open(sys.argv[1]))' '" +
                                folder.Path("R.JSON") + "'";
      EXPECT_EQ(0, std::system(check.c_str())) << c.name;
    }
  }
  if (!xmllint || !python) GTEST_SKIP() << "xmllint or python3 is not installed";
}

TEST(ResultFilesTest, FilesAreListedAndTheReportsStayAsWithoutTheOptions) {
  const Case c = Cases()[0];
  const OptionRun plain = RunCase(c, {false, false, false});
  const OptionRun with = RunCase(c, {false, true, true});
  for (int n = 1; n <= kReportFiles; ++n) {
    const std::string name = c.prefix + std::to_string(n) + ".OUT";
    EXPECT_EQ(plain.fake->files.Get(name), with.fake->files.Get(name)) << name;
  }
  std::vector<std::string> expected = SplitLines(plain.fake->console.transcript());
  auto at = std::find(expected.begin(), expected.end(), std::string(24, ' ') + "SAMPLAL9.OUT");
  ASSERT_NE(expected.end(), at);
  expected.insert(at + 1,
                  {std::string(24, ' ') + "SAMPLALR.HTML", std::string(24, ' ') + "SAMPLALR.JSON"});
  ExpectLines(expected, SplitLines(with.fake->console.transcript()));
  EXPECT_FALSE(plain.fake->files.Has("SAMPLALR.HTML"));
  EXPECT_FALSE(plain.fake->files.Has("SAMPLALR.JSON"));
}

TEST(ResultFilesTest, FileThatCannotBeWrittenEndsTheSessionWithOneLine) {
  struct Failure {
    const char* name;
    bool create;
    const char* line;
  };
  const Failure kCases[] = {
      {"SAMPLALR.HTML", true, "SAMPLALR.HTML: cannot create: "},
      {"SAMPLALR.JSON", true, "SAMPLALR.JSON: cannot create: "},
      {"SAMPLALR.HTML", false, "SAMPLALR.HTML: cannot write: No space left on device"},
      {"SAMPLALR.JSON", false, "SAMPLALR.JSON: cannot write: No space left on device"},
  };
  const Case c = Cases()[0];
  for (const Failure& f : kCases) {
    const OptionRun run = RunWithOptions(*c.variant, {2001, 3, 15, 14, 5, 30}, c.inputs, c.answers,
                                         {false, true, true}, [&f](FakePlatform& fake) {
                                           fake.files.Put("SAMPLAL1.OUT", "an earlier session\r\n");
                                           if (f.create) fake.files.FailCreate(f.name);
                                           if (!f.create) fake.files.FailWritesAfter(f.name, 100);
                                         });
    EXPECT_EQ(2, run.status) << f.line;
    const std::vector<std::string> lines = SplitLines(run.fake->console.transcript());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(0u, lines.back().find(f.line)) << lines.back();
    // A file that cannot be created ends the session before any question
    // after the report files, and leaves an earlier session's reports as they
    // were: the files of the options are created with them, all or nothing.
    if (f.create) {
      EXPECT_EQ(std::string::npos, run.fake->console.transcript().find("GIVE  NOMINAL")) << f.line;
      EXPECT_EQ("an earlier session\r\n", run.fake->files.Get("SAMPLAL1.OUT")) << f.line;
    }
  }
}

// Sessions whose data the program warns about: each warning word for word
// with its stage in the JSON, in a box above every part of the page, under
// the plot's title, and the extra items' line again before the list of
// files; the sample warns of nothing.
TEST(ResultFilesTest, DataWarningsAreKeptInEveryFile) {
  const std::map<std::string, std::string> sample = GoldenInputs("k7_plating_l4_graph");
  std::map<std::string, std::string> extra = sample;
  extra["SAMPLA.DAT"] += "2.5,\n\n";  // one item, then empty ones that do not count
  std::map<std::string, std::string> mismatch = sample;
  std::string& par = mismatch["SAMPLA.PAR"];
  par.replace(par.find("\n3\n"), 3, "\n4\n");
  par.replace(par.find("3Amp"), 4, "3Amp,4Amp");
  const std::string extra_line =
      " WARNING --  1 MORE ITEMS IN SAMPLA.DAT AFTER THE LAST READING; CHECK FOR AN EXTRA OR A "
      "MISSING READING ";
  struct Warned {
    const char* name;
    std::map<std::string, std::string> inputs;
    const char* stage;  // "" for none
    std::string line;   // the warning's first line
  };
  const Warned kCases[] = {
      {"sample", sample, "", ""},
      {"extra items", extra, "reduce-runs", extra_line},
      {"signal-level mismatch", mismatch, "signal-levels",
       " THE NUMBER SIGNAL LEVELS IN .PAR FILE AND .DAT FILE"},
  };
  const std::vector<std::string> answers = {"0", "", "", "3", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0", ""};
  for (const Warned& c : kCases) {
    const OptionRun run =
        RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, c.inputs, answers, {true, true, true});
    EXPECT_EQ(0, run.status) << c.name;
    const std::string json = run.fake->files.Get("SAMPLALR.JSON");
    const std::string html = run.fake->files.Get("SAMPLALR.HTML");
    const std::string svg = run.fake->files.Get("SAMPLALG.SVG");
    const std::vector<std::string> console = SplitLines(run.fake->console.transcript());
    const auto list = std::find(console.begin(), console.end(), " YOUR OUTPUT FILES ARE :- ");
    ASSERT_NE(console.end(), list) << c.name;
    if (*c.stage == '\0') {
      EXPECT_NE(std::string::npos, json.find("\"warnings\": [],")) << c.name;
      EXPECT_EQ(std::string::npos, html.find("id=\"warnings\"")) << c.name;
      EXPECT_EQ(std::string::npos, svg.find("class=\"warning\"")) << c.name;
      EXPECT_EQ(" ", *(list - 1)) << c.name;
      continue;
    }
    EXPECT_NE(std::string::npos,
              json.find("\"warnings\": [\n    {\n      \"stage\": \"" + std::string(c.stage) +
                        "\",\n      \"lines\": [" + JsonString(c.line)))
        << c.name << "\n"
        << json.substr(0, 1500);
    const std::size_t box = html.find("<div class=\"warnings\" id=\"warnings\"");
    EXPECT_LT(box, html.find("<h2>")) << c.name;
    EXPECT_LT(html.find(XmlText(Trimmed(c.line)), box), html.find("</div>", box)) << c.name;
    EXPECT_NE(std::string::npos, svg.find("class=\"warning\"")) << c.name;
    // On screen at the end only for the extra items, just before the list
    // and after its blank line.
    if (c.line == extra_line) {
      EXPECT_EQ(extra_line, *(list - 1)) << c.name;
      EXPECT_EQ(" ", *(list - 2)) << c.name;
    } else {
      EXPECT_EQ(" ", *(list - 1)) << c.name;
    }
  }
}

// Texts whole where the reports cut them (noise names to 12 characters,
// their levels to 6), and null for what a session that stopped at the
// signal levels never read.
TEST(ResultFilesTest, TextsWholeAndUnreadValuesNull) {
  std::map<std::string, std::string> inputs = GoldenInputs("k7_plating_l4_graph");
  std::string& par = inputs["SAMPLA.PAR"];
  par.replace(par.find("HUMIDITY,8,2,DRY,WET"), 20, "HUMIDITY OF THE AIR,8,2,VERY DRY,WET");
  par.replace(par.find("OPERATOR,8,2"), 12, "HUMIDITY OF THE BATH,8,2");
  const std::vector<std::string> answers = {"0", "", "", "3", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0", ""};
  OptionRun run =
      RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, inputs, answers, {false, true, true});
  EXPECT_EQ(0, run.status);
  const std::string json = run.fake->files.Get("SAMPLALR.JSON");
  EXPECT_NE(std::string::npos, json.find("\"name\": \"HUMIDITY OF THE AIR\",\n        "
                                         "\"column\": 8,\n        \"levels\": [\"VERY DRY\""))
      << json.substr(0, 3000);
  EXPECT_NE(std::string::npos, json.find("\"name\": \"HUMIDITY OF THE BATH\"")) << json;
  EXPECT_NE(std::string::npos, json.find("\"labels\": [\"1Amp\", \"2Amp\", \"3Amp\"]"));
  const std::string html = run.fake->files.Get("SAMPLALR.HTML");
  EXPECT_NE(std::string::npos, html.find("<td>HUMIDITY OF THE BATH</td>"));
  EXPECT_NE(std::string::npos, html.find("<td>VERY DRY, WET</td>"));

  std::string& data = inputs["SAMPLA.DAT"];
  data.replace(data.find("\n4\n"), 3, "\n0\n");  // R = 0 is refused
  run = RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, inputs, answers, {false, true, true});
  EXPECT_EQ(2, run.status);
  const std::string stopped = run.fake->files.Get("SAMPLALR.JSON");
  EXPECT_NE(std::string::npos, stopped.find("\"stage\": \"signal-levels\"")) << stopped;
  EXPECT_NE(std::string::npos, stopped.find("\"levels\": null\n    },\n    \"repetitions\": null"))
      << stopped;
}

// The session's time as the report header gives it, in both of the JSON's
// forms: hours first, then minutes.
TEST(ResultFilesTest, SessionTimeIsTheReportHeaders) {
  const Case c = Cases()[0];
  const OptionRun run = RunCase(c);
  const std::string header = SplitLines(run.fake->files.Get("SAMPLAL1.OUT"))[0];
  const std::vector<std::string> when = AllMatches(header, "\\.\\.([0-9-]+ [0-9:]+) ");
  ASSERT_EQ(1u, when.size()) << header;
  EXPECT_EQ("03-15-01 14:05", when[0]);
  const std::string json = run.fake->files.Get("SAMPLALR.JSON");
  EXPECT_NE(std::string::npos, json.find("\"date\": \"03-15-01\",\n    \"time\": \"14:05\",\n"
                                         "    \"started\": \"2001-03-15T14:05:30\""))
      << json.substr(0, 600);
}

// The upper tail of the F distribution against closed forms: with 1 and 2
// degrees of freedom 1 - sqrt(f / (f + 2)); with 2 and n, (1 + 2f/n)^(-n/2).
TEST(ResultFilesTest, PValuesOfFRatios) {
  struct PCase {
    double f, dof1, dof2, p;
  };
  const PCase kCases[] = {
      {11.942782715884366, 1, 2, 1 - std::sqrt(11.942782715884366 / 13.942782715884366)},
      {0.25, 1, 2, 1 - std::sqrt(0.25 / 2.25)},
      {0, 1, 2, 1},
      {3.5, 2, 4, std::pow(1 + 2 * 3.5 / 4, -2)},
      {1e6, 2, 1, std::pow(1 + 2e6, -0.5)},
  };
  for (const PCase& c : kCases) {
    EXPECT_NEAR(c.p, FRatioPValue(c.f, c.dof1, c.dof2), 1e-12 + 1e-9 * c.p) << c.f;
  }
  for (const PCase& c : {PCase{1, 1, 0, 0}, PCase{1, 0, 2, 0}, PCase{-1, 1, 2, 0},
                         PCase{INFINITY, 1, 2, 0}, PCase{NAN, 1, 2, 0}}) {
    EXPECT_TRUE(std::isnan(FRatioPValue(c.f, c.dof1, c.dof2))) << c.f << " " << c.dof2;
  }
}

TEST(ResultFilesTest, JsonTextsAndNumbers) {
  struct Text {
    const char* text;
    const char* json;
  };
  const Text kTexts[] = {
      {"A \"B\" \\C", "\"A \\\"B\\\" \\\\C\""},
      {"TAB\tLF\nESC\x1B", "\"TAB\\u0009LF\\u000aESC\\u001b\""},
      {"\xC3\x9C"
       "BER \xC2\x85",
       "\"\xC3\x9C"
       "BER \xC2\x85\""},
      {"LONE \xC3", "\"LONE \xEF\xBF\xBD\""},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const Text& t : kTexts) EXPECT_EQ(t.json, JsonString(t.text)) << t.text;
  struct Number {
    float x;
    const char* json;
  };
  const Number kNumbers[] = {{0.1f, "0.1"},
                             {28.00057f, "28.00057"},
                             {-0.0f, "-0"},
                             {1e-8f, "1e-08"},
                             {3.4028235e38f, "3.4028235e+38"},
                             {16777217.0f, "16777216"},
                             {INFINITY, "null"},
                             {NAN, "null"}};
  for (const Number& n : kNumbers) EXPECT_EQ(n.json, JsonNumber(n.x)) << n.x;
}

// F ratios the reports print as " INF " or not at all, and values that are
// not finite, as null with a note beside them; the HTML shows INF.
TEST(ResultFilesTest, ValuesWithoutANumberAreNullWithANote) {
  SessionResults r;
  r.has_experiment = r.has_anova = r.has_percent = r.has_pooling = true;
  r.error_dof = 2;
  struct Factor {
    bool shown, finite;
    const char* json;
    const char* cell;
  };
  const Factor kFactors[] = {
      {true, true, "\"f_ratio\": 11.75,\n        \"f_ratio_printed\": 12,",
       "<td class=\"n\">12</td>"},
      {true, false,
       "\"f_ratio\": null,\n        \"f_ratio_note\": \"INF: ", "<td class=\"n\">INF</td>"},
      {false, false, "\"f_ratio\": null,\n        \"f_ratio_note\": \"not written",
       "<td></td><td>"},
  };
  for (const Factor& f : kFactors) {
    FactorResult factor;
    factor.code = "A";
    factor.f_ratio_shown = f.shown;
    factor.f_ratio_finite = f.finite;
    factor.f_ratio = 12;
    factor.f_ratio_exact = 11.75;
    r.factors = {factor};
    EXPECT_NE(std::string::npos, JsonResults(r).find(f.json)) << f.json << "\n" << JsonResults(r);
    EXPECT_NE(std::string::npos, HtmlReport(r).find(f.cell)) << f.cell;
  }
  ComparisonResult c;
  c.ratio = INFINITY;
  c.verification.assign(8, 1.5f);
  r.comparisons = {c};
  const std::string json = JsonResults(r);
  EXPECT_NE(std::string::npos, json.find("\"improvement_ratio\": null,\n      "
                                         "\"improvement_ratio_note\": \"not a finite number\""))
      << json;
}

// A console on which signal |signal| arrives during the |nth| key wait
// with no time limit, as the user presses no key but Ctrl-C.
class SignalAtKeyWait : public ScriptedConsole {
 public:
  SignalAtKeyWait(std::vector<std::string> answers, int nth, int signal)
      : ScriptedConsole(std::move(answers)), nth_(nth), signal_(signal) {}
  InputResult Pause(int seconds) override {
    if (seconds == 0 && --nth_ == 0) RaiseSignalNow(signal_);
    return ScriptedConsole::Pause(seconds);
  }

 private:
  int nth_;
  int signal_;
};

// A signal (here at the key wait before the reports are shown) ends the
// session by it: both files are written whole, with the results up to
// there, and say so.
TEST(ResultFilesTest, SignalLeavesCompleteFilesThatSaySo) {
  const Case c = Cases()[0];
  SignalAtKeyWait console(c.answers, 2, 15);
  const OptionRun run =
      RunWithOptions(*c.variant, {2001, 3, 15, 14, 5, 30}, c.inputs, {}, {false, true, true},
                     [&console](FakePlatform& fake) {
                       InstallPlatform({&console, &fake.clock, &fake.files, &fake.random, nullptr});
                     });
  EXPECT_EQ(128 + 15, run.status);
  const std::string json = run.fake->files.Get("SAMPLALR.JSON");
  EXPECT_NE(std::string::npos, json.find("\"exit_status\": 143")) << json;
  EXPECT_NE(std::string::npos, json.find("\"complete\": false")) << json;
  EXPECT_NE(std::string::npos, json.find("\"stage\": \"show-reports\"")) << json;
  EXPECT_EQ('}', json[json.size() - 2]);
  const std::string html = run.fake->files.Get("SAMPLALR.HTML");
  EXPECT_NE(std::string::npos, html.find("(exit status 143)")) << html.substr(0, 2000);
  EXPECT_NE(std::string::npos, html.find("<table id=\"prediction\""));
  EXPECT_EQ(html.size() - 8, html.rfind("</html>\n"));
}

// Result files that fail at the end: each keeps its earlier file (a write
// that fails once is no whole file, though the writes after it succeed),
// the console gives one line, the first failure's, and a signal that came
// before keeps its status though a file could not take its place; the
// data says the status and that the session is not complete.
TEST(ResultFilesTest, FailuresAtTheEndKeepTheEarlierFilesAndTheFirstLine) {
  struct Failure {
    const char* what;
    void (*fault)(MemoryFiles& files);
    int signal;  // at the second key wait without a time limit, or 0
    int status;
    const char* line;
    bool json_kept;  // the earlier data stays too
  };
  const Failure kCases[] = {
      {"both fail",
       [](MemoryFiles& files) {
         files.FailWritesAfter("SAMPLALR.HTML", 100);
         files.FailWritesAfter("SAMPLALR.JSON", 100);
       },
       0, 2, "SAMPLALR.HTML: cannot write: No space left on device", true},
      {"one write of the page fails",
       [](MemoryFiles& files) { files.FailOneWriteAfter("SAMPLALR.HTML", 1000); }, 0, 2,
       "SAMPLALR.HTML: cannot write: Input/output error", false},
      {"a signal, then the page cannot take its name",
       [](MemoryFiles& files) { files.FailRenameTo("SAMPLALR.HTML"); }, 15, 128 + 15,
       "SAMPLALR.HTML: cannot write: Permission denied", false},
  };
  const Case c = Cases()[0];
  for (const Failure& f : kCases) {
    SignalAtKeyWait console(c.answers, 2, f.signal);
    const OptionRun run = RunWithOptions(
        *c.variant, {2001, 3, 15, 14, 5, 30}, c.inputs, {}, {false, true, true},
        [&console, &f](FakePlatform& fake) {
          InstallPlatform({&console, &fake.clock, &fake.files, &fake.random, nullptr});
          fake.files.Put("SAMPLALR.HTML", "AN EARLIER PAGE");
          fake.files.Put("SAMPLALR.JSON", "AN EARLIER DATA FILE");
          f.fault(fake.files);
        });
    EXPECT_EQ(f.status, run.status) << f.what;
    std::vector<std::string> failures;
    for (const std::string& line : SplitLines(console.transcript())) {
      if (line.find(": cannot ") != std::string::npos) failures.push_back(line);
    }
    EXPECT_EQ(std::vector<std::string>{f.line}, failures) << f.what;
    EXPECT_EQ("AN EARLIER PAGE", run.fake->files.Get("SAMPLALR.HTML")) << f.what;
    const std::string json = run.fake->files.Get("SAMPLALR.JSON");
    if (f.json_kept) {
      EXPECT_EQ("AN EARLIER DATA FILE", json) << f.what;
    } else {
      EXPECT_NE(std::string::npos, json.find("\"exit_status\": " + std::to_string(f.status)))
          << f.what << json;
      EXPECT_NE(std::string::npos, json.find("\"complete\": false")) << f.what;
      // The data says why the status is 2; a signal's stop stays its own.
      EXPECT_EQ(f.signal == 0, json.find(f.line) != std::string::npos) << f.what;
    }
    EXPECT_EQ(std::vector<std::string>{}, run.fake->files.FreshNames()) << f.what;
  }
}

}  // namespace
