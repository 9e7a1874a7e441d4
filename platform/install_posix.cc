// Where the installed programs find what was installed with them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/real_platform.h"

namespace {

bool IsFolder(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The program's own file, its links followed (/usr/bin/kestrel), or ""
// when the system does not tell.
std::filesystem::path ProgramFile() {
  char program[4096];
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof program) return {};
  return std::string(program, static_cast<std::size_t>(length));
}

// The whole text of |path|, or "" when it cannot be read. The C library's
// stream, not a C++ file stream: the C++ streams and their locales would
// come into both programs for this one read.
std::string FileText(const std::filesystem::path& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             std::fclose);
  std::string text;
  if (file == nullptr) return text;
  char buffer[8192];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    text.append(buffer, n);
  }
  return text;
}

// The samples of the source tree when the program runs from its build
// tree (the folder of CMake's cache, which names the source tree), else "".
// Nothing of the build's own paths is kept in the program.
std::string TreeSamplesFolder(const std::filesystem::path& program_folder) {
  const std::string cache = FileText(program_folder / "CMakeCache.txt");
  constexpr std::string_view kSourceKey = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  std::string_view rest = cache;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.starts_with(kSourceKey)) continue;
    line.remove_prefix(kSourceKey.size());
    const std::filesystem::path samples = std::filesystem::path(line) / "samples";
    return IsFolder(samples) ? samples.lexically_normal().string() : "";
  }
  return "";
}

}  // namespace

std::string InstalledSamplesFolder() {
  const std::filesystem::path program = ProgramFile();
  if (!program.empty()) {
    const std::filesystem::path folder =
        (program.parent_path() / KH_SAMPLES_FROM_PROGRAMS).lexically_normal();
    if (IsFolder(folder)) return folder.string();
  }
  return KH_SAMPLES_DIR;
}

std::string SamplesHelp(const std::string& name, const std::string& nominal,
                        const std::string& end) {
  const std::string folder = "~/" + name + "-samples";
  const std::filesystem::path program = ProgramFile();
  std::string samples = InstalledSamplesFolder();
  std::string where = "The sample experiments are installed in " + samples + ".\n";
  std::string command = name;
  std::string manual = "man " + name;
  const std::string tree = program.empty() ? "" : TreeSamplesFolder(program.parent_path());
  if (!tree.empty()) {
    // Run from its build tree, as before an installation: the tree's
    // samples, and the program and its manual page where the build left them.
    samples = tree;
    where = "This program runs from its build tree: the sample experiments are in\n" + samples +
            ",\nand an installation puts them in " + KH_SAMPLES_DIR + ".\n";
    command = program.string();
    manual = "man -l " + (program.parent_path() / "man" / (name + ".1")).string();
  }
  return where +
         "To run the program on them in a folder of your own:\n"
         "  cp -r " +
         samples + " " + folder + "\n" + "  cd " + folder + " && " + command + "\n" +
         "A session there with the answers piped in from a file, one a line (graph on,\n"
         "both default files, the S/N ratio, the nominal settings, the end answer):\n"
         "  printf '1\\n\\n\\n3\\n" +
         nominal + "\\n" + end + "\\n' >answers.txt\n" + "  " + command + " <answers.txt\n" +
         "The user's manual: " + manual + "\n";
}
