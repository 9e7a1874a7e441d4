// Tests of the answer lines of a console's input (platform/answer_lines).
#include "platform/answer_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// The lines ReadLine gives when the input arrives as |pieces|, one piece a
// read, and then ends.
std::vector<std::string> Lines(const std::vector<std::string>& pieces) {
  AnswerLines lines;
  bool at_end = false;
  std::size_t next = 0;
  // The end is told through at_end alone: the result is kLine either way, and once the pieces run
  // out nothing is added.
  const auto fill = [&] {
    if (next < pieces.size()) {
      lines.Add(pieces[next++]);
    } else {
      at_end = true;
    }
    return InputResult::kLine;
  };
  std::vector<std::string> read;
  std::string line;
  while (true) {
    const InputResult result = lines.ReadLine(&line, at_end, fill);
    if (result == InputResult::kEnd) return read;
    // A refusal keeps its place among the lines and the loop goes on, so a case also shows what is
    // read after it.
    read.push_back(result == InputResult::kTooLong ? "<too long>" : line);
  }
}

TEST(AnswerLinesTest, LinesEndAtLfOrTheEndAndLongOnesAreRefused) {
  // Exactly the longest answer allowed; its CR does not count towards the limit, but one more byte
  // such as 'y' does.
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

TEST(AnswerLinesTest, AKeyTypedAheadIsPendingUntilDroppedAndASignalEndsARead) {
  AnswerLines lines;
  bool at_end = false;
  EXPECT_FALSE(lines.Pending());
  // The first read takes "1" and its LF, leaving K as the one byte still held.
  lines.Add("1\nK");
  std::string line;
  // Adds no input, so a line can only come from bytes already held; the first read succeeds
  // despite it.
  const auto signal = [] { return InputResult::kSignal; };
  ASSERT_EQ(InputResult::kLine, lines.ReadLine(&line, at_end, signal));
  EXPECT_EQ("1", line);
  EXPECT_TRUE(lines.Pending());
  lines.DropByte();
  EXPECT_FALSE(lines.Pending());
  // With K dropped and at_end still false, the read has to ask for input and hands back the
  // signal.
  EXPECT_EQ(InputResult::kSignal, lines.ReadLine(&line, at_end, signal));
}

}  // namespace
