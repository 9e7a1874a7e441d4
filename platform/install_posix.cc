// Where the installed programs find what was installed with them.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/real_platform.h"

std::string InstalledSamplesFolder() {
  // The program's own file, its links followed (/usr/bin/kestrel).
  char program[4096];
  // readlink adds no closing NUL, so the path is built from the returned length alone.
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
  // A length equal to the buffer's 4096 may mean a path cut short, so it is refused like the -1 of
  // a failure.
  if (length > 0 && static_cast<std::size_t>(length) < sizeof program) {
    // From /usr/bin/kestrel, a relative part such as ../share/x would give /usr/share/x; the dots
    // are resolved as text, without asking the disk.
    const std::filesystem::path folder =
        (std::filesystem::path(std::string(program, static_cast<std::size_t>(length)))
             .parent_path() /
         KH_SAMPLES_FROM_PROGRAMS)
            .lexically_normal();
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      return folder.string();
    }
  }
  // The configured folder is returned unchecked, so a caller may get one that does not exist.
  return KH_SAMPLES_DIR;
}

std::string SamplesHelp(const std::string& name, const std::string& nominal,
                        const std::string& end) {
  // The tilde stays as text for the user's shell to expand.
  const std::string folder = "~/" + name + "-samples";
  const std::string samples = InstalledSamplesFolder();
  // The doubled backslashes print as \n, which the shell's printf turns into line ends.
  return "The sample experiments are installed in " + samples +
         ".\n"
         "To run the program on them in a folder of your own:\n"
         "  cp -r " +
         samples + " " + folder + "\n" + "  cd " + folder + " && " + name + "\n" +
         "A session there with the answers piped in from a file, one a line (graph on,\n"
         "both default files, the S/N ratio, the nominal settings, the end answer):\n"
         "  printf '1\\n\\n\\n3\\n" +
         nominal + "\\n" + end + "\\n' >answers.txt\n" + "  " + name + " <answers.txt\n" +
         "The user's manual: man " + name + "\n";
}
