// Tests of the response graph: the spacing for every factor count, the
// pixels of lines, error bars, level marks and mean dots, the labels and
// pooling notes, the flat scale, the whole picture of a reference session,
// and the showing of the picture.
#include "graph/response_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "session/console_input.h"
#include "tests/support/fake_platform.h"

namespace {

// NF factors A, B, ... with two levels, both means above the overall mean
// (11 and 11.5 on a scale 8..12 about 10) and SEFACT 0.5, so that nothing
// but the mean dots lies on y = 60 and every error bar tops out at
// MAXFACT (y = 0).
std::unique_ptr<AnalysisSession> RisingSession(int nf) {
  auto s = std::make_unique<AnalysisSession>();
  s->NF = nf;
  s->OVMEAN = 10;
  s->MAXFACT = 12;
  s->MINFACT = 8;
  for (int k = 1; k <= nf; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    s->FCODE[slot] = std::string(1, static_cast<char>('A' + k - 1));
    s->NLEV[slot] = 2;
    s->MEANFACT[slot][1] = 11;
    s->MEANFACT[slot][2] = 11.5f;
    s->SEFACT[slot] = 0.5f;
  }
  return s;
}

struct Picture {
  std::unique_ptr<Screen> screen = std::make_unique<Screen>();
  std::vector<std::string> rows;
};

Picture Draw(const AnalysisSession& s) {
  Picture picture;
  DrawResponsePicture(s, picture.screen.get());
  picture.rows = picture.screen->Render();
  return picture;
}

// The x of every pixel set in pixel row |y|.
std::vector<int> PixelRow(const Screen& screen, int y) {
  std::vector<int> xs;
  for (int x = 0; x < Screen::kWidth; ++x) {
    if (screen.Pixel(x, y)) xs.push_back(x);
  }
  return xs;
}

TEST(ResponseGraphTest, SpacingFollowsTheFactorCount) {
  struct Case {
    int nf, xstep, half, labelstep;
  };
  // 570 / 4 = 142.5 rounds to the even 142, so XSTEP stays at its cap 140.
  const Case kCases[] = {{7, 81, 14, 10}, {6, 95, 16, 12}, {5, 114, 19, 14}, {4, 140, 24, 18}};
  for (const Case& c : kCases) {
    const GraphSpacing g = ResponseGraphSpacing(c.nf);
    EXPECT_EQ(c.xstep, g.XSTEP) << "NF " << c.nf;
    EXPECT_EQ(c.half, g.HALF) << "NF " << c.nf;
    EXPECT_EQ(c.labelstep, g.LABELSTEP) << "NF " << c.nf;
  }
}

TEST(ResponseGraphTest, ScaleRoundsHalfToEvenAndReflectsBelowTheBottom) {
  struct Case {
    double v;
    int y;
  };
  // OVMEAN 60 over MINFACT 0: y = 120 - |v|.
  const Case kCases[] = {{0, 120},   {60, 60},    {120, 0},  {119.5, 0},
                         {118.5, 2}, {30.25, 90}, {-30, 90}, {1e30, -32767}};
  for (const Case& c : kCases) EXPECT_EQ(c.y, GraphY(c.v, 60, 0)) << "v " << c.v;
}

TEST(ResponseGraphTest, FactorPositionsMarksDotsAndBarsForSevenAndFourFactors) {
  struct Case {
    int nf;
    std::vector<int> x1;
    int half;
    const char* labels;
  };
  const Case kCases[] = {
      {7,
       {105, 186, 267, 348, 429, 510, 591},
       14,
       "            A1A2      B1B2      C1C2      D1D2      E1E2      F1F2      G1G2"},
      {4,
       {164, 304, 444, 584},
       24,
       "                    A1A2              B1B2              C1C2              D1D2"},
  };
  for (const Case& c : kCases) {
    Picture p = Draw(*RisingSession(c.nf));
    std::vector<int> marks, dots, bar_tops;
    for (int x1 : c.x1) {
      const int x2 = x1 + c.half;
      marks.insert(marks.end(), {x1, x2});
      for (int m = 0; m <= 5; ++m) {
        // The last factor's dots run past the right edge and are not drawn.
        if (x1 + m * c.half < Screen::kWidth) dots.push_back(x1 + m * c.half);
      }
      for (int x = x2 - 5; x <= x2 + 5; ++x) bar_tops.push_back(x);
      // The line from level 1 (y(11) = 30) to level 2 (y(11.5) = 15).
      EXPECT_TRUE(p.screen->Pixel(x1, 30)) << "NF " << c.nf << " x1 " << x1;
      EXPECT_TRUE(p.screen->Pixel(x2, 15)) << "NF " << c.nf << " x1 " << x1;
    }
    EXPECT_EQ(marks, PixelRow(*p.screen, 135)) << "NF " << c.nf;
    EXPECT_EQ(dots, PixelRow(*p.screen, 60)) << "NF " << c.nf;
    EXPECT_EQ(bar_tops, PixelRow(*p.screen, 0)) << "NF " << c.nf;
    EXPECT_EQ(c.labels, p.rows[19]) << "NF " << c.nf;
    EXPECT_EQ("", p.rows[20]) << "NF " << c.nf;  // no pooling notes
    EXPECT_EQ(" TYPE <SPACEBAR> TO CONTINUE", p.rows[22]) << "NF " << c.nf;
  }
}

TEST(ResponseGraphTest, PooledFactorIsFlatAtTheMeanAndNotedUnderItsLabels) {
  auto s = RisingSession(7);
  s->POOLED = true;
  s->POOLFLAG[4] = true;
  s->MEANFACT[4][1] = s->MEANFACT[4][2] = s->OVMEAN;
  s->SEFACT[4] = 0;
  s->POOLFLAG[6] = true;  // a second note, under F
  Picture p = Draw(*s);
  for (int x = 348; x <= 362; ++x) EXPECT_TRUE(p.screen->Pixel(x, 60)) << "x " << x;
  for (int y = 0; y < 135; ++y) {
    if (y != 60) {
      EXPECT_FALSE(p.screen->Pixel(355, y)) << "y " << y;
    }
  }
  EXPECT_EQ(std::string(42, ' ') + "POOLED" + std::string(14, ' ') + "POOLED", p.rows[20]);

  // Without POOLED the flags alone write no note.
  s->POOLED = false;
  EXPECT_EQ("", Draw(*s).rows[20]);
}

TEST(ResponseGraphTest, ScaleLabelsAreRoundedDownToOneDecimal) {
  auto s = RisingSession(7);
  s->MINFACT = 10.05f;
  s->MAXFACT = 14.35f;
  s->OVMEAN = 12.2f;
  EXPECT_EQ(4.3f, GraphRange(s->MAXFACT, s->MINFACT));
  const std::vector<std::string> rows = Draw(*s).rows;
  EXPECT_EQ("", rows[0]);  // the blank line, its blank dropped
  EXPECT_EQ("   14.3  dB", rows[1].substr(0, 11));
  EXPECT_EQ("   12.2  dB", rows[7].substr(0, 11));
  EXPECT_EQ("   10  dB", rows[13].substr(0, 9));
  // Negative scales round down too, away from zero.
  EXPECT_EQ(-2.5f, GraphScaleLabel(-2.45f, 0, 0));
}

TEST(ResponseGraphTest, FlatScaleDrawsEveryValueOnTheMeanLine) {
  auto s = RisingSession(5);
  s->OVMEAN = s->MAXFACT = s->MINFACT = 20;
  for (int k = 1; k <= 5; ++k) {
    s->MEANFACT[static_cast<std::size_t>(k)][1] = 20;
    s->MEANFACT[static_cast<std::size_t>(k)][2] = 20;
    s->SEFACT[static_cast<std::size_t>(k)] = 0;
  }
  Picture p = Draw(*s);
  for (int y = 0; y < Screen::kHeight; ++y) {
    if (y != 60 && y != 135) {
      EXPECT_TRUE(PixelRow(*p.screen, y).empty()) << "y " << y;
    }
  }
  // Factor A: x1 = 138, x2 = 157; its bar ends reach 5 pixels either side.
  for (int x = 138; x <= 162; ++x) EXPECT_TRUE(p.screen->Pixel(x, 60)) << "x " << x;
  EXPECT_EQ("   20  dB", p.rows[1].substr(0, 9));
  EXPECT_EQ("   20  dB", p.rows[7].substr(0, 9));
  EXPECT_EQ("   20  dB", p.rows[13].substr(0, 9));
}

// The reference session k7_plating_l4_graph: factors D and G pooled. The
// level means are the 7-digit " MEANFACT(" lines of its file 7, OVMEAN and
// ERRSQ those of its file 6; SEFACT follows from them as the pooling does.
TEST(ResponseGraphTest, ReproducesThePictureOfTheReferenceSession) {
  const float kMeans[8][2] = {{0, 0},
                              {28.5479f, 27.45324f},
                              {28.47035f, 27.53079f},
                              {27.57653f, 28.42461f},
                              {28.14175f, 27.85939f},
                              {28.37455f, 27.6266f},
                              {27.66901f, 28.33214f},
                              {28.17384f, 27.8273f}};
  auto s = std::make_unique<AnalysisSession>();
  s->NF = 7;
  s->OVMEAN = 28.00057f;
  float poolerrsq = std::fabs(1.703262E-03f);
  for (int k : {4, 7}) {
    float factsq = 0;
    for (int l = 0; l < 2; ++l) {
      const double d = static_cast<double>(kMeans[k][l]) - s->OVMEAN;
      factsq = static_cast<float>(factsq + d * d * 4);
    }
    poolerrsq = static_cast<float>(static_cast<double>(poolerrsq) + factsq);
  }
  const float meansqerr = static_cast<float>(static_cast<double>(poolerrsq) / 2);
  const float sefact = static_cast<float>(std::sqrt(static_cast<double>(meansqerr) / 4));
  for (int k = 1; k <= 7; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    s->FCODE[slot] = std::string(1, static_cast<char>('A' + k - 1));
    s->NLEV[slot] = 2;
    s->POOLFLAG[slot] = (k == 4 || k == 7);
    s->MEANFACT[slot][1] = s->POOLFLAG[slot] ? s->OVMEAN : kMeans[k][0];
    s->MEANFACT[slot][2] = s->POOLFLAG[slot] ? s->OVMEAN : kMeans[k][1];
    s->SEFACT[slot] = sefact;
  }
  s->POOLED = true;
  s->MAXFACT = 28.77188f;
  s->MINFACT = 27.22926f;

  const std::vector<std::string> console =
      SplitLines(ReadSourceFile("tests/golden/k7_plating_l4_graph/expected/console.txt"));
  std::size_t at = 0;
  while (at < console.size() && console[at].rfind("  MAXFACT =", 0) != 0) ++at;
  ASSERT_LT(at + 25, console.size());
  const std::vector<std::string> rows = Draw(*s).rows;
  for (std::size_t r = 0; r < 25; ++r) EXPECT_EQ(console[at + 1 + r], rows[r]) << "row " << r + 1;
}

TEST(ResponseGraphTest, ShowsThePictureAfterTheConsoleLineAndStopsOnASignal) {
  {
    FakePlatform fake;
    auto s = std::make_unique<AnalysisSession>();
    ResetSession(s.get(), kKestrel);
    s->NF = 7;
    s->MAXFACT = s->MINFACT = s->OVMEAN = 1;
    s->console.Text("BEFORE");
    DrawResponseGraph(*s);
    const std::vector<std::string> lines = SplitLines(fake.console.transcript());
    ASSERT_EQ(25u, lines.size());
    EXPECT_EQ("BEFORE", lines[0]);  // the picture's empty first row ends it
    EXPECT_EQ("   1  dB", lines[1].substr(0, 8));
    EXPECT_EQ(" TYPE <SPACEBAR> TO CONTINUE", lines[22]);
    EXPECT_FALSE(s->stop.stopped());
    EXPECT_EQ(1, s->console.column());
  }
  {
    FakePlatform fake;
    auto s = std::make_unique<AnalysisSession>();
    ResetSession(s.get(), kKestrel);
    s->NF = 4;
    fake.console.RaiseSignalAtNextWait(15);
    DrawResponseGraph(*s);
    EXPECT_EQ(kExitSignal + 15, s->stop.status);
  }
  {
    FakePlatform fake;
    auto s = std::make_unique<AnalysisSession>();
    ResetSession(s.get(), kKestrel);
    s->NF = 4;
    s->stop.StopByError("EARLIER ERROR");
    DrawResponseGraph(*s);
    EXPECT_EQ("", fake.console.transcript());
  }
}

}  // namespace
