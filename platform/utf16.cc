// UTF-8 to and from UTF-16.
#include "platform/utf16.h"

#include "platform/utf8.h"

namespace {

// Converts text both ways between UTF-8 and UTF-16. Ill-formed UTF-8 fails the whole conversion,
// while ill-formed UTF-16 still converts, with U+FFFD in place of each bad unit. Utf8FromWide
// keeps nothing between calls; WidePieces keeps one unit back so that a split pair reaches it
// whole.
constexpr char32_t kReplacement = 0xFFFD;

// Appends the code point |code| (up to U+10FFFF) to |text| in UTF-8.
void AppendUtf8(char32_t code, std::string* text) {
  const auto put = [text](char32_t byte) { text->push_back(static_cast<char>(byte)); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | (code >> 6));
    put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | (code >> 12));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | (code >> 18));
    put(0x80 | ((code >> 12) & 0x3F));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  }
}

}  // namespace

bool WideFromUtf8(std::string_view text, std::wstring* wide) {
  wide->clear();
  while (!text.empty()) {
    const Utf8Character character = DecodeUtf8(text);
    if (!character.accepted) {
      wide->clear();
      return false;
    }
    // The lead byte's bits of the code point, then six from each byte after it.
    constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // An accepted character has a length of 1 to 4, so the index is in range and the bytes read
    // below exist.
    char32_t code = static_cast<unsigned char>(text[0]) & kLeadBits[character.length];
    for (std::size_t k = 1; k < character.length; ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
    }
    if (code >= 0x10000) {
      // U+1F600 leaves 0xF600 here: its top ten bits, 0x3D, give 0xD83D and its low ten, 0x200,
      // give 0xDE00.
      code -= 0x10000;
      wide->push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
      wide->push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
    } else {
      wide->push_back(static_cast<wchar_t>(code));
    }
    text.remove_prefix(character.length);
  }
  return true;
}

std::string Utf8FromWide(std::wstring_view wide) {
  std::string text;
  // Where wchar_t is signed, a negative value becomes a large number here and is replaced as one
  // above 0xFFFF.
  const auto unit = [&wide](std::size_t i) { return static_cast<char32_t>(wide[i]); };
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t code = unit(i);
    const bool high = code >= 0xD800 && code <= 0xDBFF;
    if (high && i + 1 < wide.size() && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if ((code >= 0xD800 && code <= 0xDFFF) || code > 0xFFFF) {
      code = kReplacement;  // half a pair, or no UTF-16 code unit
    }
    AppendUtf8(code, &text);
  }
  return text;
}

std::string WidePieces::Utf8(std::wstring_view piece) {
  std::wstring text;
  if (held_ != 0) text.push_back(held_);
  text.append(piece);
  held_ = 0;
  // A first half followed by another first half is no pair: the earlier one becomes U+FFFD and the
  // last is held in turn.
  if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
    held_ = text.back();
    text.pop_back();
  }
  return Utf8FromWide(text);
}
