// Tests of the line builder: items, column advances, character counts of
// UTF-8 text, flushing an open line and a sink that fails.
#include "text/line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/platform.h"

namespace {

/// Test-only sink: keeps what it is given; fails every write once it holds
/// |fail_after| bytes.
class RecordingSink : public LineSink {
 public:
  bool Write(std::string_view bytes, std::string* err) override {
    ++writes;
    if (written.size() >= fail_after) {
      *err = "SAMPLAL1.OUT: No space left on device";
      return false;
    }
    written.append(bytes);
    longest = std::max(longest, bytes.size());
    if (!bytes.empty() && (static_cast<unsigned char>(bytes[0]) & 0xC0) == 0x80) ++split;
    return true;
  }

  std::string written;
  std::size_t fail_after = std::string::npos;
  int writes = 0;
  std::size_t longest = 0;  // the longest piece written
  int split = 0;            // pieces that begin inside a character
};

class LineWriterTest : public testing::Test {
 protected:
  void SetUp() override { line.Attach(&sink, "\r\n", &stop); }

  RecordingSink sink;
  StopState stop;
  LineWriter line;
};

TEST_F(LineWriterTest, AdvanceToColumn) {
  const struct {
    int start;  // the column before the advance
    int n;
    std::string written;  // after the start text, up to and including "|"
  } kCases[] = {
      {8, 19, "           |"},              // 11 blanks
      {19, 19, "|"},                        // nothing
      {25, 19, "\r\n                  |"},  // the line ends, then 18 blanks
      {20, 19, "\r\n                  |"},  // one past n is past it too
      // A value wider than its cell ends at column 79: the bar of column 78
      // goes on the next line.
      {79, 78, "\r\n" + std::string(77, ' ') + "|"},
      {1, 1, "|"},
      {1, 0, "|"},  // below 1 counts as 1
      {1, -5, "|"},
      {4, 0, "\r\n|"},
      {2, 3, " |"},
  };
  for (const auto& c : kCases) {
    sink.written.clear();
    const std::string start(static_cast<std::size_t>(c.start - 1), 'x');
    line.Text(start).Column(c.n).Text("|").End();
    EXPECT_EQ(start + c.written + "\r\n", sink.written) << "column " << c.start << " to " << c.n;
    EXPECT_EQ(1, line.column());
  }
}

TEST_F(LineWriterTest, NumberItemsEndWithOneBlank) {
  // A level number between "    | " and an advance to 19 has its digit in
  // column 8.
  line.Text("    | ").Integer(1).Column(19).Text("X").End();
  line.Number(12.5f).Text("|").Integer(-7).Text("|").Number(-0.05f).End();
  EXPECT_EQ(
      "    |  1          X\r\n"
      " 12.5 |-7 |-.05 \r\n",
      sink.written);
  EXPECT_EQ('1', sink.written[7]);
}

TEST_F(LineWriterTest, ValueCellsStandAsTheirTextsAndAdvanceTheColumn) {
  // Cells padded, cut, of seven characters (zero) and of eight above 10^6.
  line.Text("|").EightCharCell(1.07138f).Text("|").EightCharCell(-1234.5678f).Text("|");
  line.EightCharCell(0.0f).Text("|").SixCharCell(2500000.0f).Text("|").SixCharCell(0.05f);
  EXPECT_EQ(1 + 9 + 9 + 8 + 9 + 6, line.column() - 1);
  line.Column(60).Text("X").End();
  EXPECT_EQ("| 1.0714 |-1234.56|0      | 2.5E+06| .05  " + std::string(17, ' ') + "X\r\n",
            sink.written);
}

TEST_F(LineWriterTest, EmptyLinesAndBlankLines) {
  line.End();
  line.Text(" ").End();
  EXPECT_EQ("\r\n \r\n", sink.written);
}

TEST_F(LineWriterTest, ColumnsCountCharactersNotBytes) {
  line.Text(
          "\xC2\xB5"
          "A\xE2\x82\xAC")
      .Column(6)
      .Text("|")
      .End();  // "µA€": 3 characters
  EXPECT_EQ(
      "\xC2\xB5"
      "A\xE2\x82\xAC"
      "  |\r\n",
      sink.written);
  // Asked for between items, before and after the text is handed on.
  line.Text("\xC2\xB5").Number(1);
  EXPECT_EQ(5, line.column());
  line.Flush();
  line.Text("\xE2\x82\xAC").EightCharCell(2);
  EXPECT_EQ(14, line.column());
  line.End();
  EXPECT_EQ(1, line.column());
}

// Texts of every length up to 40 bytes, ASCII or with a two-byte
// character at any place: copied whole and counted by characters.
TEST_F(LineWriterTest, TextsOfEveryShortLengthAreCopiedWholeAndCounted) {
  for (int n = 0; n <= 40; ++n) {
    for (int at = -1; at + 1 < n; ++at) {
      std::string text;
      for (int i = 0; i < n; ++i) text += static_cast<char>('A' + i % 26);
      int characters = n;
      if (at >= 0) {
        text.replace(static_cast<std::size_t>(at), 2, "\xC2\xB5");
        characters = n - 1;
      }
      sink.written.clear();
      line.Text(text).Column(60).Text("|").End();
      EXPECT_EQ(text + std::string(static_cast<std::size_t>(59 - characters), ' ') + "|\r\n",
                sink.written)
          << n << " bytes, a character at " << at;
    }
  }
}

// A long text goes to the sink as it comes, after the text before it: the
// writer holds no copy of a long line, and its column still counts it.
TEST_F(LineWriterTest, LongTextsReachTheSinkWithoutBeingHeld) {
  const struct {
    std::string character;
    int count;
  } kCases[] = {{"T", 5000}, {"T", 1 << 20}, {"\xE2\x82\xAC", 3000}, {"\xC2\xB5", 1 << 18}};
  for (const auto& c : kCases) {
    sink.written.clear();
    std::string longer;
    for (int i = 0; i < c.count; ++i) longer += c.character;
    line.Text("AB");
    line.Text(longer);
    EXPECT_EQ("AB" + longer, sink.written) << c.count;
    EXPECT_EQ(c.count + 3, line.column()) << c.count;
    line.Text("|").Column(c.count + 6).Text("|").End();
    EXPECT_EQ("AB" + longer + "|  |\r\n", sink.written) << c.count;
  }
  // In pieces of a few KB, none cut inside a character.
  EXPECT_GE(4096u, sink.longest);
  EXPECT_EQ(0, sink.split);
  // Many short items on one line are handed on in pieces of a few KB.
  sink.written.clear();
  const int writes = sink.writes;
  for (int i = 0; i < 100000; ++i) line.Integer(7);
  line.End();
  EXPECT_EQ(300002u, sink.written.size());  // " 7 " each
  EXPECT_LT(50, sink.writes - writes);
  // A column far out is reached in pieces too.
  sink.written.clear();
  line.Text("X").Column(1 << 20).Text("|").End();
  EXPECT_EQ("X" + std::string((1u << 20) - 2, ' ') + "|\r\n", sink.written);
}

TEST(CharacterCountTest, CountsCodePointsAndEveryStrayByteAsOne) {
  const struct {
    const char* text;
    int count;
  } kCases[] = {
      {"", 0},
      {"ABC", 3},
      {"\xC2\xB5", 1},          // µ
      {"\xE2\x82\xAC", 1},      // €
      {"\xF0\x9F\x98\x80", 1},  // a 4-byte code point
      {"\xFF", 1},              // never valid
      {"\x80"
       "A",
       2},  // a lone continuation byte
      {"\xE2\x82"
       "A",
       3},              // a sequence cut short
      {"\xC0\xAF", 2},  // overlong forms are not valid
      {"\xE0\x80\xAF", 3},
      {"\xF0\x80\x80\xAF", 4},
      {"\xED\xA0\x80", 3},      // a surrogate half
      {"\xF4\x90\x80\x80", 4},  // above U+10FFFF
      {"\xE0\xA0\x80", 1},      // the first 3-byte code point
      {"\xED\x9F\xBF", 1},      // the last before the surrogates
      {"\xF4\x8F\xBF\xBF", 1},  // U+10FFFF
  };
  for (const auto& c : kCases) EXPECT_EQ(c.count, CharacterCount(c.text)) << "text " << c.text;
}

TEST(CharacterCountTest, CutsAndPadsCountCharacters) {
  const struct {
    const char* text;
    int n;
    const char* first;  // FirstCharacters
    const char* fit;    // FitToCharacters
  } kCases[] = {
      {"ABCDEFGH", 6, "ABCDEF", "ABCDEF"},
      {"AB", 4, "AB", "AB  "},
      {"\xC2\xB5\xC2\xB5\xC2\xB5", 2, "\xC2\xB5\xC2\xB5", "\xC2\xB5\xC2\xB5"},  // never split
      {"A\xE2\x82\xAC", 3, "A\xE2\x82\xAC", "A\xE2\x82\xAC "},
      {"\xFF\xFE"
       "A",
       2, "\xFF\xFE", "\xFF\xFE"},  // stray bytes are one each
      {"ABC", 0, "", ""},
      {"ABC", -1, "", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.first, FirstCharacters(c.text, c.n)) << "text " << c.text << " n " << c.n;
    EXPECT_EQ(c.fit, FitToCharacters(c.text, c.n)) << "text " << c.text << " n " << c.n;
  }
  EXPECT_EQ("ABCDEF", PadToCharacters("ABCDEF", 4));  // a longer text is kept
  EXPECT_EQ("\xC2\xB5  ", PadToCharacters("\xC2\xB5", 3));
}

TEST_F(LineWriterTest, FlushHandsOnTheOpenLineAndKeepsTheColumn) {
  line.Text("? ");
  line.Flush();
  EXPECT_EQ("? ", sink.written);
  EXPECT_EQ(3, line.column());
  line.Column(6).Text("X").End();
  EXPECT_EQ("?    X\r\n", sink.written);
  // Flushing an empty line writes nothing.
  const int writes = sink.writes;
  line.Flush();
  EXPECT_EQ(writes, sink.writes);
}

TEST_F(LineWriterTest, LineEndedByInputStartsANewLine) {
  line.Text("? ");
  line.Flush();
  line.LineEndedByInput();
  EXPECT_EQ(1, line.column());
  line.Column(3).Text("X").End();
  EXPECT_EQ("?   X\r\n", sink.written);
}

TEST_F(LineWriterTest, AFailingSinkStopsTheSessionWithStatus2) {
  sink.fail_after = 4;
  line.Text("ONE").End();
  EXPECT_FALSE(stop.stopped());
  line.Text("TWO").End();
  EXPECT_EQ(kExitError, stop.status);
  EXPECT_EQ("SAMPLAL1.OUT: No space left on device", stop.message);
  // Nothing more reaches the sink once stopped.
  const int writes = sink.writes;
  line.Text("THREE").End();
  line.Text("FOUR");
  line.Flush();
  EXPECT_EQ(writes, sink.writes);
  EXPECT_EQ("ONE\r\n", sink.written);
}

TEST_F(LineWriterTest, AStoppedSessionWritesNothing) {
  stop.StopByLines("");
  line.Text("X").End();
  EXPECT_EQ(0, sink.writes);
  EXPECT_EQ(kExitFatal, stop.status);  // the first stop stays
}

// A sink with a buffer of |size| bytes behind it, as a report file has.
class RoomSink : public RecordingSink {
 public:
  explicit RoomSink(std::size_t size) : buffer(size, '\0') {
    room_ = &free;
    free = {buffer.data(), buffer.size()};
  }
  std::string Buffered() const { return buffer.substr(0, buffer.size() - free.size); }

  std::string buffer;
  BufferRoom free;
};

TEST(LineWriterRoomTest, LinesThatFitTheRoomSkipWriteAndTheRestGoThroughIt) {
  RoomSink sink(12);
  StopState stop;
  LineWriter line;
  line.Attach(&sink, "\r\n", &stop);
  line.Text("ONE").End();
  line.Text("TWO").End();
  line.Text("LONGER LINE").End();  // 13 bytes: more than the room
  line.Text("END");
  line.Flush();  // the 2 bytes left take no more than 3
  EXPECT_EQ("ONE\r\nTWO\r\n", sink.Buffered());
  EXPECT_EQ("LONGER LINE\r\nEND", sink.written);
  EXPECT_EQ(2, sink.writes);
  // Once stopped, the room is left alone too.
  stop.StopByLines("");
  line.Text("X").End();
  EXPECT_EQ("ONE\r\nTWO\r\n", sink.Buffered());
}

TEST(LineWriterDetachedTest, WritesWithoutASinkAreDropped) {
  LineWriter line;
  EXPECT_FALSE(line.attached());
  line.Text("ABC").Column(10).Text("X").End();
  line.Flush();
  EXPECT_EQ(1, line.column());
}

}  // namespace
