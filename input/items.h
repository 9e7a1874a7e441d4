// The item reader shared by the parameter file and the measured-data file:
// items are split at commas and line ends, may be quoted, and every item
// knows its line so that an error names the file, the line and the item.
#ifndef INPUT_ITEMS_H_
#define INPUT_ITEMS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/number_syntax.h"

/// One item of an input file: a view into the reader's content, valid as
/// long as the reader.
struct Item {
  std::string_view text;  ///< the item, without quotes or surrounding blanks
  int line = 0;           ///< line number, from 1
};

/// Reads the items of one file's content, front to back. Every line (ended
/// by LF, CR LF or a lone CR) is split at the commas outside double quotes:
/// a line with c such commas gives c + 1 items, so an empty line is one
/// empty item. Blanks (spaces, tabs) around an unquoted item are dropped. A
/// double quote that is the first character after the leading blanks starts
/// a quoted item: its text runs to the next double quote (or, unmatched, to
/// the end of the line), and what follows the closing quote up to the next
/// comma or line end is dropped. Elsewhere a double quote is an ordinary
/// character.
class ItemReader {
 public:
  ItemReader(std::string file_name, std::string content);

  const std::string& file_name() const { return file_name_; }

  /// Reads the next item into |*item|. Returns false at the end of the file.
  bool Next(Item* item);

  /// Reads the next item as a text. At the end of the file returns false
  /// and fills |*err| with "FILE:LINE: the file ends; expected |expected|",
  /// LINE being the last line of the file.
  bool ReadText(std::string* text, std::string_view expected, std::string* err);

  /// Reads the next item as a number (an empty item reads 0). Returns false
  /// and fills |*err| when the file ends or the item is not a number
  /// ("FILE:LINE: 'ITEM' is not a number; expected |expected|"). Every
  /// report ends with |expected|, so a caller may pass it empty and append
  /// it to the report when the read fails.
  bool ReadNumber(float* value, std::string_view expected, std::string* err);

  /// Reads the next item as a number when it is a plain decimal standing
  /// alone: an optional sign, then digits with an optional point, then at
  /// once a comma, a line end or the end of the file; its digits, at most
  /// 19, making a whole number below 2^24 with at most 10 of them after the
  /// point. Such an item reads as ReadNumber would read it. For every other
  /// item, and at the end of the file, returns false having read nothing,
  /// so that the caller may go on with ReadNumber.
  bool ReadPlainNumber(float* value) {
    Item item;
    return ReadPlainNumberItem(&item, value);
  }

  /// Reads the next item as a whole number: a number rounded half to even.
  /// There is no range limit beyond that of a number: the checks of each
  /// item decide what is too large.
  bool ReadWhole(float* value, std::string_view expected, std::string* err);

  /// Reads the next item as a whole number without rounding: a number with
  /// a fractional part is refused ("... is not a whole number; ...").
  bool ReadExactWhole(float* value, std::string_view expected, std::string* err);

  /// Number of items read so far.
  int items_read() const { return items_read_; }

  /// Marks the current place; ItemsSinceMark counts the items read after it.
  void SetMark() { mark_ = items_read_; }
  int ItemsSinceMark() const { return items_read_ - mark_; }

  /// The "FILE:LINE: " head of an error about the item read last.
  std::string Where() const;

 private:
  // ReadPlainNumber, with the item read.
  bool ReadPlainNumberItem(Item* item, float* value);
  // Reads the next item into |*item| and its number into |*value|.
  bool ReadNumberItem(Item* item, float* value, std::string_view expected, std::string* err);
  // Fills |*err| for the end of the file.
  void EndOfFile(std::string_view expected, std::string* err) const;
  // Fills |*err| for |item|, which is not |what|.
  void Refuse(const Item& item, std::string_view what, std::string_view expected,
              std::string* err) const;

  std::string file_name_;
  std::string content_;
  std::size_t pos_ = 0;       // next byte to read
  int line_ = 1;              // line of the byte at pos_
  bool after_comma_ = false;  // a comma was read: one more item on this line
  int last_line_ = 0;         // line of the last item read (for errors at the end)
  int items_read_ = 0;
  int mark_ = 0;
};

/// |text| as an error report shows an item: its first 40 characters, then
/// "..." when it is longer, with each control character (a byte below 0x20,
/// or 0x7F) written as \xNN, so that the report stays one readable line and
/// nothing from a binary file reaches the terminal as a control.
std::string ShownItem(std::string_view text);

// Defined in the header so that the loop over the readings inlines it: the
// call and the registers it saves would cost a fifth of a reading.
inline bool ItemReader::ReadPlainNumberItem(Item* item, float* value) {
  // One pass over the item and what ends it. The content is a std::string,
  // so the byte at its end is a NUL, which is no sign, digit, point or
  // comma: the scan needs no bound of its own, and at the end of the file
  // it finds no digits.
  const char* const end = content_.data() + content_.size();
  const char* c = content_.data() + pos_;
  const char* const start = c;
  const bool negative = *c == '-';
  if (negative || *c == '+') ++c;
  // The digits as one whole number; past 19 digits it may wrap, and the
  // item is left to the general path.
  const auto digit = [](char d) { return static_cast<unsigned char>(d) - unsigned{'0'}; };
  std::uint64_t whole = 0;
  const char* const first_digit = c;
  for (unsigned d; (d = digit(*c)) < 10; ++c) whole = whole * 10 + d;
  std::size_t digits = static_cast<std::size_t>(c - first_digit);
  std::size_t fraction_digits = 0;
  if (*c == '.') {
    const char* const point = c++;
    for (unsigned d; (d = digit(*c)) < 10; ++c) whole = whole * 10 + d;
    fraction_digits = static_cast<std::size_t>(c - point - 1);
    digits += fraction_digits;
  }
  float number = 0;
  if (digits == 0 || digits > 19 || !ExactDecimal(whole, fraction_digits, negative, &number)) {
    return false;
  }
  // What ends the item must follow its last digit or point at once: blanks,
  // an exponent, quotes or any other byte leave it to the general path.
  const char* next = c + 1;
  int next_line = line_;
  const char delimiter = *c;
  if (delimiter == '\n' || delimiter == '\r') {
    if (delimiter == '\r' && *next == '\n') ++next;
    ++next_line;
  } else if (delimiter != ',') {
    if (c != end) return false;
    next = c;
  }
  *value = number;
  item->text = std::string_view(start, static_cast<std::size_t>(c - start));
  item->line = line_;
  last_line_ = line_;
  ++items_read_;
  after_comma_ = delimiter == ',';
  line_ = next_line;
  pos_ = static_cast<std::size_t>(next - content_.data());
  return true;
}

#endif  // INPUT_ITEMS_H_
