// Filling SessionResults from the session: one call for each stage whose
// results it keeps, made by the driver once the stage has run, and one for
// each comparison of settings.
#ifndef PROGRAMS_RECORD_RESULTS_H_
#define PROGRAMS_RECORD_RESULTS_H_

#include "session/session_state.h"

/// The program, the date and the report files: after the report files are
/// created. Reads variant, DATESTR, report_time, REPORTPREFIX, SNCHOICE.
void RecordSession(AnalysisSession& s);

/// The experiment: after the signal levels. Reads NF, FCODE, SIGCODE, K, M,
/// R, NNOISE, NZCOL, NZLAYOUT, NZCOMB; takes the whole texts PARTITLE,
/// factor_name, level_name, characteristic, beta_unit, signal_name,
/// signal_label, noise_name and noise_level_name, which the session does
/// not read again, and leaves them empty.
void RecordExperiment(AnalysisSession& s);

/// Every run's readings and results: after the per-run stage. Reads LEVCOL,
/// TCVALUE, BETAVALUE, ERRVAR, SNTCVALUE.
void RecordRuns(AnalysisSession& s);

/// The analysis of variance and the additivity verdict, also when the
/// verdict ended the session: after that stage. Reads MEANFACT, OVMEAN,
/// FACTSQ, DOFFACT, MSFACT, TOTSUMSQ, TOTFACTSQ, ERRSQ, ERRRATIO, PCTFACT.
void RecordVariance(AnalysisSession& s);

/// The pooling, the level means the tables show, the standard errors and
/// the F ratios: after pooling. Reads POOLFLAG, POOLED, DOFERR, POOLERRSQ,
/// MEANSQERR, MEANFACT, SEFACT, MSFACT.
void RecordPooling(AnalysisSession& s);

/// The optimum and its prediction: after that stage. Reads OPTLEV, OPTSN,
/// NEFF, PREDERR.
void RecordOptimum(AnalysisSession& s);

/// One comparison of settings, with the values it printed |p|: after it is
/// written (the session's record_comparison). Reads NF, NOM, OPTINEW,
/// SETPASS, NOMCODE, OPTINEWCODE, SNNOM, SNOPTINEW, verification.
void RecordComparison(AnalysisSession& s, const PrintedComparison& p);

/// The confirmation run's check: after it is made. Reads confirm_name,
/// confirm_levels, confirm_r, confirm_readings, confirmation.
void RecordConfirmation(AnalysisSession& s);

/// How the session ended: the stop, the stage it came in (empty when the
/// session ran to its end) and the exit status |status|. Reads stop,
/// warnings.
void RecordEnd(AnalysisSession& s, int status);

#endif  // PROGRAMS_RECORD_RESULTS_H_
