// Tests of the HTML report's own forms (results/html_report): the p-values
// of the analysis of variance in their plain and exponent forms, and the
// warnings' heading for one warning and for more.
#include "results/html_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Results up to the analysis of variance: one factor whose F ratio is shown
// with the p-value |p|.
SessionResults AnovaWithPValue(double p) {
  SessionResults r;
  r.has_anova = true;
  r.has_pooling = true;
  r.error_dof = 4;
  FactorResult f;
  f.code = "A";
  f.name = "TEMPERATURE";
  f.f_ratio_shown = true;
  f.f_ratio_finite = true;
  f.f_ratio = 12;
  f.p_value = p;
  r.factors.push_back(f);
  return r;
}

// Three significant digits: plain down to 0.001, with an exponent below.
TEST(HtmlReportTest, PValuesArePlainDownToOneThousandth) {
  struct PCase {
    double p;
    const char* cell;
  };
  const PCase kCases[] = {
      {0.0123, "0.012"},     {0.005, "0.005"},       {0.00999, "0.010"}, {0.001, "0.001"},
      {0.00099, "9.90e-04"}, {0.000251, "2.51e-04"}, {0.5, "0.500"},
  };
  for (const PCase& c : kCases) {
    const std::string html = HtmlReport(AnovaWithPValue(c.p));
    EXPECT_NE(std::string::npos,
              html.find("<td class=\"n\">12</td><td class=\"n\">" + std::string(c.cell) + "</td>"))
        << c.p;
  }
}

TEST(HtmlReportTest, WarningsHeadingCountsTheWarningsAndEachStandsApart) {
  SessionResults r;
  r.warnings = {{"signal-levels", {" THE FIRST LINE", " THE SECOND LINE "}}};
  std::string html = HtmlReport(r);
  EXPECT_NE(std::string::npos, html.find("<strong>The session gave a warning about its data"));
  EXPECT_NE(std::string::npos,
            html.find("<p>In the stage signal-levels:</p>\n<pre class=\"warning\">THE FIRST "
                      "LINE\nTHE SECOND LINE\n</pre>"));
  r.warnings.push_back({"reduce-runs", {" WARNING -- THE THIRD LINE "}});
  html = HtmlReport(r);
  EXPECT_NE(std::string::npos, html.find("<strong>The session gave warnings about its data"));
  EXPECT_NE(std::string::npos, html.find("LINE\n</pre>\n<p>In the stage reduce-runs:</p>\n<pre "
                                         "class=\"warning\">WARNING -- THE THIRD LINE\n</pre>"));
}

}  // namespace
