// Tests of the markup of the result files: each byte of a text as the
// picture file and the HTML report hold it.
#include "results/markup.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(MarkupTest, EveryAsciiByteIsKeptEscapedOrReplaced) {
  const char* const kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
  for (int c = 0; c < 0x80; ++c) {
    const std::string byte(1, static_cast<char>(c));
    const bool control = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
    const std::size_t entity = std::string_view("&<>\"'").find(byte);
    const std::string expected = control                            ? "\xEF\xBF\xBD"
                                 : entity != std::string_view::npos ? kEntities[entity]
                                                                    : byte;
    // Between plain bytes, which stay in the runs before and after it.
    EXPECT_EQ("ab" + expected + "cd", XmlText("ab" + byte + "cd")) << c;
    EXPECT_EQ(expected + expected, XmlText(byte + byte)) << c;
  }
}

TEST(MarkupTest, CharactersOfMoreThanOneByteAreKeptOrReplacedWhole) {
  struct Case {
    std::string_view text;
    std::string_view xml;
  };
  const Case kCases[] = {
      {"\xC3\xA9<\xE2\x82\xAC", "\xC3\xA9&lt;\xE2\x82\xAC"},  // after and before an entity
      {"x\xE2\x82", "x\xEF\xBF\xBD\xEF\xBF\xBD"},             // cut off by the end
      {"\xC2\x9F&", "\xEF\xBF\xBD&amp;"},                     // a C1 control, then an entity
      {"\xF0\x9F\x93\x88\x80", "\xF0\x9F\x93\x88\xEF\xBF\xBD"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.xml, XmlText(c.text)) << c.text;
}

}  // namespace
