// The scans of the item syntax.
#include "text/item_scan.h"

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

// The high bit of the lowest zero byte of |word|, and perhaps of bytes above
// it.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
  return (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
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

// Eight bytes at a time; the lowest byte ZeroBytes marks is the first match
// (a borrow only runs upward, past a true zero byte). The search stops at
// the item's own end, so a line of many items is read once, not once an
// item.
std::size_t ItemEnd(std::string_view text, std::size_t p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  for (; p + 8 <= text.size(); p += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + p, sizeof word);
    const std::uint64_t ends = ZeroBytes(word ^ (kOnes * ',')) | ZeroBytes(word ^ (kOnes * '\r')) |
                               ZeroBytes(word ^ (kOnes * '\n'));
    if (ends != 0) return p + static_cast<std::size_t>(std::countr_zero(ends) / 8);
  }
  while (p < text.size() && text[p] != ',' && !IsLineEnd(text[p])) ++p;
  return p;
}

std::size_t QuoteEnd(std::string_view text, std::size_t p) {
  while (p < text.size() && text[p] != '"' && !IsLineEnd(text[p])) ++p;
  return p;
}
