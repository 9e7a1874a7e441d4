// Test-only: a fresh folder for the real programs.
#include "tests/support/scratch_folder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tests/support/fake_platform.h"

ScratchFolder::ScratchFolder() {
  char pattern[] = "/tmp/kh_scratch_XXXXXX";
  if (::mkdtemp(pattern) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  ::chmod(path_.c_str(), 0755);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool ScratchFolder::Put(const std::string& name, const std::string& content) const {
  std::ofstream out(Path(name), std::ios::binary);
  out << content;
  return static_cast<bool>(out);
}

bool ScratchFolder::CopyFromSource(const std::string& relative_path) const {
  return Put(std::filesystem::path(relative_path).filename().string(),
             ReadSourceFile(relative_path));
}

std::string ScratchFolder::Get(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool ScratchFolder::HasFile(const std::string& name) const {
  std::error_code ignored;
  return std::filesystem::is_regular_file(Path(name), ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
