// The samples of the source tree, read from the build tree's CMake cache.
#include "platform/build_tree.h"

#include <cstdio>
#include <memory>
#include <string_view>
#include <system_error>

namespace {

// The whole text of |path|, or "" when it cannot be read. The C library's
// stream, not a C++ file stream: the C++ streams and their locales would
// come into both programs for this one read.
std::string FileText(const std::filesystem::path& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      std::fopen(path.string().c_str(), "rb"), std::fclose);
  std::string text;
  if (file == nullptr) return text;
  char buffer[8192];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    text.append(buffer, n);
  }
  return text;
}

}  // namespace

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
    std::error_code error;
    return std::filesystem::is_directory(samples, error) ? samples.lexically_normal().string() : "";
  }
  return "";
}
