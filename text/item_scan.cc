// The scans of the item syntax: each reads a byte once, so a line of many
// items is read once, not once an item.
#include "text/item_scan.h"

std::size_t BlanksEnd(std::string_view text, std::size_t p) {
  while (p < text.size() && IsItemBlank(text[p])) ++p;
  return p;
}

std::size_t ItemEnd(std::string_view text, std::size_t p) {
  while (p < text.size() && text[p] != ',' && !IsLineEnd(text[p])) ++p;
  return p;
}

std::size_t QuoteEnd(std::string_view text, std::size_t p) {
  while (p < text.size() && text[p] != '"' && !IsLineEnd(text[p])) ++p;
  return p;
}
