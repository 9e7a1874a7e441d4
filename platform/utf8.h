// The one rule for the UTF-8 characters of a text, on the lowest floor so
// that the screen and the consoles measure characters as the line builder
// and the result files do.
#ifndef PLATFORM_UTF8_H_
#define PLATFORM_UTF8_H_

#include <cstddef>
#include <string_view>

/// The character at the start of a text, as DecodeUtf8 reads it.
struct Utf8Character {
  /// The bytes it takes: 1 to 4 for a well-formed character, 1 for a stray
  /// byte (one that starts no well-formed character, which counts as a
  /// character of its own).
  std::size_t length = 1;
  /// Whether it is a well-formed character (with |strict|: one that XML can
  /// hold as well); false for a stray byte.
  bool accepted = false;
  /// When the text ends inside a character whose bytes so far are well
  /// formed, the length that character will have; else 0. Such a start is a
  /// stray byte until the rest of it comes.
  std::size_t cut = 0;
};

/// Reads the UTF-8 character at the start of non-empty |text|. Well formed
/// means the shortest form of a code point up to U+10FFFF that is not a
/// surrogate half. With |strict|, a well-formed C1 control (U+0080 to
/// U+009F) or U+FFFE, U+FFFF, which XML cannot hold, keeps its length but is
/// not accepted, so that it is replaced as one character.
Utf8Character DecodeUtf8(std::string_view text, bool strict = false);

#endif  // PLATFORM_UTF8_H_
