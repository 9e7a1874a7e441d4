// Texts of the input files as the console shows them.
#include "text/console_text.h"

#include <algorithm>
#include <utility>

#include "platform/utf8.h"

namespace {

bool IsC0OrDelete(unsigned char byte) {
  return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7f;
}

// The length of the control character at the start of |bytes| (not empty),
// or 0 when it starts a character that is shown as it stands.
std::size_t ControlLength(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return IsC0OrDelete(lead) ? 1 : 0;
  if (lead <= 0x9f) return 1;  // a continuation byte with no lead before it
  // A C1 control: a well-formed two-byte character below U+00A0.
  const bool c1 =
      lead == 0xc2 && DecodeUtf8(bytes).accepted && static_cast<unsigned char>(bytes[1]) <= 0x9f;
  return c1 ? 2 : 0;
}

}  // namespace

bool ShowControlsAsText(std::string_view bytes, std::string* shown) {
  // Nearly every text is printable ASCII: one pass tells, one range test a
  // byte.
  const auto plain = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x20 && byte < 0x7f) || byte == '\t' || byte == '\n';
  };
  std::size_t at =
      static_cast<std::size_t>(std::find_if_not(bytes.begin(), bytes.end(), plain) - bytes.begin());
  bool found = false;
  std::string text;
  std::size_t copied = 0;  // bytes before |at| already in |text|, or to copy
  while (at < bytes.size()) {
    const std::string_view rest = bytes.substr(at);
    const std::size_t control = ControlLength(rest);
    if (control == 0) {
      at += DecodeUtf8(rest).length;
      continue;
    }
    if (!found) text.reserve(bytes.size());
    found = true;
    text.append(bytes.substr(copied, at - copied)).push_back('?');
    at += control;
    copied = at;
  }
  if (!found) return false;
  text.append(bytes.substr(copied));
  *shown = std::move(text);
  return true;
}

std::string ShownAsText(std::string_view bytes) {
  std::string shown;
  return ShowControlsAsText(bytes, &shown) ? shown : std::string(bytes);
}
