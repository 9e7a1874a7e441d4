// The scans of the item syntax.
#include "text/item_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// The high bit of every byte of |word| that is not zero, exactly (no
// borrow runs from one byte into the next).
constexpr std::uint64_t NonZeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Fu;
  return (((word & kLow) + kLow) | word) & ~kLow;
}

}  // namespace

// The table lines of the shown files start with runs of blanks: they are
// searched eight bytes at a time.
std::size_t BlanksEnd(std::string_view text, std::size_t p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  for (; p + 8 <= text.size(); p += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + p, sizeof word);
    const std::uint64_t other =
        NonZeroBytes(word ^ (kOnes * ' ')) & NonZeroBytes(word ^ (kOnes * '\t'));
    if (other != 0) return p + static_cast<std::size_t>(std::countr_zero(other) / 8);
  }
  while (p < text.size() && IsItemBlank(text[p])) ++p;
  return p;
}

// By the C library's search, which reads many bytes at a time, in windows
// of 256 bytes: a long line of few items is read quickly, and a line of
// many items is still read once, not once an item.
std::size_t ItemEnd(std::string_view text, std::size_t p) {
  constexpr std::size_t kWindow = 256;
  while (p < text.size()) {
    const char* const window = text.data() + p;
    const std::size_t size = std::min(kWindow, text.size() - p);
    const char* end = window + size;
    for (const char stop : {',', '\r', '\n'}) {
      if (const void* found = std::memchr(window, stop, static_cast<std::size_t>(end - window))) {
        end = static_cast<const char*>(found);
      }
    }
    if (end != window + size) return p + static_cast<std::size_t>(end - window);
    p += size;
  }
  return text.size();
}

std::size_t QuoteEnd(std::string_view text, std::size_t p) {
  while (p < text.size() && text[p] != '"' && !IsLineEnd(text[p])) ++p;
  return p;
}
