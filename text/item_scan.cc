// The one item splitter of the input files and the shown report files.
#include "text/item_scan.h"

namespace {

// The position of the first byte at or after |p| in |text| for which
// |stop| holds, or its size.
template <typename Stop>
std::size_t ScanTo(std::string_view text, std::size_t p, Stop stop) {
  while (p < text.size() && !stop(text[p])) ++p;
  return p;
}

}  // namespace

ScannedItem ScanItem(std::string_view text, std::size_t p, TrailingBlanks blanks) {
  const auto item_end = [](char c) { return c == ',' || IsLineEnd(c); };
  ScannedItem item;
  p = ScanTo(text, p, [](char c) { return !IsItemBlank(c); });
  if (p < text.size() && text[p] == '"') {
    const std::size_t start = ++p;
    p = ScanTo(text, p, [](char c) { return c == '"' || IsLineEnd(c); });
    item.text = text.substr(start, p - start);
    p = ScanTo(text, p, item_end);
  } else {
    const std::size_t start = p;
    p = ScanTo(text, p, item_end);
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
