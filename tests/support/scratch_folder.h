// Test-only: a fresh folder in the temporary folder in which a real program runs, with
// helpers to place input files and read what the program left.
#ifndef TESTS_SUPPORT_SCRATCH_FOLDER_H_
#define TESTS_SUPPORT_SCRATCH_FOLDER_H_

#include <string>
#include <vector>

/// Makes a folder of its own and removes it, with everything in it, when
/// the object goes (its mode is put back first, so a read-only test folder
/// goes too).
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  /// The folder; empty when it could not be made.
  const std::string& path() const { return path_; }
  /// The path of |name| inside the folder.
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

  /// Writes |content| to the file |name|; false when it cannot.
  bool Put(const std::string& name, const std::string& content) const;
  /// Copies the file |relative_path| of the source tree into the folder,
  /// under its own file name.
  bool CopyFromSource(const std::string& relative_path) const;
  /// The content of |name|; empty when it cannot be read.
  std::string Get(const std::string& name) const;
  /// True when |name| exists as a regular file.
  bool HasFile(const std::string& name) const;
  /// The names in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

/// A pattern for mkstemp or mkdtemp: |prefix| and XXXXXX in the temporary
/// folder (TMPDIR, else /tmp, as std::filesystem::temp_directory_path
/// finds it).
std::string TemporaryPattern(const std::string& prefix);

#endif  // TESTS_SUPPORT_SCRATCH_FOLDER_H_
