// The two analyses a session can make, and what each output calls them.
#ifndef TEXT_ANALYSIS_CHOICE_H_
#define TEXT_ANALYSIS_CHOICE_H_

/// The analysis chosen at the start of a session; the number is the answer
/// that chooses it.
enum class Analysis {
  kSnRatio = 3,  ///< the dynamic S/N ratio, in dB
  kBeta = 4,     ///< the beta sensitivity
};

/// The names and units of one analysis. Where two outputs word the same
/// thing differently, each wording has its own member.
struct AnalysisNames {
  Analysis analysis;
  const char* report_header;  ///< SNNAME, in the report files' header line
  const char* letter;         ///< SNLETTER, the last letter of REPORTPREFIX
  /// What the letter stands for, under it in the list of report files.
  const char* letter_meaning;
  const char* quantity;    ///< the analysis in the HTML report and the JSON results
  const char* plot_title;  ///< the quantity with its unit, in the picture's titles
  /// The value of a run in the HTML report's table of runs.
  const char* run_heading;
  /// The value compared, in the HTML report's comparisons ("... for nominal").
  const char* compared;
  /// The unit added to the comparisons' values in the HTML report, or "".
  const char* compared_unit;
  const char* mean_heading;     ///< the mean of a comparison in the HTML report
  const char* comparison_unit;  ///< the unit of a comparison's values in the JSON results
};

inline constexpr AnalysisNames kAnalysisNames[] = {
    {Analysis::kSnRatio, " DYN. S / N RATIO ", "L", "L FOR LINEARITY ", "dynamic S/N ratio",
     "DYNAMIC S/N RATIO (dB)", "S/N (dB)", "S/N ratio", " (dB)", "Mean S/N ratio (dB)", "dB"},
    {Analysis::kBeta, " DYN. BETA", "B", "B FOR BETA THE SLOPE", "beta sensitivity",
     "BETA SENSITIVITY (dB)", "Beta (dB)", "Beta", "", "Mean beta", "beta"},
};

/// The names of |analysis|.
constexpr const AnalysisNames& NamesOf(Analysis analysis) {
  for (const AnalysisNames& names : kAnalysisNames) {
    if (names.analysis == analysis) return names;
  }
  return kAnalysisNames[0];
}

#endif  // TEXT_ANALYSIS_CHOICE_H_
