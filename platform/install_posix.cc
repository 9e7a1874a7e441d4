// Where the installed programs find what was installed with them.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/real_platform.h"

std::string InstalledSamplesFolder() {
  // The program's own file, its links followed (/usr/bin/kestrel).
  char program[4096];
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof program) {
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
  return KH_SAMPLES_DIR;
}
