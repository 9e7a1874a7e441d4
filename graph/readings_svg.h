// The second picture file of --svg: every run's readings against the signal,
// with the run's fitted line through the origin, and the readings the
// outlier test flags.
#ifndef GRAPH_READINGS_SVG_H_
#define GRAPH_READINGS_SVG_H_

#include <string>

#include "results/markup.h"
#include "results/session_results.h"

/// Writes the picture as an SVG 1.1 <svg> element to |out| (no scripts, no
/// external references, texts escaped): the title, then one panel a run
/// (a group of class "panel", id "readings-run-N"; a ninth, id
/// "readings-confirmation", for a checked confirmation run) on a shared
/// signal axis, ticked at the signal levels and labelled with the
/// parameter file's labels, and a shared response axis, both from 0. Each
/// reading is a mark of class "reading", its shape and colour telling its
/// noise condition (one kind of mark where the conditions are not known);
/// the run's line beta * M is of class "fit", and with the conditions
/// known each condition's own line, fainter, of class "condition-fit". A
/// panel's head holds the run, its levels code, beta and the run's value
/// in dB. A reading the outlier test flags is circled (class "outlier")
/// and listed under the legend with its run, signal level, reading and
/// value, the largest |t| first. Every text is at least 15 units high in
/// a picture at most 1090 units wide, as in the main-effects plot, so that
/// printed across an A4 or Letter page it is at least 7 pt. Reads the
/// experiment, the runs, the outlier test and the confirmation run.
void WriteReadingsSvg(const SessionResults& r, TextSink& out);

/// The picture file's content: the XML declaration and the element.
void WriteReadingsDocument(const SessionResults& r, TextSink& out);
std::string ReadingsSvg(const SessionResults& r);

#endif  // GRAPH_READINGS_SVG_H_
