// Test-only: reading a rendered picture back.
#include "tests/support/picture_reading.h"

#include <set>
#include <utility>

#include "platform/screen.h"

namespace {

using Point = std::pair<int, int>;

// The number of 8-connected pieces of |points|.
int Pieces(std::set<Point> points) {
  // A flood fill: each round takes one remaining point and erases all that it reaches through
  // neighbours. Erasing a point as it is pushed keeps it from being stacked twice. (0,0) and (1,1)
  // touch at a corner and make one piece; (0,0) and (2,0) make two.
  int pieces = 0;
  while (!points.empty()) {
    ++pieces;
    std::vector<Point> stack = {*points.begin()};
    points.erase(points.begin());
    while (!stack.empty()) {
      const auto [x, y] = stack.back();
      stack.pop_back();
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          // The offset (0, 0) finds nothing, as the point itself has already left the set.
          const auto next = points.find({x + dx, y + dy});
          if (next == points.end()) continue;
          stack.push_back(*next);
          points.erase(next);
        }
      }
    }
  }
  return pieces;
}

}  // namespace

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < row.size();) {
    std::size_t length = 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so they join the cell begun before
    // them: E2 A0 81 becomes one cell of three bytes.
    while (i + length < row.size() && (static_cast<unsigned char>(row[i + length]) & 0xC0) == 0x80)
      ++length;
    cells.push_back(row.substr(i, length));
    i += length;
  }
  return cells;
}

int BrailleBits(const std::string& cell) {
  if (cell.size() != 3 || cell[0] != '\xE2') return -1;
  const auto second = static_cast<unsigned char>(cell[1]);
  // The braille block runs from E2 A0 80 to E2 A3 BF. The low two bits of the second byte become
  // bits 7 and 6 of the result, the low six of the third byte the rest: E2 A1 81 gives 0x40 | 0x01
  // = 0x41.
  if (second < 0xA0 || second > 0xA3) return -1;
  return static_cast<int>((second & 0x03u) << 6 | (static_cast<unsigned char>(cell[2]) & 0x3Fu));
}

int DotPieces(const std::vector<std::string>& rows) {
  // Bit of dot (dx, dy): dots 1, 2, 3, 7 down the left, 4, 5, 6, 8 down the right.
  constexpr int kBits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
  std::set<Point> dots;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string> cells = Cells(rows[r]);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const int bits = BrailleBits(cells[c]);
      // A braille cell without dots (0) and any other character (-1) are both passed over; -1 has
      // all its bits set and would otherwise count as eight dots.
      for (int dx = 0; bits > 0 && dx < 2; ++dx) {
        for (int dy = 0; dy < 4; ++dy) {
          if ((bits & kBits[dx][dy]) != 0) {
            dots.insert({2 * static_cast<int>(c) + dx, 4 * static_cast<int>(r) + dy});
          }
        }
      }
    }
  }
  return Pieces(std::move(dots));
}

int MarkedCellPieces(const std::vector<std::string>& rows) {
  std::set<Point> cells;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string> row = Cells(rows[r]);
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (row[c] != " ") cells.insert({static_cast<int>(c), static_cast<int>(r)});
    }
  }
  return Pieces(std::move(cells));
}

int PixelPieces(const Screen& screen) {
  std::set<Point> pixels;
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      if (screen.Pixel(x, y)) pixels.insert({x, y});
    }
  }
  return Pieces(std::move(pixels));
}

std::vector<std::string> PictureTexts(const std::vector<std::string>& rows) {
  std::vector<std::string> texts;
  for (const std::string& row : rows) {
    std::string run;
    const auto flush = [&texts, &run] {
      // Split at two or more blanks.
      std::size_t at = 0;
      while (at < run.size()) {
        const std::size_t begin = run.find_first_not_of(' ', at);
        if (begin == std::string::npos) break;
        // A single blank stays inside a text: "A B  C" gives "A B" and "C".
        std::size_t end = run.find("  ", begin);
        if (end == std::string::npos) end = run.size();
        std::string text = run.substr(begin, end - begin);
        // Drops a lone blank at the end of the run, which the search for two blanks does not find.
        text.erase(text.find_last_not_of(' ') + 1);
        texts.push_back(text);
        at = end;
      }
      run.clear();
    };
    for (const std::string& cell : Cells(row)) {
      if (BrailleBits(cell) >= 0) {
        flush();
      } else {
        run += cell;
      }
    }
    // A row that ends in text has no braille cell after it to trigger the flush.
    flush();
  }
  return texts;
}
