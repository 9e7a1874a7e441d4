// Test-only: reading, writing and comparing golden files byte for byte.
#ifndef TESTS_SUPPORT_GOLDEN_FILES_H_
#define TESTS_SUPPORT_GOLDEN_FILES_H_

#include <string>

/// "" when |expected| and |actual| are the same bytes. Otherwise
/// "NAME:LINE:" and the two versions of the first line that differs (lines
/// split at LF, so a CR shows at the end of a line), or a note that only the
/// line ends or the last byte differ.
std::string FirstDifference(const std::string& name, const std::string& expected,
                            const std::string& actual);

/// The bytes of the file |path|; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* content);

/// Writes |content| to |path|, making its folders; false when it cannot.
bool WriteWholeFile(const std::string& path, const std::string& content);

#endif  // TESTS_SUPPORT_GOLDEN_FILES_H_
