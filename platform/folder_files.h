// What the files of a folder are on every system: the folder and the path of
// a name in it, and the rules by which a name on Windows leads out of the
// folder, which are rules of the name alone and so are tested everywhere.
#ifndef PLATFORM_FOLDER_FILES_H_
#define PLATFORM_FOLDER_FILES_H_

#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.h"

/// True when |name| is one of the device names that Windows opens in every
/// folder, in any case and whatever the extension: CON, PRN, AUX, NUL,
/// COM0..9, LPT0..9 (the superscript digits ¹ ² ³ too), CONIN$ and CONOUT$.
/// Blanks and dots before the extension do not count ("NUL .PAR").
bool IsWindowsDeviceName(std::string_view name);

/// True when |name| can only mean a file of the folder on Windows: it holds
/// no folder separator, no colon ("C:NAME" is the current folder of drive C,
/// "NAME:STREAM" a hidden part of a file) and is no device name.
bool IsWindowsPlainName(std::string_view name);

/// The files of one folder of the system: each system's files derive from
/// it and reach a name of the folder by PathOf.
class FolderFiles : public Files {
 protected:
  /// The files of |folder| ("" or "." for the current one), whose paths
  /// join the folder and a name by |separator|.
  FolderFiles(std::string folder, char separator)
      : folder_(std::move(folder)), separator_(separator) {}

  /// The folder as the system opens it: "." for the current one.
  std::string Folder() const { return folder_.empty() ? "." : folder_; }
  /// The path of the file |name| of the folder.
  std::string PathOf(const std::string& name) const {
    if (folder_.empty()) return name;
    return folder_ + separator_ + name;
  }

 private:
  std::string folder_;
  char separator_;
};

#endif  // PLATFORM_FOLDER_FILES_H_
