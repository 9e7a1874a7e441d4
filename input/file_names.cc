// The name rules of the two file questions.
#include "input/file_names.h"

#include <algorithm>

#include "text/line.h"

// Turns typed answers into file names. ParameterBaseName calls FileNameRefusal first, takes an
// empty result as acceptance, and only then applies its length limits; DataFileName only builds a
// name and refuses nothing.
std::string_view FileNameRefusal(std::string_view answer) {
  if (answer.find_first_of("/\\") != std::string_view::npos) {
    return " ONLY FILES IN THE CURRENT DIRECTORY CAN BE USED ";
  }
  const auto control = [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative without this cast and count as
    // control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  };
  if (std::any_of(answer.begin(), answer.end(), control)) {
    return " A FILE NAME CANNOT HOLD CONTROL CHARACTERS ";
  }
  return {};
}

bool ParameterBaseName(std::string_view answer, std::string* base, std::string* refusal) {
  if (const std::string_view refused = FileNameRefusal(answer); !refused.empty()) {
    *refusal = std::string(refused);
    return false;
  }
  const int length = CharacterCount(answer);
  if (answer.ends_with(".PAR")) {
    // ABCDEFG.PAR has 11 characters and passes, but min(6, 7) keeps ABCDEF as the base; AB.PAR
    // gives AB.
    if (length > 11) {
      *refusal = " FILENAME TOO LONG, ONLY ???????.PAR ALLOWED ";
      return false;
    }
    *base = FirstCharacters(answer, std::min(6, length - 4));
    return true;
  }
  if (length > 6) {
    *refusal = " FILENAME TOO LONG, ONLY NAMES WITH 6 CHAR. ALLOWED ";
    return false;
  }
  *base = std::string(answer);
  return true;
}

std::string DataFileName(std::string_view answer, std::string_view basename) {
  if (answer.empty()) return std::string(basename) + ".DAT";
  // The ending is matched case-sensitively: run.dat becomes run.dat.DAT.
  if (answer.ends_with(".DAT")) return std::string(answer);
  return std::string(answer) + ".DAT";
}
