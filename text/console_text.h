// Texts of the input files as the console shows them: as characters, never
// as commands to the terminal.
#ifndef TEXT_CONSOLE_TEXT_H_
#define TEXT_CONSOLE_TEXT_H_

#include <string>
#include <string_view>

/// Whether |bytes| hold a character that the console shows as '?': a C0
/// control other than tab and line feed (the console's line end, which no
/// file text holds), DEL, a C1 control U+0080..U+009F (the UTF-8 sequences
/// C2 80..C2 9F), or a byte 0x80..0x9F that starts no well-formed UTF-8
/// character (a terminal that does not take UTF-8 reads it as a C1
/// control). When they do, |*shown| receives |bytes| with each such
/// character replaced by one '?', and every other byte as it stands, so
/// that each character still takes one column; otherwise |*shown| is left
/// alone.
bool ShowControlsAsText(std::string_view bytes, std::string* shown);

/// |bytes| as ShowControlsAsText shows them.
std::string ShownAsText(std::string_view bytes);

#endif  // TEXT_CONSOLE_TEXT_H_
