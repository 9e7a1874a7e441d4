// Where the installed programs find what was installed with them.
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/build_tree.h"
#include "platform/real_platform.h"

namespace {

// The program's own file, its links followed (/usr/bin/kestrel), or ""
// when the system does not tell.
std::filesystem::path ProgramFile() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error);
}

bool IsFolder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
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
