// Tests of the noise conditions of a run (design/noise_layout): order,
// levels and log row numbers for every layout.
#include "design/noise_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_platform.h"

namespace {

// The conditions as "row:L1L2L3".
std::vector<std::string> Conditions(int layout, std::array<int, 4> nznlev, int logstep, int run) {
  FakePlatform fake;
  auto s = std::make_unique<AnalysisSession>();
  ResetSession(s.get(), kKestrel);
  s->NZLAYOUT = static_cast<NoiseLayout>(layout);  // the layout's number
  // Index 0 of the argument is never read, so callers put a 0 there and the noise factors' level
  // counts at 1 to 3.
  for (std::size_t n = 1; n <= 3; ++n) s->NZNLEV[n] = nznlev[n];
  s->LOGSTEP = logstep;
  std::vector<std::string> out;
  for (const NoiseCondition& c : NoiseConditions(*s, run)) {
    out.push_back(std::to_string(c.row) + ":" + std::to_string(c.level[1]) +
                  std::to_string(c.level[2]) + std::to_string(c.level[3]));
  }
  return out;
}

TEST(NoiseLayoutTest, ConditionsOfEachLayout) {
  using V = std::vector<std::string>;
  // Row numbers are run * LOGSTEP plus the condition's place from 1: run 8 with step 10 starts at
  // 8 * 10 + 1 = 81.
  EXPECT_EQ((V{"81:111", "82:122", "83:212", "84:221"}), Conditions(4, {0, 2, 2, 2}, 10, 8));
  EXPECT_EQ(
      (V{"31:111", "32:122", "33:133", "34:212", "35:223", "36:231", "37:313", "38:321", "39:332"}),
      Conditions(9, {0, 3, 1, 1}, 10, 3));  // one factor: 1, 1, 1, 2, 2, 2, 3, 3, 3
  // Layout 49 crosses the factors with the last varying fastest; 2 * 2 * 1 levels give 4
  // conditions, the third factor staying at 1.
  EXPECT_EQ((V{"11:111", "12:121", "13:211", "14:221"}), Conditions(49, {0, 2, 2, 1}, 10, 1));
  EXPECT_EQ((V{"21:111", "22:112", "23:121", "24:122", "25:211", "26:212", "27:221", "28:222"}),
            Conditions(49, {0, 2, 2, 2}, 10, 2));
  const V two_of_three = Conditions(49, {0, 3, 3, 1}, 10, 5);
  // Stops here on a short list, since begin() + 4 below would pass its end.
  ASSERT_EQ(9u, two_of_three.size());
  EXPECT_EQ((V{"51:111", "52:121", "53:131", "54:211"}),
            V(two_of_three.begin(), two_of_three.begin() + 4));
  EXPECT_TRUE(Conditions(0, {0, 1, 1, 1}, 10, 1).empty());  // a first factor of one level
  // A factor of 0 levels leaves nothing to cross.
  EXPECT_TRUE(Conditions(49, {0, 0, 1, 1}, 10, 1).empty());
}

TEST(NoiseLayoutTest, FullFactorialOfThreeFactorsOfThreeLevels) {
  // The step is 100 because 27 conditions overrun a step of 10: run 8 would take rows 81 to 107,
  // overlapping run 9 from 91.
  const std::vector<std::string> run8 = Conditions(49, {0, 3, 3, 3}, 100, 8);
  ASSERT_EQ(27u, run8.size());
  EXPECT_EQ("801:111", run8.front());
  EXPECT_EQ("802:112", run8[1]);
  EXPECT_EQ("804:121", run8[3]);
  // The first factor moves on after 3 * 3 = 9 conditions, so its level 2 starts at row 810.
  EXPECT_EQ("810:211", run8[9]);
  EXPECT_EQ("827:333", run8.back());
}

}  // namespace
