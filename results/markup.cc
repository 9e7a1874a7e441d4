// Texts and numbers as the markup of the result files hold them.
#include "results/markup.h"

#include <array>
#include <charconv>
#include <system_error>

#include "platform/utf8.h"
#include "text/number_format.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// What WriteXmlText does with the byte that starts a character, looked up
// in one table in place of a decoding and five comparisons a byte. The
// page's copies of the report files are plain ASCII nearly all through, and
// escaping them took a quarter of the instructions of the largest session
// with --svg --html --json: the table takes that session from 27.4 to 23.4
// million instructions, about 6 % of its wall time in paired runs
// (docs/performance.md).
enum XmlByte : unsigned char {
  kKeep,  // printable ASCII, tab, line feed, carriage return: as it is
  kAmp,   // kAmp to kApostrophe: written as kEntities[kind]
  kLess,
  kGreater,
  kQuote,
  kApostrophe,
  kReplace,  // another C0 control or DEL: U+FFFD
  kDecode,   // 0x80 and above: DecodeUtf8 reads the character
};

constexpr std::string_view kEntities[] = {"", "&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};

constexpr std::array<XmlByte, 256> kXmlBytes = [] {
  std::array<XmlByte, 256> table{};
  for (std::size_t c = 0; c < 0x20; ++c) table[c] = kReplace;
  table['\t'] = table['\n'] = table['\r'] = kKeep;
  table[0x7F] = kReplace;
  for (std::size_t c = 0x80; c < table.size(); ++c) table[c] = kDecode;
  table['&'] = kAmp;
  table['<'] = kLess;
  table['>'] = kGreater;
  table['"'] = kQuote;
  table['\''] = kApostrophe;
  return table;
}();

}  // namespace

void WriteXmlText(std::string_view text, TextSink& out) {
  // Bytes that stand as they are go out as one run, up to the next one that
  // is escaped or replaced.
  const char* run = text.data();
  const char* const end = run + text.size();
  for (const char* at = run; at != end;) {
    const XmlByte kind = kXmlBytes[static_cast<unsigned char>(*at)];
    if (kind == kKeep) {
      ++at;
      continue;
    }
    std::size_t length = 1;
    std::string_view with = kReplacement;  // one for each refused character
    if (kind == kDecode) {
      const Utf8Character character = DecodeUtf8({at, static_cast<std::size_t>(end - at)}, true);
      length = character.length;
      if (character.accepted) {
        at += length;
        continue;
      }
    } else if (kind != kReplace) {
      with = kEntities[kind];
    }
    out.Write({run, static_cast<std::size_t>(at - run)});
    out.Write(with);
    at += length;
    run = at;
  }
  out.Write({run, static_cast<std::size_t>(end - run)});
}

std::string XmlText(std::string_view text) {
  StringTextSink out;
  WriteXmlText(text, out);
  // A member of a local object is not moved implicitly on return, so without std::move the string
  // would be copied.
  return std::move(out.text);
}

std::string ShownNumber(float x, ShownForm form) {
  char cell[kPlainTextLongest + kValueCellRoom];
  char* end = form == ShownForm::kPlain     ? WritePlainText(x, cell)
              : form == ShownForm::kSixChar ? WriteSixCharValue(x, cell)
                                            : WriteEightCharValue(x, cell);
  const std::string_view text(cell, static_cast<std::size_t>(end - cell));
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string Trimmed(std::string_view text) { return std::string(TrimmedView(text)); }

std::string_view TrimmedView(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

namespace {

template <typename Real>
std::string Shortest(Real x) {
  char text[32];
  // The longest shortest form of a double takes 24 characters, such as -2.2250738585072014e-308,
  // so 32 hold either type. No terminating null is written, so end.ptr alone marks where the text
  // ends.
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, x);
  if (end.ec != std::errc()) return "0";
  return {text, end.ptr};
}

}  // namespace

std::string ShortestText(float x) { return Shortest(x); }

std::string ShortestText(double x) { return Shortest(x); }
