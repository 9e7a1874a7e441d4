// The graphics screen in memory: bitmap, text cells and braille rendering.
#include "platform/screen.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// The byte length of the UTF-8 character that starts |text|; a byte that
// does not start a well-formed sequence is one character on its own, the
// same count the line writers use for their columns.
std::size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= text.size() || (static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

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
    const std::size_t length = CharacterLength(text);
    Put(text.substr(0, length));
    text.remove_prefix(length);
  }
  return *this;
}

Screen& Screen::Column(int n) {
  if (n < 1) n = 1;
  if (column_ > n) End();
  while (column_ < n && row_ <= kRows) Put(" ");
  // Below the grid nothing shows; only the column moves on.
  if (column_ < n) column_ = n;
  return *this;
}

void Screen::End() {
  ++row_;
  cell_ = 1;
  column_ = 1;
}

void Screen::Put(std::string_view character) {
  // The wrap happens only when a character is written past the last cell,
  // so a line of exactly 80 characters does not leave an empty row.
  if (cell_ > kColumns) {
    ++row_;
    cell_ = 1;
  }
  if (row_ <= kRows) {
    Cell& cell = cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(cell_ - 1)];
    // A character is one byte or one UTF-8 sequence (CharacterLength).
    cell.size = static_cast<std::uint8_t>(std::min(character.size(), cell.bytes.size()));
    std::copy_n(character.data(), cell.size, cell.bytes.data());
  }
  ++cell_;
  ++column_;
}

std::string Screen::BrailleCell(int column, int row) const {
  unsigned bits = 0;
  for (int dy = 0; dy < 4; ++dy) {
    // The two pixel rows of dot row dy, each 8 pixels of the cell: the low
    // 4 bits are the left dot's block, the high 4 the right one's.
    const int y0 = 8 * (row - 1) + 2 * dy;
    const auto at = [this, column](int y) {
      return unsigned{pixels_[static_cast<std::size_t>(y * kColumns + column - 1)]};
    };
    const unsigned both = at(y0) | at(y0 + 1);
    if ((both & 0x0Fu) != 0) bits |= kDotBits[0][dy];
    if ((both & 0xF0u) != 0) bits |= kDotBits[1][dy];
  }
  if (bits == 0) return " ";
  // U+2800 + bits in UTF-8: E2, A0 + (bits >> 6), 80 + (bits & 3F).
  std::string text(3, '\0');
  text[0] = static_cast<char>(0xE2);
  text[1] = static_cast<char>(0xA0 | (bits >> 6));
  text[2] = static_cast<char>(0x80 | (bits & 0x3F));
  return text;
}

std::vector<std::string> Screen::Render() const {
  std::vector<std::string> rows;
  rows.reserve(kRows);
  for (int r = 1; r <= kRows; ++r) {
    std::string line;
    for (int c = 1; c <= kColumns; ++c) {
      const Cell& written =
          cells_[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
      if (written.size == 0) {
        line += BrailleCell(c, r);
      } else {
        line.append(written.bytes.data(), written.size);
      }
    }
    const std::size_t last = line.find_last_not_of(' ');
    line.erase(last == std::string::npos ? 0 : last + 1);
    rows.push_back(std::move(line));
  }
  return rows;
}
