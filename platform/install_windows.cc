// Where the installed programs find what was installed with them.
#include <windows.h>

#include <string>

#include "platform/real_platform.h"
#include "platform/utf16_windows.h"

std::string InstalledSamplesFolder() {
  // The ZIP holds the samples beside the programs.
  wchar_t program[MAX_PATH * 4];
  const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
  if (length == 0 || length >= MAX_PATH * 4) return KH_SAMPLES_DIR;
  std::wstring_view path(program, length);
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring_view::npos) return KH_SAMPLES_DIR;
  return Utf8FromWide(path.substr(0, slash));
}
