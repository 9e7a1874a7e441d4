// Texts and numbers as the markup of the result files hold them.
#include "results/markup.h"

#include <charconv>
#include <system_error>

#include "platform/utf8.h"
#include "text/number_format.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

void WriteXmlText(std::string_view text, TextSink& out) {
  // Bytes that stand as they are go out as one run, up to the next one that
  // is escaped or replaced.
  std::size_t run = 0;
  const auto escape = [&](std::size_t at, std::size_t length, std::string_view with) {
    out.Write(text.substr(run, at - run));
    out.Write(with);
    run = at + length;
  };
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const Utf8Character character = DecodeUtf8(text.substr(at), true);
    const std::size_t length = character.length;
    if (!character.accepted || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
      escape(at, length, kReplacement);  // one for each refused character
      at = run;
      continue;
    }
    switch (c) {
      case '&':
        escape(at, 1, "&amp;");
        break;
      case '<':
        escape(at, 1, "&lt;");
        break;
      case '>':
        escape(at, 1, "&gt;");
        break;
      case '"':
        escape(at, 1, "&quot;");
        break;
      case '\'':
        escape(at, 1, "&apos;");
        break;
      default:
        break;
    }
    at += length;
  }
  out.Write(text.substr(run));
}

std::string XmlText(std::string_view text) {
  StringTextSink out;
  WriteXmlText(text, out);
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
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, x);
  if (end.ec != std::errc()) return "0";
  return {text, end.ptr};
}

}  // namespace

std::string ShortestText(float x) { return Shortest(x); }

std::string ShortestText(double x) { return Shortest(x); }
