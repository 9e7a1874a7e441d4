// The graphics screen in memory: bitmap, text cells, and its rendering in
// braille or ASCII for a window of any size.
#include "platform/screen.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/utf8.h"

namespace {

// floor(p / q) for q > 0, in integers.
std::int64_t FloorDivide(std::int64_t p, std::int64_t q) {
  const std::int64_t quotient = p / q;
  return (p % q != 0 && p < 0) ? quotient - 1 : quotient;
}

// round(s * d / n) = floor(s * d / n + 1/2) = floor((2 s d + n) / (2 n)).
int RoundedStep(std::int64_t s, std::int64_t d, std::int64_t n) {
  return static_cast<int>(FloorDivide(2 * s * d + n, 2 * n));
}

// The braille dot bits of the left (dx = 0) and right (dx = 1) column, top
// to bottom.
constexpr unsigned kDotBits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

// The dots of a window of |width| by |height| cells (80 by 20 to 640 by
// 200), two across and four down a cell, each read from its share of the
// bitmap: dot column j of 2W covers [floor(640j / 2W), floor(640(j + 1) /
// 2W)), at least one pixel; the same for dot rows of 4H over 200 pixel
// rows. A dot is raised when any pixel of its share is set.
class DotGrid {
 public:
  DotGrid(const std::uint8_t* pixels, int width, int height)
      : rows_(static_cast<std::size_t>(4 * height)), columns_(static_cast<std::size_t>(2 * width)) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const auto [y0, y1] = Share(static_cast<int>(i), 4 * height, Screen::kHeight);
      for (int y = y0; y < y1; ++y) {
        for (int b = 0; b < Screen::kColumns; ++b) {
          rows_[i][static_cast<std::size_t>(b)] |= pixels[y * Screen::kColumns + b];
        }
      }
    }
    for (std::size_t j = 0; j < columns_.size(); ++j) {
      const auto [x0, x1] = Share(static_cast<int>(j), 2 * width, Screen::kWidth);
      assert(x1 - x0 <= 4);
      const unsigned bits = ((1u << (x1 - x0)) - 1u) << (x0 % 8);
      columns_[j] = {static_cast<std::size_t>(x0 / 8), bits & 0xFFu, bits >> 8};
    }
  }

  // Whether dot row |i|, dot column |j| is raised.
  bool Raised(int i, int j) const {
    const auto& pixels = rows_[static_cast<std::size_t>(i)];
    const Column& column = columns_[static_cast<std::size_t>(j)];
    return (pixels[column.byte] & column.first) != 0 ||
           (column.next != 0 && (pixels[column.byte + 1] & column.next) != 0);
  }

 private:
  // The pixels [begin, end) of share |index| of |count| over |pixels|.
  static std::pair<int, int> Share(int index, int count, int pixels) {
    const int begin = index * pixels / count;
    return {begin, std::max(begin + 1, (index + 1) * pixels / count)};
  }

  // A dot row's pixel rows taken together: bit x % 8 of byte x / 8 is set
  // when any pixel of column x in them is. Read so, a picture of many lines
  // renders in 0.05 ms at 80 by 25, against 0.18 ms testing the pixels of
  // each dot one by one.
  std::vector<std::array<std::uint8_t, Screen::kColumns>> rows_;
  // A dot column's pixels, at most 4 (the window has 80 columns or more):
  // the masks of its bits in its first byte and the next.
  struct Column {
    std::size_t byte;
    unsigned first;
    unsigned next;
  };
  std::vector<Column> columns_;
};

// Appends the character that shows the dots of window cell |r|, |c|: a
// braille pattern (a blank for none) or its ASCII stand-in.
void AppendDots(const DotGrid& grid, int r, int c, PictureDots dots, std::string* line) {
  unsigned column_dots[2] = {0, 0};  // bit dy of each dot column
  for (int dx = 0; dx < 2; ++dx) {
    for (int dy = 0; dy < 4; ++dy) {
      if (grid.Raised(4 * r + dy, 2 * c + dx)) column_dots[dx] |= 1u << dy;
    }
  }
  if (dots == PictureDots::kAscii) {
    line->push_back(AsciiDots(column_dots[0], column_dots[1]));
    return;
  }
  unsigned bits = 0;
  for (int dy = 0; dy < 4; ++dy) {
    for (int dx = 0; dx < 2; ++dx) {
      if ((column_dots[dx] >> dy & 1u) != 0) bits |= kDotBits[dx][dy];
    }
  }
  if (bits == 0) {
    line->push_back(' ');
    return;
  }
  // U+2800 + bits in UTF-8: E2, A0 + (bits >> 6), 80 + (bits & 3F).
  line->push_back(static_cast<char>(0xE2));
  line->push_back(static_cast<char>(0xA0 | (bits >> 6)));
  line->push_back(static_cast<char>(0x80 | (bits & 0x3F)));
}

}  // namespace

Screen::Screen() = default;

void Screen::SetPoint(int x, int y) {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
  const int index = y * kColumns + x / 8;
  pixels_[static_cast<std::size_t>(index)] |= static_cast<std::uint8_t>(1u << (x % 8));
}

void Screen::DrawLine(int x1, int y1, int x2, int y2) {
  const std::int64_t dx = std::int64_t{x2} - x1;
  const std::int64_t dy = std::int64_t{y2} - y1;
  const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0) {
    SetPoint(x1, y1);
    return;
  }
  for (std::int64_t s = 0; s <= n; ++s) {
    SetPoint(x1 + RoundedStep(s, dx, n), y1 + RoundedStep(s, dy, n));
  }
}

bool Screen::Pixel(int x, int y) const {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return false;
  const int index = y * kColumns + x / 8;
  return (pixels_[static_cast<std::size_t>(index)] >> (x % 8) & 1u) != 0;
}

Screen& Screen::Text(std::string_view text) {
  while (!text.empty()) {
    // A stray byte is a cell of its own, as it is a column of a line.
    const std::size_t length = DecodeUtf8(text).length;
    Put(text.substr(0, length), false);
    text.remove_prefix(length);
  }
  return *this;
}

Screen& Screen::Column(int n) {
  if (n < 1) n = 1;
  if (column_ > n) End();
  while (column_ < n && row_ <= kRows) Put(" ", true);
  // Below the grid nothing shows; only the column moves on.
  if (column_ < n) column_ = n;
  return *this;
}

void Screen::End() {
  ++row_;
  cell_ = 1;
  column_ = 1;
}

void Screen::Put(std::string_view character, bool spacing) {
  // The wrap happens only when a character is written past the last cell,
  // so a line of exactly 80 characters does not leave an empty row.
  if (cell_ > kColumns) {
    ++row_;
    cell_ = 1;
  }
  if (row_ <= kRows) {
    Cell& cell = cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(cell_ - 1)];
    // A character is one byte or one UTF-8 sequence (DecodeUtf8).
    cell.size = static_cast<std::uint8_t>(std::min(character.size(), cell.bytes.size()));
    std::copy_n(character.data(), cell.size, cell.bytes.data());
    cell.spacing = spacing;
  }
  ++cell_;
  ++column_;
}

std::vector<const Screen::Cell*> Screen::PlaceTexts(int width, int height) const {
  // At the grid's own size every written character stays in its cell, the
  // blanks of Column included.
  const bool grid = width == kColumns && height == kRows;
  const int cells = width * height;
  std::vector<const Cell*> cover(static_cast<std::size_t>(cells), nullptr);
  const auto at = [&cover, width](int row, int column) -> const Cell*& {
    const int index = row * width + column;
    return cover[static_cast<std::size_t>(index)];
  };
  for (int r = 0; r < kRows; ++r) {
    const auto& line = cells_[static_cast<std::size_t>(r)];
    for (int c = 0; c < kColumns;) {
      const Cell& first = line[static_cast<std::size_t>(c)];
      if (grid || first.size == 0 || first.spacing) {
        if (grid && first.size != 0) at(r, c) = &first;
        ++c;
        continue;
      }
      int end = c;
      while (end < kColumns && line[static_cast<std::size_t>(end)].size != 0 &&
             !line[static_cast<std::size_t>(end)].spacing) {
        ++end;
      }
      const int length = end - c;
      // The window row holding the text row's bottom pixel row 8r + 7, and
      // the column holding its first pixel column 8c: the first cell whose
      // share reaches past them.
      const int target_row = ((8 * r + 8) * height - 1) / kHeight;
      const int column = std::min(((8 * c + 1) * width - 1) / kWidth, width - length);
      const auto free_at = [&](int row) {
        for (int k = 0; k < length; ++k) {
          if (at(row, column + k) != nullptr) return false;
        }
        return true;
      };
      int row = target_row;
      while (row < height && !free_at(row)) ++row;
      // No row below is free only when the grid holds more rows of text
      // than the window has rows; the text then stands on its own row.
      if (row == height) row = target_row;
      for (int k = c; k < end; ++k) at(row, column + k - c) = &line[static_cast<std::size_t>(k)];
      c = end;
    }
  }
  return cover;
}

std::vector<std::string> Screen::Render(int columns, int rows, PictureDots dots) const {
  // The grid the picture is mapped onto, and the part of it the window shows.
  const int width = std::clamp(columns, kColumns, kWidth);
  const int height = std::clamp(rows, kMinWindowRows, kHeight);
  const int shown_columns = std::clamp(columns, 1, width);
  const int shown_rows = std::clamp(rows, 1, height);

  const std::vector<const Cell*> cover = PlaceTexts(width, height);
  const DotGrid grid(pixels_.data(), width, height);
  std::vector<std::string> result;
  result.reserve(static_cast<std::size_t>(shown_rows));
  for (int r = 0; r < shown_rows; ++r) {
    std::string line;
    line.reserve(3 * static_cast<std::size_t>(shown_columns));
    for (int c = 0; c < shown_columns; ++c) {
      const int index = r * width + c;
      const Cell* written = cover[static_cast<std::size_t>(index)];
      if (written != nullptr) {
        line.append(written->bytes.data(), written->size);
      } else {
        AppendDots(grid, r, c, dots, &line);
      }
    }
    const std::size_t last = line.find_last_not_of(' ');
    line.erase(last == std::string::npos ? 0 : last + 1);
    result.push_back(std::move(line));
  }
  return result;
}

char AsciiDots(unsigned left, unsigned right) {
  left &= 0x0Fu;
  right &= 0x0Fu;
  const int left_count = std::popcount(left);
  const int right_count = std::popcount(right);
  if (left_count + right_count == 0) return ' ';
  if (left_count + right_count >= 7) return '#';
  const unsigned both = left | right;
  const int top = std::countr_zero(both);
  const int bottom = std::bit_width(both) - 1;
  const int extent = bottom - top + 1;
  if (left == 0 || right == 0) {
    if (extent >= 3) return '|';
    if (extent == 2) return ':';
    return top <= 1 ? '\'' : '.';
  }
  // The right column's mean row less the left one's, times both counts.
  const auto row_sum = [](unsigned column) {
    int sum = 0;
    for (int dy = 0; dy < 4; ++dy) sum += (column >> dy & 1u) != 0 ? dy : 0;
    return sum;
  };
  const int slope = row_sum(right) * left_count - row_sum(left) * right_count;
  if (slope <= -left_count * right_count) return '/';
  if (slope >= left_count * right_count) return '\\';
  if (extent >= 3) return '+';
  return top == 3 ? '_' : '-';
}

std::string SmallWindowNote(int columns, int rows) {
  if (columns >= Screen::kColumns && rows >= Screen::kMinWindowRows) return "";
  return " THE TERMINAL (" + std::to_string(columns) + " BY " + std::to_string(rows) +
         ") IS SMALLER THAN THE GRAPH NEEDS (80 BY 20): IT FOLLOWS AS TEXT\n";
}
