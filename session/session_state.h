// AnalysisSession: everything one run of a program knows, from the answers
// and input files to the optimum and the settings compared. One per run;
// every stage reads and writes it directly.
#ifndef SESSION_SESSION_STATE_H_
#define SESSION_SESSION_STATE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "results/session_results.h"
#include "session/program_variant.h"
#include "text/analysis_choice.h"
#include "text/line.h"
#include "text/noise_layout_choice.h"
#include "text/stop_state.h"

/// The files the options add: the picture file and the readings' picture
/// (--svg), the HTML report (--html) and the JSON results (--json).
enum class ResultFile : std::size_t { kGraph, kReadings, kHtml, kJson };
inline constexpr std::size_t kResultFiles = 4;

/// One file of an option while the session runs.
struct ResultFileSlot {
  /// The file an earlier session left, held until the new file takes its
  /// place; null when there was none, and once let go.
  std::unique_ptr<OutputFile> earlier;
  /// The new file under a fresh name, made and held with the report files
  /// (so that a folder that cannot take it ends the session there), and
  /// removed unless it takes the place of the earlier one.
  std::unique_ptr<ReplacementFile> fresh;
  bool written = false;  ///< |fresh| holds the whole file
  bool failed = false;   ///< it could not be made or written: the earlier file stays
};

class ItemReader;  // input/items.h: the measured-data file and the confirmation file

// Capacities. Tables are indexed from 0; index 0 exists but holds nothing
// unless a member's comment says so.
inline constexpr int kRuns = 8;              ///< runs of the L8 experiment
inline constexpr int kColumns = 7;           ///< columns of the L8 array
inline constexpr int kSlots = 10;            ///< factor slots (noise factors up to 10)
inline constexpr int kMaxNoise = 3;          ///< noise factors
inline constexpr int kMaxSignalLevels = 10;  ///< K from the measured-data file
inline constexpr int kSignalTable = 200;     ///< SIGLABEL and M hold 0..200
inline constexpr int kMaxReadings = 600;     ///< RMAX for K = 1
inline constexpr int kReportFiles = 9;       ///< report files 1..9

/// SNNAME(SNCHOICE): " DYN. S / N RATIO " or " DYN. BETA".
const char* SNNAME(Analysis snchoice);
/// SNLETTER(SNCHOICE): "L" or "B".
const char* SNLETTER(Analysis snchoice);

/// The values one comparison of settings prints besides the verification
/// readings, each rounded to float once from its expression: dB, or beta
/// values for SNCHOICE 4.
struct PrintedComparison {
  float nominal;     ///< SNNOM or BETANOM
  float optinew;     ///< SNOPTINEW or BETAOPTINEW
  float range_low;   ///< the lower end of the range
  float range_high;  ///< the upper end
  float difference;  ///< OPTINEW - NOMINAL, dB or beta
  float ratio;       ///< the difference as a factor
  float mean;        ///< OVMEAN in dB, or its beta
};

/// A confirmation run checked against the prediction for its settings
/// (CheckConfirmationRun). The values in the form of the analysis: dB under
/// the S/N ratio, betas under the beta sensitivity, like the settings
/// comparison's range.
struct ConfirmationCheck : ConfirmationValues {
  bool made = false;  ///< the check was made: every value is set
};

struct AnalysisSession {
  AnalysisSession();
  ~AnalysisSession();
  AnalysisSession(AnalysisSession&&) noexcept;
  AnalysisSession& operator=(AnalysisSession&&) noexcept;

  // ---- Program and driver (session flow) ----
  const ProgramVariant* variant = &kKestrel;  ///< the program running
  StopState stop;                             ///< set by the first fatal stop, error or signal
  LineWriter console;                         ///< console lines (LF)
  /// report[n], n = 1..9: report file n (CR LF); report[0] unused.
  std::array<LineWriter, kReportFiles + 1> report;
  /// The report files behind |report|, open and held from their creation
  /// to the end of the session; null once closed.
  std::array<std::unique_ptr<OutputFile>, kReportFiles + 1> report_file;
  /// Sinks connecting |console| and |report| to the platform; the console's
  /// shows the control characters of file texts as '?'.
  std::unique_ptr<LineSink> console_sink;
  std::array<std::unique_ptr<LineSink>, kReportFiles + 1> report_sink;

  std::string DATESTR;                     ///< "mm-dd-yy", taken once at program start (driver)
  bool NOGRAPH = false;                    ///< no response graph wanted (graphics question)
  Analysis SNCHOICE = Analysis::kSnRatio;  ///< the analysis chosen (driver)
  std::string REPORTPREFIX;                ///< BASENAME + SNLETTER(SNCHOICE), at most 7 characters
  bool svg_option = false;                 ///< --svg: the picture files G.SVG and F.SVG
  bool ascii_option = false;  ///< --ascii: the graph's dots are drawn in ASCII, not braille
  /// The picture file (REPORTPREFIX + "G.SVG") once the optimum is known,
  /// to be written when the session ends; else "".
  std::string graph_file;
  bool html_option = false;  ///< --html: the HTML report REPORTPREFIX + "R.HTML"
  bool json_option = false;  ///< --json: the results as data, REPORTPREFIX + "R.JSON"
  /// The files of the options are checked and held with the report files,
  /// and are written when the session ends (report files).
  bool option_files = false;
  /// The files of the options, by ResultFile, from the report files'
  /// creation to the session's end.
  std::array<ResultFileSlot, kResultFiles> result_files;
  ResultFileSlot& result_file(ResultFile file) {
    return result_files[static_cast<std::size_t>(file)];
  }
  ClockTime report_time;  ///< the time of the report header (report files)
  /// What the session found, for the picture file, the HTML report and the
  /// JSON results (the driver, after each stage; the settings comparisons),
  /// kept only when one of their options is on.
  SessionResults results;
  bool KeepsResults() const { return svg_option || html_option || json_option; }
  /// Every warning about the data given on the console, its lines as shown
  /// and the stage that gave it (the warning stage the lines, the driver
  /// the stage's name once it has run); and, for the result files only,
  /// each run whose error variance single precision cannot hold (ReduceRuns).
  std::vector<WarningResult> warnings;
  /// The lines that warn of items left after the last reading of a file,
  /// repeated before the list of report files (per-run stage, and the
  /// confirmation file's once its readings are read).
  std::vector<std::string> items_after_readings;

  // ---- Parameter file ----
  // The texts read whole (PARTITLE and those "not cut" or "whole") are
  // moved to the results once the signal levels are read (RecordExperiment).
  std::string BASENAME;  ///< base name of the parameter file, 1..6 characters
  std::string PARTITLE;  ///< first item of the parameter file, unchanged
  int NF = 0;            ///< number of control factors (6/7 KESTREL, 4/5 HARRIER)
  /// FCODE(slot), slot 0..10: code letter of a control factor; the last digit of
  /// the slot number for a noise factor's slot above NF; " " without a factor.
  std::array<std::string, kSlots + 1> FCODE;
  /// FNAME(slot): 12-character display name: two blanks + 10 characters of the
  /// name; a noise factor's slot above NF holds the noise factor's name.
  std::array<std::string, kSlots + 1> FNAME;
  /// NLEV(k): number of levels of control factor k; 2 for columns without one.
  std::array<int, kSlots + 1> NLEV{};
  /// FLEVNAME(k, l), k 0..8, l 0..3: level names, 6 characters each.
  std::array<std::array<std::string, 4>, 9> FLEVNAME;
  /// The names of control factor k (slots 1..7) and of its levels 1 and 2
  /// as the parameter file gives them, not cut: for the HTML and JSON
  /// results and the picture file.
  std::array<std::string, kSlots + 1> factor_name;
  std::array<std::array<std::string, 3>, kSlots + 1> level_name;
  std::string SIGCODE;      ///< signal factor code letter (1 character)
  std::string SIGNAME;      ///< signal factor name, at most 12 characters
  std::string signal_name;  ///< the signal factor's name as read, not cut
  int K = 0;                ///< number of signal levels (parameter file, then data file)
  /// SIGLABEL(j), j 1..K: 8-character label of signal level j (data file;
  /// the parameter file's first 8 characters until then).
  std::array<std::string, kSignalTable + 1> SIGLABEL;
  /// The labels of the signal levels as the parameter file gives them,
  /// whole (those past the table dropped), for the result files.
  std::vector<std::string> signal_label;
  std::string CHAR1;                  ///< CHAR1$: the noise keyword item
  std::string PROCESS;                ///< PROCESS$: a companion text that stays empty
  int NNOISE = 0;                     ///< number of noise factors, 0..3
  std::array<std::string, 6> NZNAME;  ///< NZNAME(n): noise factor name, 12 characters
  std::array<int, 6> NZCOL{};         ///< NZCOL(n): slot of noise factor n, 1..10
  /// NZNLEV(n): levels of noise factor n; absent noise factors 2 and 3 hold 1.
  std::array<int, 6> NZNLEV{};
  /// NZLEVNAME(slot, l), slot 0..10, l 0..5: noise level names, 6 characters.
  std::array<std::array<std::string, 6>, kSlots + 1> NZLEVNAME;
  /// The names of noise factor n (1..3) and of its levels as read, whole
  /// (parameter file), for the result files.
  std::array<std::string, 6> noise_name;
  std::array<std::vector<std::string>, 6> noise_level_name;
  float NZASK = 0;  ///< item 11: nonzero lets the user choose the layout
  /// The layout of the noise conditions; kNone without noise.
  NoiseLayout NZLAYOUT = NoiseLayout::kNone;
  int NZCOMB = 0;    ///< number of full-factorial noise conditions
  int LASTSLOT = 0;  ///< highest factor slot in use (NF, or a noise slot above)
  int LOGSTEP = 0;   ///< 10 or 100: step of the experimenter's log row numbers

  // ---- Measured-data file ----
  /// Open from its name question until ReleaseDataFile, once every reading
  /// is in.
  std::unique_ptr<ItemReader> data_file;
  /// The data file's signal-level count K, read ahead as the file is opened
  /// (OpenDataFile) for the confirmation file's checks; 0 when the count
  /// would stop the session (ReadSignalLevels then says why).
  int data_levels_ahead = 0;
  std::string DATATITLE;                    ///< measured characteristic, centred in 12 characters
  std::string BETAUNIT;                     ///< unit of beta: a blank + text, 12 characters
  std::string characteristic;               ///< the measured characteristic as read, not cut
  std::string beta_unit;                    ///< the unit of beta as read, not cut
  int R = 0;                                ///< readings per signal level per run, 1..RMAX
  int RMAX = 0;                             ///< largest allowed R: round(600 / K)
  std::array<float, kSignalTable + 1> M{};  ///< M(j): value of signal level j
  /// TCVALUE(i, j, r), i 1..8, j 1..K, r 1..R: the readings.
  std::vector<float> tcvalue_table;
  float& TCVALUE(int i, int j, int r);
  float TCVALUE(int i, int j, int r) const;
  void SizeReadings();  ///< re-creates TCVALUE for the final K and RMAX, zeroed

  // ---- Design tables ----
  int NRUNS = 0;       ///< number of runs: 8
  float CONFREPS = 0;  ///< confirmation repetitions assumed by the prediction: 4
  /// COLFLAG(c, i), c 1..7, i 1..8: true when run i is at level 1 in column c.
  std::array<std::array<bool, 21>, kColumns + 1> COLFLAG{};
  /// LEVCOL(c, i): level number 1 or 2 of run i in column c.
  std::array<std::array<int, 21>, kColumns + 1> LEVCOL{};
  /// COLLEVNAME(c, l), l 1..3: name of level l of the factor in column c.
  std::array<std::array<std::string, 21>, kColumns + 1> COLLEVNAME;
  std::array<float, 21> NPERLEV{};  ///< NPERLEV(c): runs at each level of column c: 4
  std::array<float, 10> DOFFACT{};  ///< DOFFACT(c): degrees of freedom of column c: 1
  /// FLABEL(c), c 1..7: FCODE(c) + "." + FNAME(c), 14 characters.
  std::array<std::string, 10> FLABEL;

  // ---- Per-run reduction ----
  float YIDEAL = 0;                   ///< ideal value of the characteristic: 0
  float YMAX = 0;                     ///< -1E15 from the reading pass on; never tracked
  float YMIN = 0;                     ///< 1E15 from the reading pass on; never tracked
  std::array<float, 10> SNTCVALUE{};  ///< SNTCVALUE(i): analysed value of run i, dB
  std::array<float, 10> BETAVALUE{};  ///< BETAVALUE(i): slope of run i
  std::array<float, 21> ERRVAR{};     ///< ERRVAR(i): error variance of run i

  // ---- Analysis of variance ----
  std::array<int, 10> RUNLIST{};  ///< run numbers handed to AverageOverRuns
  /// MEANFACT(k, l), k 0..10, l 0..9: mean at level l of column k; l = 0 holds
  /// OVMEAN; a pooled factor reads OVMEAN at every level 0..3.
  std::array<std::array<float, 10>, 11> MEANFACT{};
  float OVMEAN = 0;                        ///< mean of the level means of the NF factors
  float TOTSUMSQ = 0;                      ///< total sum of squares about OVMEAN
  std::array<float, 10> FACTSQ{};          ///< FACTSQ(k): sum of squares of factor k
  std::array<float, 10> MSFACT{};          ///< MSFACT(k): FACTSQ(k) / DOFFACT(k)
  float TOTFACTSQ = 0;                     ///< sum of FACTSQ over the NF factors
  int DOFEXPT = 0;                         ///< degrees of freedom used by the experiment
  int DOFERR = 0;                          ///< degrees of freedom for error (grows with pooling)
  float ERRSQ = 0;                         ///< TOTSUMSQ - TOTFACTSQ, with its sign
  float MEANSQERR = 0;                     ///< error mean square (replaced after pooling)
  float ERRRATIO = 0;                      ///< MEANSQERR / TOTFACTSQ
  std::array<std::int16_t, 10> PCTFACT{};  ///< PCTFACT(k): percent contribution

  // ---- Pooling ----
  std::array<bool, 10> POOLFLAG{};  ///< POOLFLAG(k): factor k is pooled
  bool POOLED = false;              ///< at least one factor is pooled
  int NACTIVE = 0;                  ///< NF minus the pooled factors
  float POOLERRSQ = 0;              ///< |ERRSQ| plus FACTSQ of the pooled factors
  std::array<float, 10> SEFACT{};   ///< SEFACT(k): standard error of a level mean

  // ---- Optimum and prediction ----
  std::array<int, 9> OPTLEV{};  ///< OPTLEV(k): optimum level; 0 = pooled
  /// OPTMARK(k, l), l 1..NLEV(k): "*" at the optimum of an unpooled factor.
  std::array<std::array<std::string, 4>, 11> OPTMARK;
  std::string OPTCODE;  ///< "A1 B2 C1 ..." with a blank after each factor
  float OPTSN = 0;      ///< predicted value at the optimum, dB
  float NEFF = 0;       ///< effective number of replications
  float PREDERR = 0;    ///< half-width of the prediction interval, dB
  float PREDRATIO = 0;  ///< 10^(PREDERR/20)
  float MAXFACT = 0;    ///< upper end of the graph scale
  float MINFACT = 0;    ///< lower end of the graph scale

  // ---- Settings and comparison ----
  std::array<int, 8> NOM{};      ///< NOM(k), k 1..NF: nominal levels 0..2
  bool nominal_given = false;    ///< NOM holds the accepted nominal settings (settings dialogue)
  std::array<int, 8> OPTINEW{};  ///< OPTINEW(k): optimum or new levels 0..2
  int SETPASS = 0;               ///< pass counter of the optimum/new dialogue
  std::string NOMCODE;           ///< NOM as "A1 B2 ..."
  std::string OPTINEWCODE;       ///< OPTINEW as "A1 B2 ..."
  float SNNOM = 0;               ///< predicted value for NOM
  float SNOPTINEW = 0;           ///< predicted value for OPTINEW
  float BETANOM = 0;             ///< 10^(SNNOM/20)
  float BETAOPTINEW = 0;         ///< 10^(SNOPTINEW/20)
  /// The verification readings of the latest comparison, 1..8 (index 0
  /// unused), as printed: dB, or betas for SNCHOICE 4.
  std::array<float, 9> verification{};
  /// Keeps each comparison in the results once it is written, with the
  /// values it printed; set by the driver when the results are kept, else
  /// null.
  void (*record_comparison)(AnalysisSession& s, const PrintedComparison& printed) = nullptr;

  // ---- Two-step optimisation (--target-beta) ----
  double target_beta = 0;  ///< --target-beta B: the slope to adjust to, above 0; 0 without it

  // ---- Confirmation run (--confirm) ----
  std::string confirm_name;  ///< --confirm NAME: the confirmation file; "" without the option
  /// The confirmation file, read whole and its items checked to be numbers
  /// when the session starts (OpenConfirmationFile); null without the option
  /// and once its readings are read (ReadConfirmationRun).
  std::unique_ptr<ItemReader> confirm_file;
  /// confirm_levels(k), k 1..NF: the level, 1 or 2, of factor k in the
  /// confirmation run (ReadConfirmationStructure).
  std::array<int, 8> confirm_levels{};
  /// Readings at each signal level of the confirmation run, 2..RMAX; 0 until
  /// read (ReadConfirmationStructure, or ReadConfirmationRun when the data
  /// file's signal-level count could not be read ahead).
  int confirm_r = 0;
  /// The confirmation run's K * confirm_r readings, signal level by signal
  /// level, reading by reading (read with confirm_r).
  std::vector<float> confirm_readings;
  ConfirmationCheck confirmation;  ///< the check (CheckConfirmationRun)
};

/// Returns |*session| to its starting state for |variant| and connects its
/// console writer to the installed platform console.
void ResetSession(AnalysisSession* session, const ProgramVariant& variant);

/// Lets the open data file and its content go, so that what is read or
/// built later can use its memory (pages already touched). For after the
/// readings, when nothing more is read from the file.
void ReleaseDataFile(AnalysisSession& session);

#endif  // SESSION_SESSION_STATE_H_
