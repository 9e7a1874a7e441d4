// The one rule for the UTF-8 characters of a text.
#include "platform/utf8.h"

Utf8Character DecodeUtf8(std::string_view text, bool strict) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {1, true, 0};
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate half
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k == text.size()) return {1, false, length};
    const unsigned char next = byte(k);
    if (k == 1 ? next < low || next > high : (next & 0xC0) != 0x80) return {};
  }
  if (strict) {
    const bool c1 = lead == 0xC2 && byte(1) <= 0x9F;
    const bool nonchar = lead == 0xEF && byte(1) == 0xBF && byte(2) >= 0xBE;
    if (c1 || nonchar) return {length, false, 0};
  }
  return {length, true, 0};
}
