// The item reader shared by both input files.
#include "input/items.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "text/item_scan.h"
#include "text/line.h"
#include "text/number_format.h"
#include "text/number_syntax.h"

namespace {

// An empty text passes too, as the loop finds nothing to object to, so ReadNumberItem treats
// nothing between two commas like quoted blanks.
bool IsBlankOnly(std::string_view text) {
  for (char c : text) {
    if (!IsItemBlank(c)) return false;
  }
  return true;
}

}  // namespace

std::string ShownItem(std::string_view text) {
  // Only the characters shown are looked at: a 100 MB item costs no more
  // than a short one.
  constexpr int kShownCharacters = 40;
  const std::string head = FirstCharacters(text, kShownCharacters);
  std::string shown;
  for (const char c : head) {
    // Where char is signed, a byte from 0x80 up would be negative and pass the test below 0x20; as
    // unsigned, the bytes of UTF-8 letters are shown unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      constexpr char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      // High half first, then low half: byte 0x1B is written as \x1B.
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    } else {
      shown += c;
    }
  }
  // Compared before escaping, since the escapes make the shown text longer than its source.
  if (head.size() < text.size()) shown += "...";
  return shown;
}

std::string ShownWhole(float whole) { return PlainText(whole).substr(whole < 0 ? 0 : 1); }

ItemReader::ItemReader(std::string file_name, std::string content, EmptyItems empty_items)
    : file_name_(std::move(file_name)), content_(std::move(content)), empty_items_(empty_items) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // The skip goes into start_, not only here_, so that Rewind also lands after the mark.
  if (content_.starts_with(kByteOrderMark)) start_.pos = kByteOrderMark.size();
  here_ = start_;
}

bool ItemReader::Next(Item* item) {
  // After a trailing comma AtEnd is still false: content "1," gives "1" and then an empty item,
  // scanned at the very end of the content.
  if (AtEnd()) return false;
  item->line = here_.line;
  item->place = here_.place;
  const ScannedItem scanned = ScanItem(content_, here_.pos, TrailingBlanks::kDrop);
  item->text = scanned.text;
  here_.after_comma = scanned.ending == ItemEnding::kComma;
  ++here_.place;
  // The item took its line and place above, so moving on here affects only the item that follows.
  if (scanned.ending == ItemEnding::kLineEnd) {
    ++here_.line;
    here_.place = 1;
  }
  here_.pos = scanned.next;
  // Taken from the item, because here_.line may already be one further; Where then names the line
  // of the item just read.
  here_.last_line = item->line;
  ++here_.items_read;
  return true;
}

std::string ItemReader::Where() const {
  return file_name_ + ":" + std::to_string(here_.last_line == 0 ? 1 : here_.last_line) + ": ";
}

void ItemReader::EndOfFile(std::string_view expected, std::string* err) const {
  if (here_.last_line == 0) {
    *err = file_name_ + ": the file is empty; expected " + std::string(expected);
  } else {
    *err = Where() + "the file ends; expected " + std::string(expected);
  }
}

void ItemReader::Refuse(const Item& item, std::string_view what, std::string_view expected,
                        std::string* err) const {
  *err = file_name_ + ":" + std::to_string(item.line) + ": '" + ShownItem(item.text) + "' is not " +
         std::string(what) + "; expected " + std::string(expected);
}

bool ItemReader::ReadText(std::string* text, std::string_view expected, std::string* err) {
  Item item;
  if (!Next(&item)) {
    EndOfFile(expected, err);
    return false;
  }
  // Copied, as the item is only a view into content_.
  text->assign(item.text);
  return true;
}

bool ItemReader::ReadNumberItem(Item* item, float* value, std::string_view expected,
                                std::string* err) {
  if (!Next(item)) {
    EndOfFile(expected, err);
    return false;
  }
  if (ParseNumber(item->text, value)) return true;
  // An empty item, quoted blanks included, reads 0 where the file's format
  // allows it.
  if (IsBlankOnly(item->text)) {
    // For the refusal below, after_comma still describes this item, set by the Next call above: in
    // ",5" the first item has place 1 but ended at a comma, so it is reported as item 1, not as an
    // empty line.
    if (empty_items_ == EmptyItems::kReadZero) {
      *value = 0;
      return true;
    }
    // Alone on its line, the empty item is the line.
    const bool whole_line = item->place == 1 && !here_.after_comma;
    *err = file_name_ + ":" + std::to_string(item->line) + ": " +
           (whole_line ? std::string("the line is empty")
                       : "item " + std::to_string(item->place) + " is empty") +
           "; expected " + std::string(expected);
    return false;
  }
  Refuse(*item, "a number", expected, err);
  return false;
}

bool ItemReader::ReadNumber(float* value, std::string_view expected, std::string* err) {
  Item item;
  return ReadNumberItem(&item, value, expected, err);
}

bool ItemReader::ReadWhole(float* value, std::string_view expected, std::string* err) {
  Item item;
  // Rounding comes after the read succeeds: 2.5 becomes 2 and 3.5 becomes 4.
  if (!ReadNumberItem(&item, value, expected, err)) return false;
  *value = static_cast<float>(NearestWhole(static_cast<double>(*value)));
  return true;
}

bool ItemReader::ReadExactWhole(float* value, std::string_view expected, std::string* err) {
  Item item;
  if (!ReadNumberItem(&item, value, expected, err)) return false;
  // 2.5 truncates to 2 and is refused, while -3 equals its truncation and passes. On refusal
  // |*value| already holds the fractional number.
  if (std::trunc(*value) != *value) {
    Refuse(item, "a whole number", expected, err);
    return false;
  }
  return true;
}
