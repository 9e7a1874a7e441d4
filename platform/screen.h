// The 640 by 200 two-colour graphics screen of the response graph: a bitmap,
// an 80 by 25 grid of text cells written with the console's line rules, and
// its rendering as rows of text (braille dots or ASCII, and the characters)
// for a window of any size.
#ifndef PLATFORM_SCREEN_H_
#define PLATFORM_SCREEN_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// How the dots of a cell are drawn: as a braille character of 2 by 4 dots,
/// or, where braille cannot be shown, as one ASCII character chosen from
/// them.
enum class PictureDots { kBraille, kAscii };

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
  /// The fewest rows a window may have for the picture to be mapped onto it
  /// (with at least kColumns columns); a smaller one gets the 25 rows.
  static constexpr int kMinWindowRows = 20;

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
  /// 0x08, 0x10, 0x20, 0x80); a cell without dots is a blank. With kAscii a
  /// cell with dots shows one ASCII character chosen from them (AsciiDots).
  ///
  /// For a window of |columns| by |rows| cells (at least 80 by 20) the
  /// bitmap is mapped onto the whole window: window column C (0-based) of W
  /// covers the pixel columns floor(640C/W) up to floor(640(C+1)/W), row R
  /// of H the pixel rows floor(200R/H) up to floor(200(R+1)/H), and each of
  /// its 2 by 4 dots reads its share of them in the same way (at least one
  /// pixel, so that a window with more dots than pixels leaves no gaps). At
  /// 80 by 25 this is the picture above. The texts of the grid (each run of
  /// characters written by Text on one row, without the blanks of Column)
  /// stand whole on the window row that holds the bottom pixel row of their
  /// text row and from the window column that holds their first pixel
  /// column, moved left to fit and down past a text already placed there,
  /// so that none covers another; the cells between them show dots (at 80
  /// by 25 the blanks of Column cover their cells, as above). The text of
  /// row 25 thus stands on the last row. Returns one row a window
  /// row, trailing blanks dropped.
  ///
  /// A window narrower than 80 or lower than 20 shows the top-left part of
  /// the picture mapped onto 80 columns and 20 rows (or its own larger
  /// side); beyond 640 by 200 cells the picture stays at one cell a pixel in
  /// the window's top-left part.
  std::vector<std::string> Render(int columns = kColumns, int rows = kRows,
                                  PictureDots dots = PictureDots::kBraille) const;

 private:
  // Places one character (its UTF-8 bytes) at the cursor; |spacing| for a
  // blank that Column writes.
  void Put(std::string_view character, bool spacing);

  // The pixels a row at a time, a byte for each text column: bit x % 8 of
  // pixels_[y * kColumns + x / 8] is the pixel (x, y), so that a cell's
  // braille dots come from 8 bytes.
  std::array<std::uint8_t, kColumns * kHeight> pixels_{};
  // A character written over the grid: its bytes (a UTF-8 sequence has at
  // most 4) and their number, 0 for none.
  struct Cell {
    std::array<char, 4> bytes;
    std::uint8_t size;
    bool spacing;  // a blank of Column, not part of a text
  };
  // For a window of |width| by |height| cells (80 by 20 to 640 by 200):
  // cover[row * width + column] (0-based), the written character that
  // covers the cell, or null.
  std::vector<const Cell*> PlaceTexts(int width, int height) const;

  // cells_[row - 1][column - 1]: the character written there, if any. Held
  // in place, the grid is a few pages rather than two thousand strings.
  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  int row_ = 1;     // row of the next character
  int cell_ = 1;    // cell column of the next character, 1..81
  int column_ = 1;  // current column of the line (characters + 1)
};

/// The ASCII character for a cell whose raised dots are |left| and |right|
/// (bit dy, 0..3 from the top, of each column): a blank for none; '#' for
/// seven or eight; in one column '.' or '\'' for one dot (bottom or top
/// half), ':' for two rows, '|' for more; across both columns '/' or '\\'
/// when the right column's dots lie a row or more above or below the left
/// one's on average, else '+' over three rows or more, '_' on the bottom row
/// alone, '-' otherwise. Neighbouring cells of a thin line so read as a line.
char AsciiDots(unsigned left, unsigned right);

/// The line said before the picture's rows when a terminal of |columns| by
/// |rows| is too small for the picture to be mapped onto it (narrower than
/// 80 or lower than 20), ended by a line end; "" for a large enough one.
std::string SmallWindowNote(int columns, int rows);

#endif  // PLATFORM_SCREEN_H_
