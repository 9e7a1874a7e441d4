// Texts and numbers as the markup of the result files hold them.
#include "results/markup.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "text/number_format.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

std::size_t ValidSequence(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  const bool allowed = code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) &&
                       code != 0xFFFE && code != 0xFFFF && (code < 0x80 || code > 0x9F);
  return allowed ? length : 0;
}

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
    const std::size_t length = ValidSequence(text.substr(at));
    if (length == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
      escape(at, std::max<std::size_t>(length, 1), kReplacement);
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

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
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
