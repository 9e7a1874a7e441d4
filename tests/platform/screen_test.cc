// Tests of the graphics screen: line drawing and clipping, the text cells
// with the console's line rules, the braille and ASCII rendering, and the
// picture mapped onto windows of other sizes.
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/picture_reading.h"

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

// The window sizes a mapped picture is checked at: the smallest, common
// ones, sizes that share the pixels unevenly, and more dots than pixels.
struct Size {
  int columns, rows;
};
constexpr Size kSizes[] = {{80, 20},  {80, 24},  {80, 25},  {81, 21},  {100, 37},
                           {120, 50}, {160, 50}, {200, 60}, {333, 97}, {640, 200}};

std::string SizeName(const Size& size) {
  return std::to_string(size.columns) + " by " + std::to_string(size.rows);
}

TEST(ScreenTest, MappedCellsReadTheirShareOfTheBitmap) {
  struct Case {
    Size size;
    int x, y;         // the one pixel set
    int row, column;  // the cell that shows it, 1-based
    unsigned bits;
  };
  const Case kCases[] = {
      {{80, 25}, 12, 2, 1, 2, 0x10},
      {{160, 50}, 6, 3, 1, 2, 0x80},      // cells of 4 by 4, dots of 2 by 1
      {{80, 24}, 0, 199, 24, 1, 0x40},    // the last pixel row in the last row
      {{120, 50}, 639, 0, 1, 120, 0x08},  // the last pixel column in the last cell
      {{200, 60}, 0, 0, 1, 1, 0x03},      // more dot rows than pixel rows: two read it
      {{200, 60}, 639, 199, 60, 200, 0x80},
  };
  for (const Case& c : kCases) {
    auto screen = std::make_unique<Screen>();
    screen->SetPoint(c.x, c.y);
    const std::vector<std::string> rows = screen->Render(c.size.columns, c.size.rows);
    ASSERT_EQ(static_cast<std::size_t>(c.size.rows), rows.size()) << SizeName(c.size);
    for (int r = 1; r <= c.size.rows; ++r) {
      const std::string expected =
          r == c.row ? std::string(static_cast<std::size_t>(c.column - 1), ' ') + Braille(c.bits)
                     : "";
      EXPECT_EQ(expected, rows[static_cast<std::size_t>(r - 1)])
          << SizeName(c.size) << " pixel (" << c.x << "," << c.y << ") row " << r;
    }
  }
}

// A line never falls into pieces, in braille or ASCII, and reaches the
// window's edges when it runs across the whole screen.
TEST(ScreenTest, MappedLinesStayConnected) {
  struct Line {
    int x1, y1, x2, y2;
  };
  const Line kLines[] = {{0, 60, 639, 60},   {105, 0, 105, 199}, {0, 0, 639, 199},
                         {591, 3, 605, 180}, {164, 120, 188, 0}, {24, 130, 630, 127}};
  for (const Line& l : kLines) {
    auto screen = std::make_unique<Screen>();
    screen->DrawLine(l.x1, l.y1, l.x2, l.y2);
    for (const Size& size : kSizes) {
      const std::string label = SizeName(size) + " line (" + std::to_string(l.x1) + "," +
                                std::to_string(l.y1) + ")-(" + std::to_string(l.x2) + "," +
                                std::to_string(l.y2) + ")";
      const std::vector<std::string> rows = screen->Render(size.columns, size.rows);
      EXPECT_EQ(1, DotPieces(rows)) << label;
      const std::vector<std::string> ascii =
          screen->Render(size.columns, size.rows, PictureDots::kAscii);
      EXPECT_EQ(1, MarkedCellPieces(ascii)) << label;
      for (const std::string& row : ascii) {
        EXPECT_LE(row.size(), static_cast<std::size_t>(size.columns)) << label;
        for (const char byte : row) EXPECT_TRUE(byte >= ' ' && byte <= '~') << label;
      }
      if (l.x1 == 0 && l.x2 == 639) {
        std::size_t widest = 0;
        for (const std::string& row : ascii) widest = std::max(widest, row.size());
        EXPECT_EQ(static_cast<std::size_t>(size.columns), widest) << label;
      }
      if (l.y1 == 0 && l.y2 == 199) {
        EXPECT_NE("", ascii.front()) << label;
        EXPECT_NE("", ascii.back()) << label;
      }
    }
  }
}

// The texts of the grid laid out as the response graph lays them out.
std::unique_ptr<Screen> GraphTexts() {
  auto screen = std::make_unique<Screen>();
  screen->Text(" ").End();
  for (const char* label : {"28.7", "27.9", "27.2"}) {
    screen->Text("  ").Text(label).Text(" ").Text(" dB").End();
    for (int empty = 0; empty < 5; ++empty) screen->End();
  }
  for (int t = 13; t <= 73; t += 10) {
    const std::string code(1, static_cast<char>('A' + (t - 13) / 10));
    screen->Column(t).Text(code).Text("1").Column(t + 2).Text(code).Text("2").Column(t + 4);
  }
  screen->Text(" ").End();
  screen->Column(43).Text("POOLED").Column(73).Text("POOLED").End();
  screen->End();
  screen->Text(" TYPE <SPACEBAR> TO CONTINUE").End();
  // A line through the level labels' row: the blanks before them hide it
  // only at 80 by 25.
  screen->DrawLine(0, 155, 639, 155);
  return screen;
}

TEST(ScreenTest, MappedTextsStandWholeInTheirOrderWithoutOverlap) {
  auto screen = GraphTexts();
  const std::vector<std::string> grid = screen->Render();
  const std::vector<std::string> texts = PictureTexts(grid);
  ASSERT_EQ(16u, texts.size());
  EXPECT_EQ("28.7", texts[0]);
  EXPECT_EQ("dB", texts[1]);
  EXPECT_EQ("A1A2", texts[6]);
  EXPECT_EQ("TYPE <SPACEBAR> TO CONTINUE", texts[15]);
  for (const Size& size : kSizes) {
    const std::vector<std::string> rows = screen->Render(size.columns, size.rows);
    ASSERT_EQ(static_cast<std::size_t>(size.rows), rows.size()) << SizeName(size);
    EXPECT_EQ(texts, PictureTexts(rows)) << SizeName(size);
    // The key line stays the last one, as near the bottom as on row 23 of 25.
    const auto last = std::find_if(rows.rbegin(), rows.rend(),
                                   [](const std::string& row) { return !row.empty(); });
    ASSERT_NE(rows.rend(), last) << SizeName(size);
    EXPECT_EQ(" TYPE <SPACEBAR> TO CONTINUE", *last) << SizeName(size);
    EXPECT_GE(static_cast<long>(size.rows) * 2 / 25 + 1, last - rows.rbegin()) << SizeName(size);
    for (const std::string& row : rows) {
      EXPECT_LE(Cells(row).size(), static_cast<std::size_t>(size.columns)) << SizeName(size);
    }
    // The level labels spread with the pixels: G1G2 starts in the cell
    // that holds pixel column 8 * 72.
    bool found = false;
    for (const std::string& row : rows) {
      const std::size_t at = row.find("G1G2");
      if (at == std::string::npos) continue;
      found = true;
      EXPECT_EQ(static_cast<std::size_t>(((8 * 72 + 1) * size.columns - 1) / 640),
                Cells(row.substr(0, at)).size())
          << SizeName(size);
    }
    EXPECT_TRUE(found) << SizeName(size);
  }
  // At 80 by 25 the blanks of Column hide the line under the labels; on a
  // larger window only the texts cover their cells.
  const std::vector<std::string> labels = Cells(grid[19]);
  ASSERT_EQ(80u, labels.size());
  for (std::size_t c = 0; c < 77; ++c) EXPECT_EQ(-1, BrailleBits(labels[c])) << "cell " << c + 1;
  EXPECT_LT(0, BrailleBits(labels[77]));
  const std::vector<std::string> wide = Cells(screen->Render(120, 50)[38]);
  EXPECT_EQ(120, std::count_if(wide.begin(), wide.end(),
                               [](const std::string& cell) { return BrailleBits(cell) > 0; }));
}

TEST(ScreenTest, TextsOfRowsThatMeetOnOneWindowRowMoveDown) {
  auto screen = std::make_unique<Screen>();
  for (int row = 1; row <= 3; ++row) screen->End();
  // Text rows 4 and 5 both fall on window row 4 of 20, whose pixel rows
  // 30..39 hold their bottom pixel rows 31 and 39: the later text moves
  // down a row.
  screen->Text("FOURTH").End();
  screen->Text("FIFTH").End();
  const std::vector<std::string> rows = screen->Render(80, 20);
  EXPECT_EQ("FOURTH", rows[3]);
  EXPECT_EQ("FIFTH", rows[4]);
}

TEST(ScreenTest, SmallWindowsShowTheTopLeftOfTheSmallestMapping) {
  auto screen = std::make_unique<Screen>();
  screen->DrawLine(0, 0, 639, 0);
  screen->DrawLine(0, 199, 639, 199);
  const std::vector<std::string> rows = screen->Render(60, 10);
  ASSERT_EQ(10u, rows.size());
  EXPECT_EQ(60u, Cells(rows[0]).size());
  EXPECT_EQ(screen->Render(80, 20)[0].substr(0, 60 * 3), rows[0]);
  for (std::size_t r = 1; r < rows.size(); ++r) EXPECT_EQ("", rows[r]);

  struct Case {
    int columns, rows;
    bool note;
  };
  const Case kCases[] = {{80, 20, false}, {200, 60, false}, {79, 40, true}, {200, 19, true}};
  for (const Case& c : kCases) {
    EXPECT_EQ(c.note, !SmallWindowNote(c.columns, c.rows).empty()) << c.columns << "x" << c.rows;
  }
  EXPECT_EQ(
      " THE TERMINAL (79 BY 40) IS SMALLER THAN THE GRAPH NEEDS (80 BY 20): IT FOLLOWS AS TEXT\n",
      SmallWindowNote(79, 40));
}

TEST(ScreenTest, AsciiDotsFollowTheDirectionOfTheLine) {
  struct Case {
    unsigned left, right;  // bit dy of each dot column
    char shown;
  };
  const Case kCases[] = {
      {0x0, 0x0, ' '}, {0x1, 0x0, '\''}, {0x0, 0x4, '.'}, {0x3, 0x0, ':'},  {0x0, 0xE, '|'},
      {0x4, 0x4, '-'}, {0x8, 0x8, '_'},  {0xC, 0x3, '/'}, {0x3, 0xC, '\\'}, {0x8, 0x2, '/'},
      {0xF, 0x2, '+'}, {0xF, 0x7, '#'},  {0xF, 0xF, '#'},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.shown, AsciiDots(c.left, c.right)) << c.left << " " << c.right;
  }
  // In a picture: each cell with dots is one character, texts unchanged.
  auto screen = std::make_unique<Screen>();
  screen->Text("A\xC3\x9C").End();
  screen->DrawLine(16, 0, 16, 15);
  EXPECT_EQ("A\xC3\x9C|", screen->Render(80, 25, PictureDots::kAscii)[0]);
  EXPECT_EQ("  |", screen->Render(80, 25, PictureDots::kAscii)[1]);
}

}  // namespace
