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

// A file in memory whose system write fails once, at the write |fail_at|
// (from 0), and takes every other write.
class FailingOnceFile : public BufferedFile {
 public:
  explicit FailingOnceFile(int fail_at) : fail_at_(fail_at) {}
  ~FailingOnceFile() override { CloseAtEnd(); }
  std::string written;

 protected:
  bool IsOpen() const override { return open_; }
  bool WriteThrough(std::string_view bytes, std::string* err) override {
    if (writes_++ == fail_at_) {
      written.append(bytes.substr(0, bytes.size() / 2));  // cut short
      *err = "No space left on device";
      return false;
    }
    written.append(bytes);
    return true;
  }
  bool ReadFromStart(std::size_t, std::string* content, std::string*) override {
    *content = written;
    return true;
  }
  bool CloseThrough(std::string*) override {
    open_ = false;
    return true;
  }

 private:
  int fail_at_;
  int writes_ = 0;
  bool open_ = true;
};

// A file a write failed on may be cut short: every later step says so with
// the first reason, and nothing after the failure reaches the file, whether
// the failed write was a flush of the buffer or a piece too large for it.
TEST(BufferedFileTest, FailedWriteIsToldByEveryLaterStep) {
  const std::string large(40000, 'x');
  for (const bool through_flush : {true, false}) {
    FailingOnceFile file(0);
    std::string err;
    if (through_flush) {
      ASSERT_TRUE(file.Write("first line\n", &err));
      EXPECT_FALSE(file.Flush(&err));
    } else {
      EXPECT_FALSE(file.Write(large, &err));
    }
    EXPECT_EQ("No space left on device", err);
    const std::string cut = file.written;
    for (int step = 0; step < 4; ++step) {
      err.clear();
      std::string content;
      const bool ok = step == 0   ? file.Write("later\n", &err)
                      : step == 1 ? file.Flush(&err)
                      : step == 2 ? file.ReadBack(&content, &err)
                                  : file.Close(&err);
      EXPECT_FALSE(ok) << through_flush << " step " << step;
      EXPECT_EQ("No space left on device", err) << through_flush << " step " << step;
    }
    EXPECT_EQ(cut, file.written) << through_flush;
  }
}
