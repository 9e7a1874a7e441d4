// Tests of the one UTF-8 character rule, and that every writer that
// measures or replaces characters agrees with it: the line builder's count,
// the screen's cells, the console's shown text, the XML and JSON texts.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/screen.h"
#include "results/json_results.h"
#include "results/markup.h"
#include "text/console_text.h"
#include "text/line.h"

namespace {

// The number of U+FFFD in |text|.
int Replacements(std::string_view text) {
  int count = 0;
  for (std::size_t at = text.find("\xEF\xBF\xBD"); at != std::string_view::npos;
       at = text.find("\xEF\xBF\xBD", at + 1)) {
    ++count;
  }
  return count;
}

struct Case {
  const char* bytes;
  int characters;  // as every writer counts them
  int xml;         // U+FFFD in the XML text
  int json;        // U+FFFD in the JSON string
};

const Case kCases[] = {
    {"\xE2\x82\xAC", 1, 0, 0},              // the euro sign
    {"\xF0\x9F\x93\x88", 1, 0, 0},          // beyond the BMP
    {"\xF4\x8F\xBF\xBF", 1, 0, 0},          // U+10FFFF, the last code point
    {"\xED\xA0\x80", 3, 3, 3},              // a surrogate half
    {"\xE0\x80\x80", 3, 3, 3},              // an overlong form
    {"\xC0\xAF", 2, 2, 2},                  // an overlong "/"
    {"\xF4\x90\x80\x80", 4, 4, 4},          // above U+10FFFF
    {"\xF5\x80\x80\x80", 4, 4, 4},          // no lead byte at all
    {"\xFF", 1, 1, 1},                      // never in UTF-8
    {"\x80", 1, 1, 1},                      // a continuation byte alone
    {"\xE2\x82", 2, 2, 2},                  // cut off by the end
    {"\xE2\x82x", 3, 2, 2},                 // cut off by another character
    {"\xC2\x85", 1, 1, 0},                  // a C1 control: one character
    {"\xEF\xBF\xBE", 1, 1, 0},              // U+FFFE, no XML character
    {"\xEF\xBF\xBF\xEF\xBF\xBD", 2, 1, 0},  // U+FFFF, then U+FFFD itself
};

TEST(Utf8Test, EveryWriterCountsAndReplacesTheSameCharacters) {
  for (const Case& c : kCases) {
    const std::string bytes = c.bytes;
    EXPECT_EQ(c.characters, CharacterCount(bytes)) << "count " << bytes;
    // The console shows controls as "?", one for each character.
    EXPECT_EQ(c.characters, CharacterCount(ShownAsText(bytes))) << "shown " << bytes;
    // On the screen a mark written at column 10 stands after the text's
    // cells and the blanks up to it.
    Screen screen;
    screen.Text(bytes).Column(10).Text("|");
    const std::string blanks(static_cast<std::size_t>(9 - c.characters), ' ');
    EXPECT_EQ(bytes + blanks + "|", screen.Render()[0]) << "screen " << bytes;
    EXPECT_EQ(c.xml, Replacements(XmlText(bytes)) - Replacements(bytes)) << "xml " << bytes;
    EXPECT_EQ(c.json, Replacements(JsonString(bytes)) - Replacements(bytes)) << "json " << bytes;
  }
}

TEST(Utf8Test, StartOfACharacterCutOffByTheEndTellsItsLength) {
  struct Cut {
    std::string_view bytes;
    std::size_t cut;
  };
  const Cut kCuts[] = {
      {"\xC3", 2},     {"\xE2\x82", 3}, {"\xF0\x9F\x93", 4},
      {"\xF0", 4},     {"\xE0\x80", 0},  // overlong already: never a character
      {"\xED\xA0", 0},                   // a surrogate already
      {"\xC3\xA9", 0},                   // whole
      {"x", 0},
  };
  for (const Cut& c : kCuts) {
    const Utf8Character character = DecodeUtf8(c.bytes);
    EXPECT_EQ(c.cut, character.cut) << c.bytes;
    if (c.cut != 0) {
      EXPECT_FALSE(character.accepted) << c.bytes;
    }
  }
}

}  // namespace
