// The item reader shared by the parameter file and the measured-data file:
// items are split at commas and line ends, may be quoted, and every item
// knows its line so that an error names the file, the line and the item.
#ifndef INPUT_ITEMS_H_
#define INPUT_ITEMS_H_

#include <cstddef>
#include <string>
#include <string_view>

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

  /// True when every item has been read.
  bool AtEnd() const { return pos_ >= content_.size() && !after_comma_; }

  /// Goes back to the first item, as the reader stood when made: a file
  /// checked whole first is then read item by item for what it holds.
  void Rewind();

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

/// A whole number |whole| as an error report shows the item it was read
/// from: its plain text without the sign position ("3", "-1").
std::string ShownWhole(float whole);

#endif  // INPUT_ITEMS_H_
