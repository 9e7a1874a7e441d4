// The name rules of the two file questions: which answers are refused, and
// which file an answer names.
#ifndef INPUT_FILE_NAMES_H_
#define INPUT_FILE_NAMES_H_

#include <string>
#include <string_view>

/// The console line that refuses |answer| to a file question, or empty when
/// the name may be used: a name holding "/" or "\" leaves the current
/// directory; one holding a control character (a byte below 0x20, NUL
/// included, or 0x7F) is no file name the system could take as typed.
std::string_view FileNameRefusal(std::string_view answer);

/// The name answer |answer| (the default already put in for an empty one)
/// turned into BASENAME. Returns false and fills |*refusal| with the
/// console line that refuses it: a name holding "/", "\" or a control
/// character (FileNameRefusal), a name ending
/// in ".PAR" longer than 11 characters, another name longer than 6.
bool ParameterBaseName(std::string_view answer, std::string* base, std::string* refusal);

/// The file opened for the name answer |answer|: BASENAME + ".DAT" for an
/// empty answer, the answer when it ends in ".DAT", else the answer with
/// ".DAT" appended.
std::string DataFileName(std::string_view answer, std::string_view basename);

#endif  // INPUT_FILE_NAMES_H_
