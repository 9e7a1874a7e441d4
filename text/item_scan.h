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

/// The position of the first byte at or after |p| in |text| that is not a
/// blank, or its size.
std::size_t BlanksEnd(std::string_view text, std::size_t p);

/// The position of the first comma or line end at or after |p| in |text|,
/// or its size: the end of an unquoted item, and of what follows a quoted
/// item's closing quote.
std::size_t ItemEnd(std::string_view text, std::size_t p);

/// The position of the first quote or line end at or after |p| in |text|,
/// or its size: the end of a quoted item's text.
std::size_t QuoteEnd(std::string_view text, std::size_t p);

#endif  // TEXT_ITEM_SCAN_H_
