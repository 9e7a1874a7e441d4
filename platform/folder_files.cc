// The rules by which a name on Windows leads out of the folder.
#include "platform/folder_files.h"

#include <array>
#include <string>
#include <string_view>

namespace {

// The ASCII letter |c| in upper case; any other byte as it is, so that no
// locale turns a byte of a UTF-8 name into a letter of a device name.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool IsWindowsDeviceName(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
  for (char& c : stem) c = AsciiUpper(c);
  constexpr std::array<std::string_view, 6> kNames = {"CON", "PRN",    "AUX",
                                                      "NUL", "CONIN$", "CONOUT$"};
  for (const std::string_view device : kNames) {
    if (stem == device) return true;
  }
  if (!stem.starts_with("COM") && !stem.starts_with("LPT")) return false;
  const std::string_view digit = std::string_view(stem).substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xc2\xb9" ||
         digit == "\xc2\xb2" || digit == "\xc2\xb3";
}

bool IsWindowsPlainName(std::string_view name) {
  return name.find_first_of("/\\:") == std::string_view::npos && !IsWindowsDeviceName(name);
}
