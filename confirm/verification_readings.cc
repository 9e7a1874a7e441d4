// Eight random verification readings inside the prediction interval.
#include "confirm/verification_readings.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "text/number_format.h"

namespace {

constexpr std::int16_t kVerifyCount = 8;  // VERIFYCOUNT

constexpr const char* kAsteriskLine =
    " *****************************************************************************";

float f(double x) { return static_cast<float>(x); }

}  // namespace

void ShowVerificationReadings(AnalysisSession& s) {
  Platform& platform = CurrentPlatform();
  // Reseeded at every call: two comparisons in the same second of the
  // minute show the same readings.
  platform.random->Seed(static_cast<std::uint32_t>(platform.clock->Now().second));
  const bool beta = s.SNCHOICE == Analysis::kBeta;
  s.console.Text(kAsteriskLine).End();
  s.report[7].Text(kAsteriskLine).End();
  s.console.Text(" ").Integer(kVerifyCount);
  s.console
      .Text(beta ? " (RANDOM) VERIFICATION READINGS ARE GIVEN BELOW "
                 : " (RANDOM) VERIFICATION READINGS ARE GIVEN BELOW")
      .End();
  s.console.End();
  for (int i = 1; i <= kVerifyCount; ++i) {
    const float u = platform.random->NextUniform();
    const float x = f((static_cast<double>(u) - 0.5) / 0.5);
    const double db = static_cast<double>(s.SNOPTINEW) + static_cast<double>(s.PREDERR) * x;
    const float reading = beta ? f(std::pow(10.0, db / 20.0)) : f(db);
    s.verification[static_cast<std::size_t>(i)] = reading;
    // The readings share one line with the asterisk line after them; on an
    // 80-column console eight readings of eight characters fill a row.
    const std::string text = EightCharValue(reading) + "  ";
    s.console.Text(text);
    s.report[7].Text(text);
  }
  s.console.Text(kAsteriskLine).End();
  s.report[7].Text(kAsteriskLine).End();
}
