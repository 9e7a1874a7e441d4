// Tests of the graphics screen: line drawing and clipping, the text cells
// with the console's line rules, and the braille rendering.
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::set<std::pair<int, int>>;

// Every pixel set on |screen|.
Points SetPixels(const Screen& screen) {
  Points points;
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      if (screen.Pixel(x, y)) points.insert({x, y});
    }
  }
  return points;
}

// The braille character U+2800 + |bits| in UTF-8.
std::string Braille(unsigned bits) {
  std::string text(3, '\0');
  text[0] = static_cast<char>(0xE2);
  text[1] = static_cast<char>(0xA0 | (bits >> 6));
  text[2] = static_cast<char>(0x80 | (bits & 0x3F));
  return text;
}

TEST(ScreenTest, LinesRoundEachStepHalfUp) {
  struct Case {
    int x1, y1, x2, y2;
    Points pixels;
  };
  const Case kCases[] = {
      {5, 5, 5, 5, {{5, 5}}},
      {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      // The halfway step rounds up in both directions: floor(-1/2 + 1/2) = 0.
      {10, 10, 8, 9, {{10, 10}, {9, 10}, {8, 9}}},
      {8, 9, 10, 10, {{8, 9}, {9, 10}, {10, 10}}},
      {20, 4, 20, 1, {{20, 4}, {20, 3}, {20, 2}, {20, 1}}},
  };
  for (const Case& c : kCases) {
    auto screen = std::make_unique<Screen>();
    screen->DrawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(c.pixels, SetPixels(*screen))
        << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
  }
}

TEST(ScreenTest, PixelsOffTheScreenAreNotSet) {
  auto screen = std::make_unique<Screen>();
  for (auto [x, y] : Points{{-1, 0}, {640, 0}, {0, -1}, {0, 200}, {-5000, 99999}}) {
    screen->SetPoint(x, y);
  }
  EXPECT_TRUE(SetPixels(*screen).empty());
  EXPECT_FALSE(screen->Pixel(640, 0));

  // Lines running past the right edge and above the top keep their
  // on-screen part only.
  screen->DrawLine(630, 60, 660, 60);
  screen->DrawLine(3, -2, 3, 1);
  Points expected{{3, 0}, {3, 1}};
  for (int x = 630; x < 640; ++x) expected.insert({x, 60});
  EXPECT_EQ(expected, SetPixels(*screen));
  for (const std::string& row : screen->Render()) EXPECT_LE(row.size(), 80u * 3);
}

TEST(ScreenTest, BrailleDotsComposeFromTheirPixelBlocks) {
  auto screen = std::make_unique<Screen>();
  screen->SetPoint(0, 0);      // cell (1, 1): dot 1, left top
  screen->SetPoint(7, 7);      // cell (1, 1): dot 8, right bottom
  screen->SetPoint(12, 2);     // cell (2, 1): dot 5, right second block
  screen->SetPoint(15, 3);     // the same block again: no further dot
  screen->SetPoint(19, 5);     // cell (3, 1): dot 3, left third block
  screen->SetPoint(632, 199);  // cell (80, 25): dot 7, left bottom
  for (int y = 8; y < 16; ++y) {
    for (int x = 8; x < 16; ++x) screen->SetPoint(x, y);  // cell (2, 2): every dot
  }
  const std::vector<std::string> rows = screen->Render();
  ASSERT_EQ(25u, rows.size());
  EXPECT_EQ(Braille(0x81) + Braille(0x10) + Braille(0x04), rows[0]);
  EXPECT_EQ(" " + Braille(0xFF), rows[1]);
  EXPECT_EQ(std::string(79, ' ') + Braille(0x40), rows[24]);
  for (int r = 2; r < 24; ++r) EXPECT_EQ("", rows[static_cast<std::size_t>(r)]) << "row " << r + 1;
}

TEST(ScreenTest, WrittenCharactersCoverTheirCellsBlanksIncluded) {
  auto screen = std::make_unique<Screen>();
  for (int x = 0; x < 48; x += 4) screen->SetPoint(x, 8);  // dots in cells 1..6 of row 2
  screen->End();
  screen->Text("A\xC3\x9C ");  // "A", a two-byte character, a blank
  screen->Column(6).Text("Z");
  EXPECT_EQ(7, screen->column());
  const std::vector<std::string> rows = screen->Render();
  // Cells 3 to 5 hold written blanks and hide their dots; cell 6 holds Z.
  EXPECT_EQ("A\xC3\x9C   Z", rows[1]);
  EXPECT_EQ("", rows[0]);
}

TEST(ScreenTest, TextFollowsTheConsoleLineRules) {
  auto screen = std::make_unique<Screen>();
  screen->Text("ABCDEFGH").Column(5).Text("X");  // past column 5: a new line first
  screen->End();
  screen->Text(std::string(85, 'a')).Column(90).Text("b");  // wraps at 80, columns go on
  EXPECT_EQ(91, screen->column());
  screen->End();
  screen->Text(std::string(80, 'c')).End();  // exactly 80: no empty row after it
  screen->Text("d").End();
  const std::vector<std::string> rows = screen->Render();
  EXPECT_EQ("ABCDEFGH", rows[0]);
  EXPECT_EQ("    X", rows[1]);
  EXPECT_EQ(std::string(80, 'a'), rows[2]);
  EXPECT_EQ("aaaaa    b", rows[3]);
  EXPECT_EQ(std::string(80, 'c'), rows[4]);
  EXPECT_EQ("d", rows[5]);
}

TEST(ScreenTest, TextBelowTheLastRowIsDropped) {
  auto screen = std::make_unique<Screen>();
  for (int line = 1; line <= 30; ++line) screen->Text(std::to_string(line)).End();
  screen->Text(std::string(200, 'x')).Column(1000).Text("y");
  const std::vector<std::string> rows = screen->Render();
  ASSERT_EQ(25u, rows.size());
  EXPECT_EQ("1", rows[0]);
  EXPECT_EQ("25", rows[24]);
  EXPECT_EQ(1001, screen->column());
}

}  // namespace
