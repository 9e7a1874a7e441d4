// Tests of the pictures' element writer: each element whole, whatever the
// length of its pieces, one after another through the buffer it keeps.
#include "graph/svg_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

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
      "  <line class=\"grid\" x1=\"1.5\" y1=\"0\" x2=\"" + SvgNumber(1e300) + "\" y2=\"" +
      SvgNumber(2.675) + "\" stroke=\"black\"/>\n" +
      "  <text class=\"tick\" x=\"-12.35\" y=\"100\" text-anchor=\"end\" font-size=\"-2147483648\" "
      "fill=\"#c00000\"" +
      extra + ">a&lt;b</text>\n" + "  <line class=\"zero\" x1=\"0\" y1=\"0\" x2=\"" +
      SvgNumber(-0.005) + "\" y2=\"" + SvgNumber(99.995) +
      "\" stroke=\"red\" stroke-width=\"2\"/>\n";
  EXPECT_EQ(expected, out.text);
  EXPECT_EQ(31U, SvgNumber(1e300).size());
}

}  // namespace
