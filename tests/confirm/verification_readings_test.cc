// Tests of the random verification readings: the generator seeded with the
// seconds of the clock, the readings of both forms, and their layout on the
// console and in file 7.
#include "confirm/verification_readings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/fake_platform.h"
#include "text/number_format.h"

namespace {

constexpr Analysis kSn = Analysis::kSnRatio;
constexpr Analysis kBeta = Analysis::kBeta;

const char kAsterisks[] =
    " *****************************************************************************";

struct Readings {
  Readings(ClockTime time, Analysis snchoice, float snoptinew, float prederr)
      : fake({}, time), s(std::make_unique<AnalysisSession>()) {
    ResetSession(s.get(), kKestrel);
    s->SNCHOICE = snchoice;
    s->SNOPTINEW = snoptinew;
    s->PREDERR = prederr;
    s->report[7].Attach(&file7, "\r\n", &s->stop);
  }

  FakePlatform fake;
  StringSink file7;
  std::unique_ptr<AnalysisSession> s;
};

// The readings computed apart from the code under test: u from a separate
// std::mt19937 seeded with |seconds|, the top 24 bits of each output.
std::vector<float> ExpectedReadings(int seconds, bool beta, float snoptinew, float prederr) {
  std::mt19937 engine(static_cast<std::mt19937::result_type>(seconds));
  std::vector<float> readings;
  for (int i = 0; i < 8; ++i) {
    const float u = static_cast<float>(engine() >> 8) * 0x1p-24f;
    const float x = static_cast<float>((static_cast<double>(u) - 0.5) / 0.5);
    const double db = static_cast<double>(snoptinew) + static_cast<double>(prederr) * x;
    readings.push_back(beta ? static_cast<float>(std::pow(10.0, db / 20.0))
                            : static_cast<float>(db));
  }
  return readings;
}

std::string ReadingsText(const std::vector<float>& readings) {
  std::string text;
  for (const float reading : readings) text += EightCharValue(reading) + "  ";
  return text;
}

TEST(VerificationReadingsTest, ReadingsComeFromTheGeneratorSeededWithTheSeconds) {
  struct Case {
    ClockTime time;
    Analysis snchoice;
    float snoptinew;
    float prederr;
  };
  const Case kCases[] = {
      {{2001, 3, 15, 14, 5, 30}, kSn, 27.8881f, 0.8959f},
      {{2002, 7, 4, 23, 59, 0}, kSn, -4.5f, 3},
      {{2003, 3, 3, 3, 3, 59}, kBeta, 10.32f, 1.76f},
      {{2002, 7, 4, 16, 22, 45}, kBeta, -20, 12},
  };
  for (const Case& c : kCases) {
    const bool beta = c.snchoice == kBeta;
    Readings r(c.time, c.snchoice, c.snoptinew, c.prederr);
    // Two calls in the same second show the same readings: the generator
    // is seeded at every call.
    ShowVerificationReadings(*r.s);
    ShowVerificationReadings(*r.s);
    const std::string readings =
        ReadingsText(ExpectedReadings(c.time.second, beta, c.snoptinew, c.prederr));
    const std::string console = std::string(kAsterisks) + "\n" +
                                "  8  (RANDOM) VERIFICATION READINGS ARE GIVEN BELOW" +
                                (beta ? " " : "") + "\n\n" + readings + kAsterisks + "\n";
    EXPECT_EQ(console + console, r.fake.console.transcript()) << "second " << c.time.second;
    // File 7 has no header and no empty line.
    const std::string file = std::string(kAsterisks) + "\r\n" + readings + kAsterisks + "\r\n";
    EXPECT_EQ(file + file, r.file7.text) << "second " << c.time.second;
  }
}

TEST(VerificationReadingsTest, NoPredictionErrorGivesEightEqualReadings) {
  struct Case {
    Analysis snchoice;
    float snoptinew;
    const char* reading;  // with its two blanks
  };
  const Case kCases[] = {
      {kSn, 12.5f, " 12.5     "},
      {kBeta, 20, " 10       "},  // 10^(20/20)
      {kBeta, 0, " 1        "},
      {kSn, 0, "0        "},  // a reading of 0 has no sign position
  };
  for (const Case& c : kCases) {
    Readings r({2001, 3, 15, 14, 5, 30}, c.snchoice, c.snoptinew, 0);
    ShowVerificationReadings(*r.s);
    std::string eight;
    for (int i = 0; i < 8; ++i) eight += c.reading;
    EXPECT_EQ(std::string(kAsterisks) + "\r\n" + eight + kAsterisks + "\r\n", r.file7.text)
        << "SNOPTINEW " << c.snoptinew;
  }
}

}  // namespace
