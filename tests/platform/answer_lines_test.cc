// Tests of the answer lines of a console's input (platform/answer_lines).
#include "platform/answer_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// What Take gives for |pieces| added one by one, each followed by Takes
// until no whole line is left; then the input ends.
std::vector<std::string> Lines(const std::vector<std::string>& pieces) {
  AnswerLines lines;
  std::vector<std::string> taken;
  const auto take = [&](bool at_end) {
    std::string line;
    while (true) {
      const AnswerLines::Found found = lines.Take(&line, at_end);
      if (found == AnswerLines::Found::kNothing) return;
      taken.push_back(found == AnswerLines::Found::kTooLong ? "<too long>" : line);
    }
  };
  for (const std::string& piece : pieces) {
    lines.Add(piece);
    take(false);
  }
  take(true);
  return taken;
}

TEST(AnswerLinesTest, LinesEndAtLfOrTheEndAndLongOnesAreRefused) {
  const std::string limit(kMaxAnswerBytes, 'x');
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
  };
  const Case kCases[] = {
      {"LF and CR LF", {"A\nB\r\n\n"}, {"A", "B", ""}},
      {"a last line without its line end", {"A\nB"}, {"A", "B"}},
      {"a CR at the very end", {"B\r"}, {"B"}},
      {"a line in pieces", {"A", "B\r", "\nC\n"}, {"AB", "C"}},
      {"nothing", {}, {}},
      {"a line of the limit", {limit + "\r\n", "N\n"}, {limit, "N"}},
      {"its CR in the next piece", {limit + "\r", "\nN\n"}, {limit, "N"}},
      {"one byte over the limit", {limit + "y\nN\n"}, {"<too long>", "N"}},
      {"refused before its end comes", {limit + "yy", "zzz", "zz\nN\n"}, {"<too long>", "N"}},
      {"refused, and the input ends", {limit + "yy", "zz"}, {"<too long>"}},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.lines, Lines(c.pieces)) << c.what;
}

TEST(AnswerLinesTest, AKeyTypedAheadIsPendingUntilDropped) {
  AnswerLines lines;
  EXPECT_FALSE(lines.Pending());
  lines.Add("1\nK");
  std::string line;
  ASSERT_EQ(AnswerLines::Found::kLine, lines.Take(&line, false));
  EXPECT_EQ("1", line);
  EXPECT_TRUE(lines.Pending());
  lines.DropByte();
  EXPECT_FALSE(lines.Pending());
  EXPECT_EQ(AnswerLines::Found::kNothing, lines.Take(&line, true));
}

}  // namespace
