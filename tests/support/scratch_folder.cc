// Test-only: a fresh folder for the real programs.
#include "tests/support/scratch_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "tests/support/fake_platform.h"

// create_directory makes the folder only when no other has its name, as
// mkdtemp does, on every system.
ScratchFolder::ScratchFolder() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path top = fs::temp_directory_path(error);
  // An empty path_ marks the failure for callers and for the destructor.
  if (error) return;
  std::random_device seed;
  std::mt19937 names(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = top / ("kh_scratch_" + std::to_string(names() % 1000000000u));
    // A name already taken gives false without an error, so the next number is tried, up to 100
    // times.
    if (fs::create_directory(folder, error)) {
      path_ = folder.generic_string();
      return;
    }
  }
}

std::string TemporaryPattern(const std::string& prefix) {
  std::error_code error;  // none found: the current folder
  return (std::filesystem::temp_directory_path(error) / (prefix + "XXXXXX")).string();
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  // Deleting entries needs write and search permission on their folder. Only the top folder gets
  // them back, not folders inside it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

bool ScratchFolder::Put(const std::string& name, const std::string& content) const {
  std::ofstream out(Path(name), std::ios::binary);
  out << content;
  // A failed open leaves the stream failed, so the write does nothing and this is false.
  return static_cast<bool>(out);
}

bool ScratchFolder::CopyFromSource(const std::string& relative_path) const {
  // Only the last part is kept: "a/b.txt" lands as "b.txt" and replaces an earlier file of that
  // name.
  return Put(std::filesystem::path(relative_path).filename().string(),
             ReadSourceFile(relative_path));
}

std::string ScratchFolder::Get(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::ostringstream all;
  // An unopened or empty file adds no characters, so both give an empty string.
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
  // A folder that cannot be opened gives an end iterator, hence no names. Subfolders are listed
  // too.
  for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting makes it repeatable.
  std::sort(names.begin(), names.end());
  return names;
}
