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

// Empty text counts as blank too, so ReadNumberItem can read both an empty item and quoted blanks
// as 0.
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
    // The unsigned value keeps bytes from 0x80 up out of the control range and the shifted index
    // within the table: 0x1B is written as \x1B.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      constexpr char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    } else {
      shown += c;
    }
  }
  // The cut is judged on head, not on shown, because escapes make shown longer than the text it
  // came from.
  if (head.size() < text.size()) shown += "...";
  return shown;
}

std::string ShownWhole(float whole) { return PlainText(whole).substr(whole < 0 ? 0 : 1); }

ItemReader::ItemReader(std::string file_name, std::string content)
    : file_name_(std::move(file_name)), content_(std::move(content)) {}

// Every reading position and counter goes back to its initial value, the mark included. The
// content is untouched, so the text of items handed out earlier stays valid.
void ItemReader::Rewind() {
  pos_ = 0;
  line_ = 1;
  after_comma_ = false;
  last_line_ = 0;
  items_read_ = 0;
  mark_ = 0;
}

bool ItemReader::Next(Item* item) {
  // The pending comma matters here: "3," gives 3 and then an empty item although no bytes are
  // left, while "3" followed by a line end gives one item.
  if (AtEnd()) return false;
  item->line = line_;
  const ScannedItem scanned = ScanItem(content_, pos_, TrailingBlanks::kDrop);
  item->text = scanned.text;
  after_comma_ = scanned.ending == ItemEnding::kComma;
  // Counted only after item->line was set, since the line end belongs to the line of the item it
  // closes.
  if (scanned.ending == ItemEnding::kLineEnd) ++line_;
  pos_ = scanned.next;
  last_line_ = item->line;
  ++items_read_;
  return true;
}

std::string ItemReader::Where() const {
  return file_name_ + ":" + std::to_string(last_line_ == 0 ? 1 : last_line_) + ": ";
}

void ItemReader::EndOfFile(std::string_view expected, std::string* err) const {
  // Lines count from 1, so 0 means that no item has been read since the start or the last Rewind.
  if (last_line_ == 0) {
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
  text->assign(item.text);
  return true;
}

bool ItemReader::ReadNumberItem(Item* item, float* value, std::string_view expected,
                                std::string* err) {
  if (!Next(item)) {
    EndOfFile(expected, err);
    return false;
  }
  // Parsing comes first; the blank test only decides what becomes of text that did not parse.
  if (ParseNumber(item->text, value)) return true;
  // An empty item, quoted blanks included, reads 0.
  if (IsBlankOnly(item->text)) {
    *value = 0;
    return true;
  }
  // The item is already consumed at this point, so a further read would go on with the one after
  // it.
  Refuse(*item, "a number", expected, err);
  return false;
}

bool ItemReader::ReadNumber(float* value, std::string_view expected, std::string* err) {
  Item item;
  return ReadNumberItem(&item, value, expected, err);
}

// Ties go to the even neighbour: 2.5 reads as 2 and 3.5 as 4. ReadExactWhole refuses both.
bool ItemReader::ReadWhole(float* value, std::string_view expected, std::string* err) {
  Item item;
  if (!ReadNumberItem(&item, value, expected, err)) return false;
  *value = static_cast<float>(NearestWhole(static_cast<double>(*value)));
  return true;
}

bool ItemReader::ReadExactWhole(float* value, std::string_view expected, std::string* err) {
  Item item;
  if (!ReadNumberItem(&item, value, expected, err)) return false;
  // 6.5 truncates to 6 and is refused, while 6.0 equals its truncation and passes. The refused
  // number stays in |*value|.
  if (std::trunc(*value) != *value) {
    Refuse(item, "a whole number", expected, err);
    return false;
  }
  return true;
}
