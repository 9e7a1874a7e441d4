// Tests of the bounded read that every system's files read their inputs by
// (platform/buffered_file.cc), over a file that a table describes.
#include "platform/buffered_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(ReadBoundedTest, ReadsToTheEndAndHoldsAGrowingFileToTheBound) {
  struct Case {
    std::size_t expected;  // the size the file's status tells
    std::size_t actual;    // the bytes it holds by the time it is read
    std::size_t limit;
    FileFault fault;
  };
  const Case kCases[] = {
      {0, 0, 10, FileFault::kNone},         // empty
      {5, 5, 10, FileFault::kNone},         // as its status says
      {0, 40000, 50000, FileFault::kNone},  // tells no size, holds more
      {5, 9, 10, FileFault::kNone},         // grew within the bound
      {10, 10, 10, FileFault::kNone},       // exactly at the bound
      {11, 11, 10, FileFault::kTooLarge},   // larger by its status
      {5, 11, 10, FileFault::kTooLarge},    // grew past the bound while read
      {0, 70000, 50000, FileFault::kTooLarge},
  };
  for (const Case& c : kCases) {
    std::string file(c.actual, 'x');
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>('a' + i % 26);
    std::size_t next = 0;  // where the last read ended
    std::string content = "left over";
    std::string reason;
    const FileFault fault = ReadBounded(
        c.expected, c.limit,
        [&](char* into, std::size_t size, std::size_t at, std::string*) -> long long {
          // Each read goes on where the last one ended.
          EXPECT_EQ(next, at);
          // Short reads, as a pipe or a growing file gives them.
          const std::size_t n = std::min({size, file.size() - at, std::size_t{4096}});
          std::copy_n(file.data() + at, n, into);
          next = at + n;
          return static_cast<long long>(n);
        },
        &content, &reason);
    EXPECT_EQ(c.fault, fault) << c.expected << " " << c.actual;
    EXPECT_EQ(c.fault == FileFault::kNone ? file : "", content) << c.expected << " " << c.actual;
  }
}

TEST(ReadBoundedTest, FailedReadGivesItsReasonAndNoContent) {
  int calls = 0;
  std::string content;
  std::string reason;
  const FileFault fault = ReadBounded(
      100, 1000,
      [&](char* into, std::size_t, std::size_t, std::string* why) -> long long {
        if (calls++ == 0) {
          *into = 'a';
          return 1;
        }
        *why = "Input/output error";
        return -1;
      },
      &content, &reason);
  EXPECT_EQ(FileFault::kSystem, fault);
  EXPECT_EQ("Input/output error", reason);
  EXPECT_EQ("", content);
}

}  // namespace
