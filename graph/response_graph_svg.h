// The picture file for reports (--svg): a main-effects plot of the session's
// results, drawn for a page rather than copied from the screen.
#ifndef GRAPH_RESPONSE_GRAPH_SVG_H_
#define GRAPH_RESPONSE_GRAPH_SVG_H_

#include <string>
#include <string_view>
#include <vector>

#include "graph/svg_writer.h"
#include "results/markup.h"
#include "results/session_results.h"

/// The ticks of a vertical axis that covers |low| to |high| with a margin:
/// a step of 1, 2 or 5 times a power of ten giving about five steps, the
/// first tick at or below |low| less the margin, the last at or above
/// |high| plus it. Equal ends get an axis of their own around them.
struct AxisTicks {
  double first = 0;
  double step = 1;
  int count = 0;     ///< ticks first, first + step, ... (at least 2)
  int decimals = 0;  ///< decimals a tick label needs
  double last() const { return first + step * (count - 1); }
};
AxisTicks ChooseTicks(double low, double high);

/// The label of tick |value| with |decimals| decimals ("27.5", "-40", "0").
std::string TickLabel(double value, int decimals);

/// |text| cut at blanks into lines of at most |width| characters (a longer
/// word stands whole on a line of its own); nothing is dropped.
std::vector<std::string> WrapText(const std::string& text, int width);

/// |text| in at most |max_lines| lines of at most |width| characters: cut
/// at blanks, a longer word cut to the width; when the text does not fit,
/// the last line ends in an ellipsis.
std::vector<std::string> FitText(const std::string& text, int width, int max_lines);

/// The start of |text| that FitText(|text|, |width|, |max_lines|) reads:
/// FitText gives the same lines for it, and a text made with it in place of
/// a long text is no copy of the whole.
std::string_view FittedStart(std::string_view text, int width, int max_lines);

/// The width of |text| at font size |size| as DejaVu Sans, the usual
/// fallback of sans-serif, sets it, estimated per character: an ASCII
/// capital or digit 0.68 of the size, any other character 0.56.
double LabelWidth(std::string_view text, double size);

/// |text| in at most |max_lines| lines, each at most |room| units wide at
/// |size| by LabelWidth: cut at blanks, a word wider than the room cut to
/// what fits with an ellipsis after it; when the text does not fit, the
/// last line ends in an ellipsis.
std::vector<std::string> FitLabel(const std::string& text, double room, double size, int max_lines);

/// Writes the main-effects plot as an SVG 1.1 <svg> element to |out| (no
/// scripts, no external references, texts escaped): the experiment's title
/// and the characteristic with the analysed quantity above; a one-line
/// note under them when the session warned about its data; one panel per
/// control factor on one shared vertical axis with round ticks and the
/// quantity in dB as its title, each panel headed by the factor's code and
/// name, its two level means as points joined by a line with the +- one
/// standard error bar at both, the level names underneath (measured, and
/// wrapped or cut so that two never touch); a pooled factor
/// in grey (its means before pooling) marked "pooled"; the overall mean as
/// a dotted line, labelled in the legend with its value as the reports
/// print it. With a confirmation run checked, one more panel after the
/// factors': its prediction as a ring with the +- one standard deviation
/// of the prediction error as its bar, the observed value as a diamond
/// beside it, both in dB, and the verdict underneath. When the two-step
/// optimisation has both analyses, a second row of panels under the first
/// shows the other analysis of the same runs (the sensitivity under the S/N
/// ratio, or the S/N ratio under the sensitivity) on an axis of its own,
/// its pooled factors in grey, under a caption with its overall mean; its
/// elements' classes begin with "second-" where they differ from the first
/// row's. The picture's width depends only on the number of panels:
/// long texts are wrapped and cut to fit, so that printed at the width of
/// an A4 or Letter page every text is at least 7 pt. Elements carry a
/// class naming what they show. Reads the results up to the optimum, and
/// the confirmation run.
void WriteResponseGraphSvg(const SessionResults& r, TextSink& out);

/// The picture file's content: the XML declaration and the element.
void WriteResponseGraphDocument(const SessionResults& r, TextSink& out);
std::string ResponseGraphSvg(const SessionResults& r);

#endif  // GRAPH_RESPONSE_GRAPH_SVG_H_
