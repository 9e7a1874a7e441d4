// The number forms of every console line and report line.
#include "report/number_format.h"

#include <cmath>

// Not built yet: provisional forms.
std::string PlainText(float x) { return (x < 0 ? "" : " ") + std::to_string(x); }
std::string PlainText(std::int16_t n) { return (n < 0 ? "" : " ") + std::to_string(n); }
std::string SixCharValue(float x) { return PlainText(x); }
std::string EightCharValue(float x) { return PlainText(x); }
long RoundHalfEven(double x) { return std::lrint(x); }
