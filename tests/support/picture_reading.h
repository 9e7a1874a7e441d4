// Test-only: reading a rendered picture back: its cells, its braille dots and
// the pieces its lines fall into, and those of a bitmap.
#ifndef TESTS_SUPPORT_PICTURE_READING_H_
#define TESTS_SUPPORT_PICTURE_READING_H_

#include <string>
#include <vector>

class Screen;  // platform/screen.h

/// The characters of |row|, one a cell (UTF-8 sequences kept whole).
std::vector<std::string> Cells(const std::string& row);

/// The dot bits of a braille character (U+2800 + bits), or -1 for any other.
int BrailleBits(const std::string& cell);

/// The number of 8-connected pieces the raised braille dots of |rows| form,
/// the dots taken on a grid of 2 by 4 a cell.
int DotPieces(const std::vector<std::string>& rows);

/// The number of 8-connected pieces the cells of |rows| other than blanks
/// form (an ASCII picture without texts).
int MarkedCellPieces(const std::vector<std::string>& rows);

/// The number of 8-connected pieces the set pixels of |screen| form.
int PixelPieces(const Screen& screen);

/// The texts of |rows| in reading order: the runs of cells that are not
/// braille, split at two or more blanks, without their outer blanks.
std::vector<std::string> PictureTexts(const std::vector<std::string>& rows);

#endif  // TESTS_SUPPORT_PICTURE_READING_H_
