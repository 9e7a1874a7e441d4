// The 640 by 200 two-colour graphics screen of the response graph: a bitmap,
// an 80 by 25 grid of text cells written with the console's line rules, and
// its rendering as 25 rows of UTF-8 text (braille dots and characters).
#ifndef PLATFORM_SCREEN_H_
#define PLATFORM_SCREEN_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The graphics screen, held in memory; it does no I/O itself. Pixels are
/// counted from (0, 0) at the top left. Text goes into cells of 8 by 8
/// pixels: text row r (1..25) covers the pixel rows 8(r-1)..8r-1, text
/// column c (1..80) the pixel columns 8(c-1)..8c-1.
///
/// Text is written like a console line: the current column is the number of
/// characters written on the line plus one, and AdvanceToColumn follows the
/// console rule. A line longer than 80 characters continues on the next row,
/// as on the console; a line of exactly 80 characters takes one row. The grid
/// does not scroll: text that would fall below row 25 is dropped.
class Screen {
 public:
  static constexpr int kWidth = 640;   ///< pixels across
  static constexpr int kHeight = 200;  ///< pixels down
  static constexpr int kColumns = 80;  ///< text cells across
  static constexpr int kRows = 25;     ///< text cells down

  Screen();

  /// Sets the pixel (x, y); a pixel outside the screen is not set.
  void SetPoint(int x, int y);
  /// Draws the line from (x1, y1) to (x2, y2): with n the larger of |x2 - x1|
  /// and |y2 - y1|, sets (x1 + round(s(x2 - x1)/n), y1 + round(s(y2 - y1)/n))
  /// for s = 0..n, round(v) being floor(v + 1/2) in exact integer arithmetic.
  /// Pixels outside the screen are not set; n = 0 sets one pixel.
  void DrawLine(int x1, int y1, int x2, int y2);
  /// Whether the pixel (x, y) is set; false outside the screen.
  bool Pixel(int x, int y) const;

  /// Writes a text item unchanged at the cursor (UTF-8; a stray byte counts
  /// as one character). Each character, a blank included, covers its cell.
  Screen& Text(std::string_view text);
  /// AdvanceToColumn(n): below 1 counts as 1; when the current column is
  /// past n the line ends first; then blanks up to column n.
  Screen& Column(int n);
  /// Ends the line: the cursor moves to column 1 of the next row.
  void End();

  /// The current column of the line being written (1 on a new line).
  int column() const { return column_; }
  /// The text row the cursor is on, 1..25; above 25 once the grid is full.
  int row() const { return row_; }

  /// The picture as 25 rows of UTF-8 text, trailing blanks dropped. A cell
  /// that holds a written character shows it; any other cell shows the
  /// braille character U+2800 + bits of its pixels, where dot (dx, dy),
  /// dx = 0..1, dy = 0..3, is raised when any pixel of the 4 by 2 block at
  /// x = 8(c-1) + 4dx, y = 8(r-1) + 2dy is set (dots 1, 2, 3, 7 down the left
  /// column are bits 0x01, 0x02, 0x04, 0x40; dots 4, 5, 6, 8 down the right
  /// 0x08, 0x10, 0x20, 0x80); a cell without dots is a blank.
  std::vector<std::string> Render() const;

 private:
  // Places one character (its UTF-8 bytes) at the cursor.
  void Put(std::string_view character);
  // The braille character of the cell at |column|, |row| (1-based), or a
  // blank when none of its pixels is set.
  std::string BrailleCell(int column, int row) const;

  // The pixels a row at a time, a byte for each text column: bit x % 8 of
  // pixels_[y * kColumns + x / 8] is the pixel (x, y), so that a cell's
  // braille dots come from 8 bytes.
  std::array<std::uint8_t, kColumns * kHeight> pixels_{};
  // A character written over the grid: its bytes (a UTF-8 sequence has at
  // most 4) and their number, 0 for none.
  struct Cell {
    std::array<char, 4> bytes;
    std::uint8_t size;
  };
  // cells_[row - 1][column - 1]: the character written there, if any. Held
  // in place, the grid is a few pages rather than two thousand strings.
  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  int row_ = 1;     // row of the next character
  int cell_ = 1;    // cell column of the next character, 1..81
  int column_ = 1;  // current column of the line (characters + 1)
};

#endif  // PLATFORM_SCREEN_H_
