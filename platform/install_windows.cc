// Where the installed programs find what was installed with them.
#include <windows.h>

#include <string>

#include "platform/real_platform.h"
#include "platform/utf16.h"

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

std::string SamplesHelp(const std::string& name, const std::string& nominal,
                        const std::string& end) {
  // The Windows package holds the samples and the manuals in the programs'
  // own folder.
  return "The user's manual is " + name +
         "-manual.txt, and HOW-TO-RUN.txt takes you through a\n"
         "first session answer by answer. Both are in the folder of " +
         name + ".exe,\n" + InstalledSamplesFolder() +
         ",\n"
         "with the sample experiments. To run the program on them, open a console\n"
         "in that folder and type " +
         name +
         ". A session there with the answers in a file,\n"
         "one a line (graph on, both default files, the S/N ratio, the nominal\n"
         "settings, the end answer):\n"
         "  (echo 1& echo.& echo.& echo 3& echo " +
         nominal + "& echo " + end + ") >answers.txt\n" + "  " + name + " <answers.txt\n";
}
