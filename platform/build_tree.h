// Where a program run from its build tree finds the samples of the source
// tree it was built from.
#ifndef PLATFORM_BUILD_TREE_H_
#define PLATFORM_BUILD_TREE_H_

#include <filesystem>
#include <string>

/// The samples folder of the source tree when |program_folder| is a build
/// tree (the folder of CMake's cache, which names the source tree), else "".
/// Nothing of the build's own paths is kept in the program.
std::string TreeSamplesFolder(const std::filesystem::path& program_folder);

#endif  // PLATFORM_BUILD_TREE_H_
