// Tests of the pictures' element writer: each element whole, whatever the
// length of its pieces, one after another through the buffer it keeps.
#include "graph/svg_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "results/markup.h"

namespace {

TEST(SvgWriterTest, ElementsHoldEveryPieceWhateverItsLength) {
  StringTextSink out;
  SvgWriter w(out);
  // The widest numbers: one through printf, cut to 31 characters, the
  // smallest int, and an attribute text longer than any element before.
  w.Line("grid", 1.5, -0.004, 1e300, 2.675, "black");
  const std::string extra = " data-x=\"" + std::string(5000, 'x') + "\"";
  w.Text("tick", -12.345, 100, "end", INT_MIN, "a<b", "#c00000", extra.c_str());
  w.Line("zero", 0, 1e-300, -0.005, 99.995, "red", " stroke-width=\"2\"");
  const std::string expected =
      "  <line class=\"grid\" x1=\"1.5\" y1=\"0\" x2=\"1000000000000000052504760255204\" "
      "y2=\"2.67\" stroke=\"black\"/>\n"
      "  <text class=\"tick\" x=\"-12.35\" y=\"100\" text-anchor=\"end\" font-size=\"-2147483648\" "
      "fill=\"#c00000\"" +
      extra + ">a&lt;b</text>\n" +
      "  <line class=\"zero\" x1=\"0\" y1=\"0\" x2=\"-0.01\" y2=\"100\" stroke=\"red\" "
      "stroke-width=\"2\"/>\n";
  EXPECT_EQ(expected, out.text);
}

// The coordinates' form as first written: printf's "%.2f", trailing zeros
// and point dropped, "-0" as "0".
std::string PrintfNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string out = text;
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

TEST(SvgWriterTest, CoordinatesHaveTheDigitsOfPrintf) {
  const std::vector<double> edges = {0,
                                     -0.0,
                                     0.004,
                                     -0.004,
                                     0.005,
                                     -0.005,
                                     0.015,
                                     0.125,
                                     0.135,
                                     1.005,
                                     2.675,
                                     -2.675,
                                     99.995,
                                     100,
                                     123.45,
                                     -123.455,
                                     1e-300,
                                     1e10,
                                     1e11 + 0.005,
                                     1e12,
                                     1e300,
                                     -1e300,
                                     1.0 / 3,
                                     2.0 / 3,
                                     1e9 / 3,
                                     std::nextafter(0.005, 1),
                                     std::nextafter(0.005, 0),
                                     std::nextafter(2.5e-3 * 7, 1),
                                     HUGE_VAL,
                                     -HUGE_VAL,
                                     std::nan(""),
                                     -std::nan("")};
  for (const double v : edges) EXPECT_EQ(PrintfNumber(v), SvgNumber(v)) << v;
  // Coordinates as the pictures form them, and values near a half-hundredth
  // at every size the pictures reach.
  std::uint64_t state = 1;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 0x1p53;
  };
  for (int i = 0; i < 200000; ++i) {
    const double scale = std::pow(10.0, static_cast<int>(next() * 12) - 3);
    const double v = (next() - 0.3) * scale;
    const double half = (std::round(v * 100) + 0.5) / 100;
    for (const double x : {v, half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)}) {
      ASSERT_EQ(PrintfNumber(x), SvgNumber(x)) << x;
    }
  }
}

}  // namespace
