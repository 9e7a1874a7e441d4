// The JSON results' strings and numbers.
#include "results/json_values.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/utf8.h"
#include "text/number_format.h"

namespace {

// A short array of |values| on one line, each in |form|.
template <typename T, typename Form>
std::string Inline(std::span<const T> values, Form form) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ", ";
    out += form(values[i]);
  }
  out += "]";
  return out;
}

}  // namespace

void WriteJsonString(std::string_view text, TextSink& out) {
  out.Write("\"");
  std::size_t run = 0;  // the start of the bytes that go out as they are
  const auto escape = [&](std::size_t at, std::size_t length, std::string_view with) {
    out.Write(text.substr(run, at - run));
    out.Write(with);
    run = at + length;
  };
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    // C1 controls, U+FFFE and U+FFFF are valid in JSON: only XML refuses them.
    const Utf8Character character = DecodeUtf8(text.substr(at));
    const std::size_t length = character.length;
    if (!character.accepted) {
      escape(at, 1, "\xEF\xBF\xBD");
    } else if (c == '"' || c == '\\') {
      const char escaped[2] = {'\\', static_cast<char>(c)};
      escape(at, 1, std::string_view(escaped, 2));
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      escape(at, 1, escaped);
    }
    at += length;
  }
  out.Write(text.substr(run));
  out.Write("\"");
}

std::string JsonString(std::string_view text) {
  StringTextSink out;
  WriteJsonString(text, out);
  return std::move(out.text);
}

std::string JsonNumber(float x) { return std::isfinite(x) ? ShortestText(x) : "null"; }

std::string JsonNumber(double x) { return std::isfinite(x) ? ShortestText(x) : "null"; }

std::string JsonNumbers(std::span<const float> values) {
  return Inline(values, [](float x) { return JsonNumber(x); });
}

std::string JsonNumbers(std::span<const double> values) {
  return Inline(values, [](double x) { return JsonNumber(x); });
}

std::string JsonIntegers(std::span<const int> values) {
  return Inline(values, [](int n) { return std::to_string(n); });
}
