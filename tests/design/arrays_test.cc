// Tests of the orthogonal arrays and the column tables (design/arrays).
#include "design/arrays.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

#include "tests/support/fake_platform.h"

namespace {

// Every pair of columns of an orthogonal array holds every pair of levels
// equally often: a mistyped entry breaks it.
template <std::size_t Rows, std::size_t Cols>
void ExpectOrthogonal(const int (&array)[Rows][Cols], int levels, const char* name) {
  // Index 0 of both dimensions holds no entry of the array, so a table declared with 9 rows has 8
  // runs.
  const int rows = static_cast<int>(Rows) - 1;
  // The runs are shared evenly among the level pairs: 8 / (2 * 2) = 2 for L8, and 9 / (3 * 3) = 1
  // for L9.
  const int per_pair = rows / (levels * levels);
  for (std::size_t a = 1; a < Cols; ++a) {
    for (std::size_t b = a + 1; b < Cols; ++b) {
      std::map<std::pair<int, int>, int> seen;
      for (std::size_t q = 1; q < Rows; ++q) ++seen[{array[q][a], array[q][b]}];
      // A pair of levels that never occurs has no entry in the map, so only this size check can
      // catch it; the loop below sees just the pairs found.
      EXPECT_EQ(static_cast<std::size_t>(levels * levels), seen.size()) << name << a << b;
      for (const auto& [pair, count] : seen) {
        EXPECT_EQ(per_pair, count) << name << " columns " << a << ", " << b;
        EXPECT_TRUE(pair.first >= 1 && pair.first <= levels) << name;
      }
    }
  }
}

TEST(ArraysTest, ArraysAreOrthogonal) {
  ExpectOrthogonal(L8, 2, "L8");
  ExpectOrthogonal(L4, 2, "L4");
  ExpectOrthogonal(L9, 3, "L9");
}

TEST(ArraysTest, FillDesignAndRunLevels) {
  FakePlatform fake;
  auto s = std::make_unique<AnalysisSession>();
  ResetSession(s.get(), kKestrel);
  // The names carry the column number, so a column given another column's names fails the
  // COLLEVNAME check below.
  for (std::size_t c = 1; c <= kColumns; ++c) {
    s->FLEVNAME[c][1] = "LOW" + std::to_string(c);
    s->FLEVNAME[c][2] = "HIGH" + std::to_string(c);
  }
  FillDesign(*s);
  DeriveRunLevels(*s);
  EXPECT_EQ(8, s->NRUNS);
  EXPECT_EQ(4.0f, s->CONFREPS);
  // The leading 0 fills the unused index 0, so that entry i belongs to run i.
  const std::array<int, 9> column1 = {0, 1, 1, 1, 1, 2, 2, 2, 2};
  const std::array<int, 9> column7 = {0, 1, 2, 2, 1, 2, 1, 1, 2};
  for (std::size_t i = 1; i <= kRuns; ++i) {
    EXPECT_EQ(column1[i], s->LEVCOL[1][i]) << "run " << i;
    EXPECT_EQ(column7[i], s->LEVCOL[7][i]) << "run " << i;
    EXPECT_EQ(column7[i] == 1, s->COLFLAG[7][i]) << "run " << i;
  }
  for (std::size_t c = 1; c <= kColumns; ++c) {
    // Eight runs over two levels give 4 runs at each level, and two levels leave 2 - 1 = 1 degree
    // of freedom.
    EXPECT_EQ(4.0f, s->NPERLEV[c]) << c;
    EXPECT_EQ(1.0f, s->DOFFACT[c]) << c;
    EXPECT_EQ("HIGH" + std::to_string(c), s->COLLEVNAME[c][2]) << c;
    for (std::size_t i = 1; i <= kRuns; ++i) EXPECT_EQ(L8[i][c], s->LEVCOL[c][i]);
  }
}

}  // namespace
