// The item syntax shared by the input files and the shown report files:
// an item ends at a comma or a line end (CR, LF or CR LF); the blanks
// before it are skipped; an item that starts with a quote runs to the
// closing quote or the line end.
#ifndef TEXT_ITEM_SCAN_H_
#define TEXT_ITEM_SCAN_H_

#include <cstddef>
#include <string_view>

/// A blank between items: a space or a tab.
inline bool IsItemBlank(char c) { return c == ' ' || c == '\t'; }

/// A line end: CR or LF.
inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

/// What ends an item.
enum class ItemEnding { kComma, kLineEnd, kText };

/// Whether an unquoted item keeps the blanks before its end: the input
/// files drop them, the shown report files keep a line's blanks as written.
enum class TrailingBlanks { kDrop, kKeep };

/// One item of a text, as ScanItem finds it.
struct ScannedItem {
  /// The item: a view into the text, without a quoted item's quotes.
  std::string_view text;
  /// The position just after the comma or line end that ends it (a CR LF
  /// counts as one), or the text's size.
  std::size_t next = 0;
  /// What ends it: a comma, a line end, or the end of the text.
  ItemEnding ending = ItemEnding::kText;
};

/// The item that starts at |p| of |text| (p <= text.size()). A quoted
/// item's text runs to the closing quote or the line end, and what follows
/// the closing quote up to the comma or line end is dropped. Each byte is
/// read once, so a line of many items is read once, not once an item.
///
/// Defined here, so that each caller has it inline with its own flag: one
/// copy out of line cost the largest session 0.18 million instructions
/// more (callgrind), 2 % of its own work.
inline ScannedItem ScanItem(std::string_view text, std::size_t p, TrailingBlanks blanks) {
  const auto item_end = [](char c) { return c == ',' || IsLineEnd(c); };
  ScannedItem item;
  while (p < text.size() && IsItemBlank(text[p])) ++p;
  if (p < text.size() && text[p] == '"') {
    const std::size_t start = ++p;
    while (p < text.size() && text[p] != '"' && !IsLineEnd(text[p])) ++p;
    item.text = text.substr(start, p - start);
    while (p < text.size() && !item_end(text[p])) ++p;
  } else {
    const std::size_t start = p;
    while (p < text.size() && !item_end(text[p])) ++p;
    std::size_t end = p;
    if (blanks == TrailingBlanks::kDrop) {
      while (end > start && IsItemBlank(text[end - 1])) --end;
    }
    item.text = text.substr(start, end - start);
  }
  if (p < text.size()) {
    const char ending = text[p++];
    item.ending = ending == ',' ? ItemEnding::kComma : ItemEnding::kLineEnd;
    if (ending == '\r' && p < text.size() && text[p] == '\n') ++p;
  }
  item.next = p;
  return item;
}

#endif  // TEXT_ITEM_SCAN_H_
