// Tests of the one item splitter: the quote rule, the line ends, and the
// trailing blanks that the input files drop and the shown files keep.
#include "text/item_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Every item of |text| (a comma at its end starts one more), each after a
// "|" and followed by its ending: "," a comma, "/" a line end, "." the end.
std::string Split(std::string_view text, TrailingBlanks blanks) {
  std::string out;
  ScannedItem item;
  do {
    item = ScanItem(text, item.next, blanks);
    out += "|" + std::string(item.text);
    out += item.ending == ItemEnding::kComma     ? ","
           : item.ending == ItemEnding::kLineEnd ? "/"
                                                 : ".";
  } while (item.next < text.size() || item.ending == ItemEnding::kComma);
  return out;
}

TEST(ItemScanTest, SplitsAtCommasAndLineEndsWithTheQuoteRule) {
  struct Case {
    std::string_view text;
    const char* dropped;  // TrailingBlanks::kDrop
    const char* kept;     // TrailingBlanks::kKeep
  };
  const Case kCases[] = {
      {"", "|.", "|."},
      {" 1 ,\t2\t", "|1,|2.", "|1 ,|2\t."},
      {"a\r\nb\rc\nd", "|a/|b/|c/|d.", "|a/|b/|c/|d."},                // CR LF is one end
      {"\r\r\n", "|/|/", "|/|/"},                                      // a lone CR, then CR LF
      {" \"x, y \" z,w", "|x, y ,|w.", "|x, y ,|w."},                  // after the quote: dropped
      {"\"open, to\r\nnext", "|open, to/|next.", "|open, to/|next."},  // unmatched
      {"a\"b\" ,", "|a\"b\",|.", "|a\"b\" ,|."},                       // a quote inside an item
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.dropped, Split(c.text, TrailingBlanks::kDrop)) << c.text;
    EXPECT_EQ(c.kept, Split(c.text, TrailingBlanks::kKeep)) << c.text;
  }
}

}  // namespace
