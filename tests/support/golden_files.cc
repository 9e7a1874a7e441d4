// Test-only: golden files.
#include "tests/support/golden_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

// Compares two texts and moves whole files between disk and strings as raw bytes. The comparison
// tests plain equality first and walks both texts line by line only when they differ. Reading and
// writing use binary mode, so that line ends reach the comparison unchanged.
std::string FirstDifference(const std::string& name, const std::string& expected,
                            const std::string& actual) {
  if (expected == actual) return "";
  std::istringstream e(expected);
  std::istringstream a(actual);
  std::string el;
  std::string al;
  for (int line = 1;; ++line) {
    const bool has_e = static_cast<bool>(std::getline(e, el));
    const bool has_a = static_cast<bool>(std::getline(a, al));
    // All lines were equal and both texts ended together, so only a final LF is left to differ:
    // getline gives "a" for "a" as well as for "a\n".
    if (!has_e && !has_a) return name + ": differs in line ends or the last byte";
    if (has_e != has_a || el != al) {
      return name + ":" + std::to_string(line) + ":\n  expected: [" + (has_e ? el : "<none>") +
             "]\n  actual:   [" + (has_a ? al : "<none>") + "]";
    }
  }
}

bool ReadWholeFile(const std::string& path, std::string* content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *content = all.str();
  return true;
}

bool WriteWholeFile(const std::string& path, const std::string& content) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return static_cast<bool>(out);
}
