// The item reader shared by the parameter file and the measured-data file:
// items are split at commas and line ends, may be quoted, and every item
// knows its line so that an error names the file, the line and the item.
#ifndef INPUT_ITEMS_H_
#define INPUT_ITEMS_H_

#include <string>
#include <string_view>

/// One item of an input file.
struct Item {
  std::string text;  ///< the item, without quotes or surrounding blanks
  int line = 0;      ///< line number, from 1
};

class ItemReader {
 public:
  ItemReader(std::string file_name, std::string content);

  const std::string& file_name() const { return file_name_; }

  /// Reads the next item into |*item|. Returns false at the end of the file.
  bool Next(Item* item);

  /// Reads the next item as a text. At the end of the file returns false
  /// and fills |*err| with "FILE:LINE: the file ends; expected |expected|".
  bool ReadText(std::string* text, std::string_view expected, std::string* err);

  /// Reads the next item as a number (an empty item reads 0). Returns false
  /// and fills |*err| when the file ends or the item is not a number.
  bool ReadNumber(float* value, std::string_view expected, std::string* err);

  /// Reads the next item as a whole number: a number rounded half to even,
  /// refused outside -32768..32767.
  bool ReadWhole(int* value, std::string_view expected, std::string* err);

 private:
  std::string file_name_;
  std::string content_;
  std::size_t pos_ = 0;   // next byte to read
  int line_ = 1;          // line of the byte at pos_
  int last_line_ = 1;     // line of the last item read (for errors at the end)
};

#endif  // INPUT_ITEMS_H_
