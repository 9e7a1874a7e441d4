// Tests of the item reader (input/items): splitting at commas and line
// ends, quotes, line numbers, and the one-line reports of bad items.
#include "input/items.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>
#include <vector>

namespace {

// Every item of |content| as "text@line".
std::vector<std::string> AllItems(const std::string& content) {
  ItemReader reader("F.PAR", content);
  std::vector<std::string> items;
  Item item;
  while (reader.Next(&item))
    items.push_back(std::string(item.text) + "@" + std::to_string(item.line));
  return items;
}

TEST(ItemReaderTest, SplitsAtCommasAndLineEnds) {
  struct Case {
    const char* content;
    std::vector<std::string> items;
  };
  const Case kCases[] = {
      {"", {}},
      {"A,B\nC", {"A@1", "B@1", "C@2"}},
      {"A\n\nB\n", {"A@1", "@2", "B@3"}},  // an empty line is one empty item
      {"\n", {"@1"}},
      {"A,\n", {"A@1", "@1"}},
      {"A,", {"A@1", "@1"}},
      {",,", {"@1", "@1", "@1"}},
      {"  A  ,\tB C\t\n", {"A@1", "B C@1"}},
      {"A\r\nB\rC\r\n", {"A@1", "B@2", "C@3"}},  // CR LF and lone CR
      {"A\r\rB", {"A@1", "@2", "B@3"}},
      {"A\n\r\nB", {"A@1", "@2", "B@3"}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.items, AllItems(c.content)) << "content '" << c.content << "'";
  }
}

TEST(ItemReaderTest, Quotes) {
  struct Case {
    const char* content;
    std::vector<std::string> items;
  };
  const Case kCases[] = {
      {"\"A, B\"", {"A, B@1"}},
      {"  \"  A \"  ", {"  A @1"}},                  // blanks inside quotes are kept
      {"\"A\" dropped, C", {"A@1", "C@1"}},          // the rest up to the comma is dropped
      {"\"A\"x\"y,z\",B", {"A@1", "z\"@1", "B@1"}},  // dropped text ends at the next comma
      {"A\"B\",C", {"A\"B\"@1", "C@1"}},             // a quote inside an item is ordinary
      {"\"OPEN, END \nB", {"OPEN, END @1", "B@2"}},  // unmatched: runs to the line end
      {"\"\",X", {"@1", "X@1"}},
      {"\"A\r\nB\"", {"A@1", "B\"@2"}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.items, AllItems(c.content)) << "content '" << c.content << "'";
  }
}

TEST(ItemReaderTest, NumbersAndWholeNumbers) {
  struct Case {
    const char* item;
    bool number_ok;
    float number;
    bool whole_ok;  // ReadWhole: rounded half to even, no 16-bit limit
    float whole;
    bool exact_ok;  // ReadExactWhole: no rounding
  };
  const Case kCases[] = {
      {"", true, 0, true, 0, true},
      {"\"  \"", true, 0, true, 0, true},
      {"7", true, 7, true, 7, true},
      {"  -3 ", true, -3, true, -3, true},
      {"2.5", true, 2.5f, true, 2, false},
      {"3.5", true, 3.5f, true, 4, false},
      {"-0.5", true, -0.5f, true, 0, false},
      {"1.5D2", true, 150, true, 150, true},
      {"\"12\"", true, 12, true, 12, true},
      {"32767", true, 32767, true, 32767, true},
      {"32768", true, 32768, true, 32768, true},
      {"100000", true, 100000, true, 100000, true},
      {"-40000.5", true, -40000.5f, true, -40000, false},
      {"3.4E38", true, 3.4e38f, true, 3.4e38f, true},
      {"8388609.5", true, 8388610, true, 8388610, true},  // not a half once single
      {"1E39", false, 0, false, 0, false},
      {"ABC", false, 0, false, 0, false},
      {"1 2", false, 0, false, 0, false},
  };
  for (const Case& c : kCases) {
    std::string err;
    float number = -1;
    EXPECT_EQ(c.number_ok,
              ItemReader("F", std::string(c.item) + "\n").ReadNumber(&number, "x", &err))
        << c.item;
    if (c.number_ok) {
      EXPECT_EQ(c.number, number) << c.item;
    }
    float whole = -1;
    EXPECT_EQ(c.whole_ok, ItemReader("F", std::string(c.item) + "\n").ReadWhole(&whole, "x", &err))
        << c.item;
    if (c.whole_ok) {
      EXPECT_EQ(c.whole, whole) << c.item;
    }
    float exact = -1;
    EXPECT_EQ(c.exact_ok,
              ItemReader("F", std::string(c.item) + "\n").ReadExactWhole(&exact, "x", &err))
        << c.item;
    if (c.exact_ok) {
      EXPECT_EQ(c.whole, exact) << c.item;
    }
  }
}

// The halves read exactly in every mode; only their rounding could follow it.
TEST(ItemReaderTest, WholeNumbersRoundHalfToEvenInEveryRoundingMode) {
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(0, std::fesetround(mode));
    ItemReader reader("F", "2.5,3.5,-2.5,-3.5\n");
    for (const float expected : {2.0f, 4.0f, -2.0f, -4.0f}) {
      float whole = 0;
      std::string err;
      ASSERT_TRUE(reader.ReadWhole(&whole, "x", &err)) << err;
      EXPECT_EQ(expected, whole) << "mode " << mode;
    }
  }
  std::fesetround(FE_TONEAREST);
}

TEST(ItemReaderTest, ReportsNameTheFileTheLineAndTheItem) {
  std::string err;
  std::string text;
  float value = 0;
  float whole = 0;

  ItemReader bad("SAMPLA.PAR", "T\r\n7\r\nA,TEMP, ABC ,LOW");
  for (int n = 0; n < 4; ++n) ASSERT_TRUE(bad.ReadText(&text, "", &err));
  EXPECT_FALSE(bad.ReadNumber(&value, "the number of levels of factor C", &err));
  EXPECT_EQ("SAMPLA.PAR:3: 'ABC' is not a number; expected the number of levels of factor C", err);

  ItemReader fraction("R.DAT", "1\n2\n2.5");
  ASSERT_TRUE(fraction.ReadExactWhole(&whole, "", &err));
  ASSERT_TRUE(fraction.ReadExactWhole(&whole, "", &err));
  EXPECT_FALSE(fraction.ReadExactWhole(&whole, "the count", &err));
  EXPECT_EQ("R.DAT:3: '2.5' is not a whole number; expected the count", err);

  // The end of the file names its last line, with or without a final line end.
  for (const char* content : {"A\nB\n", "A\nB", "A\r\nB\r\n", "A\rB\r"}) {
    ItemReader ends("SAMPLA.PAR", content);
    ASSERT_TRUE(ends.ReadText(&text, "", &err));
    ASSERT_TRUE(ends.ReadText(&text, "", &err));
    EXPECT_FALSE(ends.ReadNumber(&value, "the noise-layout choice", &err));
    EXPECT_EQ("SAMPLA.PAR:2: the file ends; expected the noise-layout choice", err) << content;
  }

  ItemReader empty("E.PAR", "");
  EXPECT_FALSE(empty.ReadText(&text, "the title of the experiment", &err));
  EXPECT_EQ("E.PAR: the file is empty; expected the title of the experiment", err);

  // A very long item is cut in the report, never in the middle of a character.
  std::string long_item;
  for (int n = 0; n < 30; ++n) long_item += "\xC3\xA4X";  // "äX", 60 characters
  ItemReader long_reader("L.DAT", long_item);
  EXPECT_FALSE(long_reader.ReadNumber(&value, "a reading", &err));
  EXPECT_EQ("L.DAT:1: '" + long_item.substr(0, 60) + "...' is not a number; expected a reading",
            err);
}

// A byte-order mark opens the file only: it is no part of the first item,
// and anywhere else it is text.
TEST(ItemReaderTest, ByteOrderMarkAtTheStartIsSkipped) {
  const std::string mark = "\xEF\xBB\xBF";
  using Items = std::vector<std::string>;
  EXPECT_EQ((Items{"7@1", "A@2"}), AllItems(mark + "7\nA"));
  EXPECT_EQ((Items{"7@1", mark + "A@2"}), AllItems("7\n" + mark + "A"));
  EXPECT_EQ((Items{mark + "7@1"}), AllItems(mark + mark + "7"));
  EXPECT_EQ((Items{mark.substr(0, 2) + "7@1"}), AllItems(mark.substr(0, 2) + "7"));
  ItemReader reader("F.DAT", mark + "2.5,x");
  float value = 0;
  std::string err;
  ASSERT_TRUE(reader.ReadNumber(&value, "", &err)) << err;
  EXPECT_EQ(2.5f, value);
  reader.Rewind();
  ASSERT_TRUE(reader.ReadNumber(&value, "", &err)) << err;
  // Only a mark is no item: the file is empty.
  ItemReader mark_only("M.PAR", mark);
  EXPECT_FALSE(mark_only.ReadNumber(&value, "the title", &err));
  EXPECT_EQ("M.PAR: the file is empty; expected the title", err);
}

// In a file of the program's own format an empty item is a fault that
// names the line and the item's place on it, or the line when it is alone
// there; every other item reads as in the other files.
TEST(ItemReaderTest, EmptyItemsRefusedWhereTheFormatHasNone) {
  struct Case {
    const char* content;
    int good;  // items read before the fault
    const char* err;
  };
  const Case kCases[] = {
      {"1,,2", 1, "C:1: item 2 is empty; expected x"},
      {"1,2,\n", 2, "C:1: item 3 is empty; expected x"},
      {"1\n,2", 1, "C:2: item 1 is empty; expected x"},
      {"1\n\n2", 1, "C:2: the line is empty; expected x"},
      {"1\r\n  \t \r\n", 1, "C:2: the line is empty; expected x"},
      {"1,\"\"", 1, "C:1: item 2 is empty; expected x"},
      {"\n", 0, "C:1: the line is empty; expected x"},
      {"\xEF\xBB\xBF,1", 0, "C:1: item 1 is empty; expected x"},
  };
  for (const Case& c : kCases) {
    ItemReader reader("C", c.content, EmptyItems::kRefused);
    float value = 0;
    std::string err;
    for (int n = 0; n < c.good; ++n) ASSERT_TRUE(reader.ReadNumber(&value, "x", &err)) << err;
    EXPECT_FALSE(reader.ReadNumber(&value, "x", &err)) << c.content;
    EXPECT_EQ(c.err, err) << c.content;
    // The same item reads 0 in the other files.
    ItemReader zero("C", c.content);
    for (int n = 0; n <= c.good; ++n) EXPECT_TRUE(zero.ReadNumber(&value, "x", &err)) << err;
    EXPECT_EQ(0, value) << c.content;
  }
}

// Reading ahead and coming back leaves the reader as it was: the same next
// item, the same count since the mark, the same line for the end's report.
TEST(ItemReaderTest, ReturnsToWhereItStood) {
  ItemReader reader("F", "1,2\n3\n");
  Item item;
  reader.Next(&item);
  reader.SetMark();
  const ItemPlace here = reader.Here();
  reader.Next(&item);
  reader.Next(&item);
  EXPECT_TRUE(reader.AtEnd());
  reader.ReturnTo(here);
  EXPECT_EQ(0, reader.ItemsSinceMark());
  ASSERT_TRUE(reader.Next(&item));
  EXPECT_EQ("2", item.text);
  EXPECT_EQ(2, item.place);
  ASSERT_TRUE(reader.Next(&item));
  EXPECT_EQ(1, item.place);
  float value = 0;
  std::string err;
  EXPECT_FALSE(reader.ReadNumber(&value, "y", &err));
  EXPECT_EQ("F:2: the file ends; expected y", err);
}

TEST(ItemReaderTest, CountsItemsSinceTheMark) {
  ItemReader reader("F", "1,2\n3,4,5");
  Item item;
  reader.Next(&item);
  reader.Next(&item);
  reader.SetMark();
  reader.Next(&item);
  reader.Next(&item);
  EXPECT_EQ(2, reader.ItemsSinceMark());
  EXPECT_EQ(4, reader.items_read());
}

}  // namespace
