// The constants in which the two programs differ. Everything else is shared.
#ifndef SESSION_PROGRAM_VARIANT_H_
#define SESSION_PROGRAM_VARIANT_H_

/// The version of both programs (--version, the JSON results).
inline constexpr char kProgramVersion[] = "1.0.0";

struct ProgramVariant {
  const char* program_name;            ///< "kestrel" or "harrier", for --help and errors
  int nf_low;                          ///< the smaller accepted control-factor count
  int nf_high;                         ///< the larger accepted control-factor count
  const char* count_message_1;         ///< first line of the control-factor count message
  const char* count_message_2;         ///< second line, naming the other program
  const char* default_parameter_file;  ///< "SAMPLA.PAR" or "SAMPLB.PAR"
  const char* default_file_line;       ///< the default-file line of the name question
  const char* version_tag;             ///< in the banner: KV-ALPHA or KV-BRAVO
  /// Rule widths of the experimenter's log for nf_high and nf_low, without
  /// and with noise factors (they follow 14·NF + 10 and 16·NF + 60).
  int log_width_high;
  int log_width_low;
  int noise_log_width_high;
  int noise_log_width_low;
  /// KESTREL's nominal-settings prompt has no comma before the fifth factor.
  bool nominal_prompt_missing_comma;
  /// The nominal settings of the sample experiment (every factor at level
  /// 1), for the piped session that --help shows.
  const char* sample_nominal;

  bool AcceptsFactorCount(int nf) const { return nf == nf_low || nf == nf_high; }
};

inline constexpr ProgramVariant kKestrel = {
    "kestrel",
    6,
    7,
    " NUMBER CONTROL FACTORS ALLOWED WITH THIS PROGRAM ARE 6 AND 7 only",
    " FOR  4 OR 5 CONTROL FACTORS, USE PROGRAM   'HARRIER.EXE' ",
    "SAMPLA.PAR",
    "  <CR> TO READ FROM THE DEFAULT FILE 'SAMPLA.PAR' ",
    "KV-ALPHA",
    108,
    94,
    172,
    156,
    true,
    "1,1,1,1,1,1,1",
};

inline constexpr ProgramVariant kHarrier = {
    "harrier",
    4,
    5,
    " NUMBER CONTROL FACTORS ALLOWED WITH THIS PROGRAM ARE 4 AND 5 only",
    " FOR  6 OR 7 CONTROL FACTORS, USE PROGRAM   'KESTREL.EXE' ",
    "SAMPLB.PAR",
    "  <CR> TO READ FROM THE DEFAULT FILE 'SAMPLB.PAR' ",
    "KV-BRAVO",
    80,
    66,
    140,
    124,
    false,
    "1,1,1,1",
};

#endif  // SESSION_PROGRAM_VARIANT_H_
