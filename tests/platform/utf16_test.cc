// Tests of UTF-8 to and from UTF-16 (platform/utf16.cc), the text of the
// Windows calls, on every system.
#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf16Test, WellFormedTextGoesBothWaysAndNothingElseIsTaken) {
  struct Case {
    const char* utf8;
    std::wstring utf16;
  };
  const Case kCases[] = {
      {"", L""},
      {"A1 z\t", L"A1 z\t"},
      {"\xc3\xa9", {wchar_t{0xE9}}},                             // é
      {"\xe2\x82\xac", {wchar_t{0x20AC}}},                       // €
      {"\xe2\xa3\xbf", {wchar_t{0x28FF}}},                       // a braille cell
      {"\xf0\x9f\x98\x80", {wchar_t{0xD83D}, wchar_t{0xDE00}}},  // beyond U+FFFF
      {"\xf4\x8f\xbf\xbf", {wchar_t{0xDBFF}, wchar_t{0xDFFF}}},  // U+10FFFF
  };
  for (const Case& c : kCases) {
    std::wstring wide = L"left over";
    ASSERT_TRUE(WideFromUtf8(c.utf8, &wide)) << c.utf8;
    EXPECT_EQ(c.utf16, wide) << c.utf8;
    EXPECT_EQ(c.utf8, Utf8FromWide(wide)) << c.utf8;
  }
  // A stray byte, an overlong form, a surrogate half, a character cut off,
  // a code point above U+10FFFF.
  for (const char* bad : {"a\x80", "\xc0\x80", "\xed\xa0\x80", "ab\xe2\x82", "\xf4\x90\x80\x80"}) {
    std::wstring wide = L"left over";
    EXPECT_FALSE(WideFromUtf8(bad, &wide)) << bad;
    EXPECT_EQ(L"", wide) << bad;
  }
}

TEST(Utf16Test, UnpairedSurrogateBecomesTheReplacementCharacter) {
  const std::string kReplacement = "\xef\xbf\xbd";
  EXPECT_EQ("a" + kReplacement + "b", Utf8FromWide(std::wstring{L'a', wchar_t{0xD83D}, L'b'}));
  EXPECT_EQ(kReplacement + "b", Utf8FromWide(std::wstring{wchar_t{0xDE00}, L'b'}));
  EXPECT_EQ("a" + kReplacement, Utf8FromWide(std::wstring{L'a', wchar_t{0xD83D}}));
}

TEST(Utf16Test, PairSplitBetweenPiecesIsJoined) {
  const std::string kSmiley = "\xf0\x9f\x98\x80";
  const std::string kReplacement = "\xef\xbf\xbd";
  const wchar_t kHigh = 0xD83D;
  const wchar_t kLow = 0xDE00;
  WidePieces pieces;
  EXPECT_EQ("a", pieces.Utf8(std::wstring{L'a', kHigh}));
  EXPECT_EQ(kSmiley + "b", pieces.Utf8(std::wstring{kLow, L'b'}));
  // A piece of nothing, and one that is only the first half, keep it.
  EXPECT_EQ("", pieces.Utf8(std::wstring{kHigh}));
  EXPECT_EQ("", pieces.Utf8(L""));
  EXPECT_EQ(kSmiley, pieces.Utf8(std::wstring{kLow}));
  // A half that no second half follows is told as Utf8FromWide tells it.
  EXPECT_EQ("", pieces.Utf8(std::wstring{kHigh}));
  EXPECT_EQ(kReplacement + "c", pieces.Utf8(L"c"));
  EXPECT_EQ(kReplacement, pieces.Utf8(std::wstring{kLow}));
}

}  // namespace
