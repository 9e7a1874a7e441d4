// The item reader shared by the parameter file, the measured-data file and
// the confirmation file: items are split at commas and line ends, may be
// quoted, and every item knows its line so that an error names the file,
// the line and the item.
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
  int place = 0;          ///< the item's place on its line, from 1
};

/// What an empty item (nothing, or blanks only, quoted or not) is where a
/// number is read: 0 in the parameter and data files; in a file of the
/// program's own format, which has no empty items, a fault.
enum class EmptyItems { kReadZero, kRefused };

/// Where a reader stands, to come back to after reading ahead.
struct ItemPlace {
  std::size_t pos = 0;       // next byte to read
  int line = 1;              // line of the byte at pos
  int place = 1;             // place on its line of the item at pos
  bool after_comma = false;  // a comma was read: one more item on this line
  int last_line = 0;         // line of the last item read (for errors at the end)
  int items_read = 0;
};

/// Reads the items of one file's content, front to back. Every line (ended
/// by LF, CR LF or a lone CR) is split at the commas outside double quotes:
/// a line with c such commas gives c + 1 items, so an empty line is one
/// empty item. Blanks (spaces, tabs) around an unquoted item are dropped. A
/// double quote that is the first character after the leading blanks starts
/// a quoted item: its text runs to the next double quote (or, unmatched, to
/// the end of the line), and what follows the closing quote up to the next
/// comma or line end is dropped. Elsewhere a double quote is an ordinary
/// character. A UTF-8 byte-order mark (EF BB BF) at the very start of the
/// content, which spreadsheets write when they save CSV as UTF-8, is not
/// part of the first item; anywhere else it is ordinary text.
class ItemReader {
 public:
  ItemReader(std::string file_name, std::string content,
             EmptyItems empty_items = EmptyItems::kReadZero);

  const std::string& file_name() const { return file_name_; }

  /// Reads the next item into |*item|. Returns false at the end of the file.
  bool Next(Item* item);

  /// True when every item has been read.
  bool AtEnd() const { return here_.pos >= content_.size() && !here_.after_comma; }

  /// Goes back to the first item, as the reader stood when made: a file
  /// checked whole first is then read item by item for what it holds.
  void Rewind() {
    ReturnTo(start_);
    mark_ = 0;
  }

  /// Where the reader stands now, and back there: what is read in between
  /// counts as not read, the mark's count included.
  ItemPlace Here() const { return here_; }
  void ReturnTo(const ItemPlace& place) { here_ = place; }

  /// Reads the next item as a text. At the end of the file returns false
  /// and fills |*err| with "FILE:LINE: the file ends; expected |expected|",
  /// LINE being the last line of the file.
  bool ReadText(std::string* text, std::string_view expected, std::string* err);

  /// Reads the next item as a number (an empty item reads 0, or with
  /// EmptyItems::kRefused is refused: "FILE:LINE: item N is empty; ..." or,
  /// alone on its line, "FILE:LINE: the line is empty; ..."). Returns false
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
  int items_read() const { return here_.items_read; }

  /// Marks the current place; ItemsSinceMark counts the items read after it.
  void SetMark() { mark_ = here_.items_read; }
  int ItemsSinceMark() const { return here_.items_read - mark_; }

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
  EmptyItems empty_items_;
  ItemPlace start_;  // the first item's place, after a byte-order mark
  ItemPlace here_;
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
