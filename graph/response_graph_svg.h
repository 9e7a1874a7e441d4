// The response graph as a picture file for reports: the content of the
// graphics screen drawn as SVG vectors from the session's values.
#ifndef GRAPH_RESPONSE_GRAPH_SVG_H_
#define GRAPH_RESPONSE_GRAPH_SVG_H_

#include <string>
#include <string_view>

#include "session/session_state.h"

/// Size of the picture in user units (its viewBox is 0 0 800 500).
inline constexpr int kSvgWidth = 800;
inline constexpr int kSvgHeight = 500;
/// The plot area: MAXFACT at its top, OVMEAN in the middle, MINFACT at its
/// bottom; the factors share its width.
inline constexpr double kSvgPlotLeft = 120;
inline constexpr double kSvgPlotRight = 780;
inline constexpr double kSvgPlotTop = 100;
inline constexpr double kSvgPlotBottom = 400;

/// The name of the picture file: REPORTPREFIX + "G.SVG".
std::string GraphFileName(const AnalysisSession& s);

/// |text| as XML character data, usable in an attribute value too: & < > "
/// and ' are escaped; a control character (below 0x20 but tab, line feed and
/// carriage return; 0x7F to 0x9F), a byte that is not part of valid UTF-8,
/// and U+FFFE, U+FFFF, none of which XML can hold, become U+FFFD.
std::string XmlText(std::string_view text);

/// The height of |v| in the plot, as the screen's scale has it: 0 at
/// MINFACT, 1/2 at OVMEAN and 1 at MAXFACT, that is |(v - MINFACT) /
/// (OVMEAN - MINFACT)| / 2 in double, held within 0..1; 1/2 for every value
/// when OVMEAN equals MINFACT.
double GraphHeight(double v, float ovmean, float minfact);

/// The response graph as a standalone SVG 1.1 document (no scripts, no
/// external references, a generic font family): PARTITLE and the analysed
/// quantity in dB above; the screen's three scale labels on the left; the
/// dotted line of OVMEAN; for every control factor its line from the
/// level-1 to the level-2 mean (and on to level 3 where the screen draws
/// one) with the error bar of +-SEFACT at level 2, the level marks, the
/// labels FCODE + "1" and FCODE + "2" underneath and "POOLED" under a pooled
/// factor. Elements carry a class naming what they show ("means", "bar",
/// "mean-line", "mark", "scale", "level", "pooled", "title").
/// Reads PARTITLE, DATATITLE, SNCHOICE, NF, NLEV, FCODE, MEANFACT, OVMEAN,
/// SEFACT, POOLFLAG, POOLED, MAXFACT, MINFACT.
std::string ResponseGraphSvg(const AnalysisSession& s);

/// With --svg (svg_option): writes ResponseGraphSvg to GraphFileName,
/// created or emptied through the platform's files as the report files are,
/// and sets graph_file. A file that cannot be created or written stops the
/// session (exit status 2) with "NAME: cannot create: REASON" or "NAME:
/// cannot write: REASON". Does nothing without the option or once stopped.
void WriteResponseGraphFile(AnalysisSession& s);

#endif  // GRAPH_RESPONSE_GRAPH_SVG_H_
