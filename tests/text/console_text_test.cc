// Tests of text/console_text: which bytes of a file's text the console shows
// as '?', at the edges of UTF-8.
#include "text/console_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/line.h"

namespace {

TEST(ConsoleTextTest, ControlCharactersAreShownAsOneQuestionMarkEach) {
  struct Case {
    std::string bytes;
    std::string shown;  // empty: shown as they stand
  };
  const Case kCases[] = {
      {"", ""},
      {"PLAIN TEXT 1.5 dB ~", ""},
      {"\tTAB\n", ""},  // tab, and the line end of the console
      {"\x1b]0;T\a", "?]0;T?"},
      {std::string("A\0B", 3), "A?B"},
      {"\r\x7f\x1f ", "??? "},
      {"\xc2\x85|\xc2\x9b|\xc2\x9f", "?|?|?"},               // C1 controls, well formed
      {"\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", ""},  // no-break space, letters, emoji
      {"\xe2\x80\x9b", ""},                                  // U+201B: 9B a continuation
      {"\x9b|\x80", "?|?"},                                  // lone C1 bytes
      {"\xa0|\xff|\xc2", ""},                                // other stray bytes stay
      {"\xc2\xc2\x85", "\xc2?"},                             // a lead without its byte
      {"\xc1\x9b", "\xc1?"},                                 // overlong: two stray bytes
      {"\xe0\x80\x9b", "\xe0??"},                            // overlong: three stray bytes
      {"\xed\xa0\x80", "\xed\xa0?"},                         // a surrogate half: three stray bytes
  };
  for (const Case& c : kCases) {
    std::string shown = "untouched";
    const bool changed = ShowControlsAsText(c.bytes, &shown);
    EXPECT_EQ(!c.shown.empty(), changed) << c.bytes;
    EXPECT_EQ(changed ? c.shown : "untouched", shown) << c.bytes;
    // Each character is still one: the columns of a line stay.
    EXPECT_EQ(CharacterCount(c.bytes), CharacterCount(ShownAsText(c.bytes))) << c.bytes;
  }
}

}  // namespace
