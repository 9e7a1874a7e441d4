// Pooling of the factors with small contributions into the error.
#include "analysis/pool_errors.h"

#include <cmath>
#include <string>

#include "session/console_input.h"
#include "session/table_index.h"
#include "text/number_format.h"

namespace {

// Writes the same line to the console and then to file 8.
void WritePoolingLine(AnalysisSession& s, int k) {
  LineWriter* const writers[] = {&s.console, &s.report[8]};
  for (LineWriter* w : writers) {
    w->Text(" FACTOR ")
        .Text(s.FCODE[At(k)])
        .Text("-")
        .Text(s.FNAME[At(k)])
        .Column(30)
        .Integer(s.PCTFACT[At(k)])
        .Text("%  IS TAKEN AS POOLED ERROR")
        .End();
  }
}

void WriteSummary(AnalysisSession& s) {
  const auto doferr = static_cast<std::int16_t>(s.DOFERR);
  if (s.POOLED) {
    LineWriter* const writers[] = {&s.console, &s.report[8]};
    for (LineWriter* w : writers) {
      w->Text(" DEG-FREE FOR ERROR =")
          .Integer(doferr)
          .Text(" POOLED ERRSQ =")
          .Text(SixCharValue(s.POOLERRSQ))
          .Column(50)
          .Text("MEAN (POOLED) SQ ERR =")
          .Text(SixCharValue(s.MEANSQERR))
          .End();
    }
    return;
  }
  if (s.DOFERR <= 0) {
    // The file line has one blank more before DEG-FREE than the console line.
    s.console.Text(" NO POOLING OF ERRORS ??????   DEG-FREE FOR ERR = 0").End();
    s.report[8].Text(" NO POOLING OF ERRORS ??????    DEG-FREE FOR ERR = 0").End();
    return;
  }
  // The file line has six blanks before N O T, the console line five.
  s.console.Text(" POOLING OF ERRORS IS     N O T     RECOMMENDED !!!!!!  ").End();
  s.report[8].Text(" POOLING OF ERRORS IS      N O T     RECOMMENDED !!!!!!  ").End();
  LineWriter* const writers[] = {&s.console, &s.report[8]};
  for (LineWriter* w : writers) {
    w->Text(" DEG-FREE FOR ERROR =")
        .Integer(doferr)
        .Text(" UNPOOLED ERRSQ =")
        .Text(SixCharValue(s.POOLERRSQ))
        .Text("   MEAN (UNPOOLED) SQ ERR =")
        .Text(SixCharValue(s.MEANSQERR))
        .End();
  }
}

}  // namespace

bool QualifiesForPooling(std::int16_t PCTFACT, int NF) {
  const double percent = PCTFACT;
  return percent < 5 || percent < 30.0 / NF;
}

bool PoolSmallFactors(AnalysisSession& s, std::string* err) {
  for (int k = 1; k <= s.NF; ++k) s.POOLFLAG[At(k)] = QualifiesForPooling(s.PCTFACT[At(k)], s.NF);

  s.POOLED = false;
  s.NACTIVE = s.NF;
  s.POOLERRSQ = std::fabs(s.ERRSQ);
  for (int k = 1; k <= s.NF; ++k) {
    if (!s.POOLFLAG[At(k)]) continue;
    s.POOLED = true;
    --s.NACTIVE;
    for (int l = 0; l <= 3; ++l) s.MEANFACT[At(k)][At(l)] = s.OVMEAN;
    s.DOFERR += static_cast<int>(RoundHalfEven(s.DOFFACT[At(k)]));
    s.POOLERRSQ = static_cast<float>(static_cast<double>(s.POOLERRSQ) + s.FACTSQ[At(k)]);
    s.OPTLEV[At(k)] = 0;
  }

  if (s.DOFERR > 0) {
    s.MEANSQERR = static_cast<float>(static_cast<double>(s.POOLERRSQ) / s.DOFERR);
  } else {
    // Only with NF = 7 and nothing pooled: the error is taken as if it had
    // one degree of freedom.
    s.MEANSQERR = std::fabs(s.ERRSQ);
  }
  if (!std::isfinite(s.POOLERRSQ) || !std::isfinite(s.MEANSQERR)) {
    *err = "POOLING OF ERRORS: THE POOLED ERROR IS NOT FINITE";
    return false;
  }
  for (int k = 1; k <= s.NF; ++k) {
    s.SEFACT[At(k)] = static_cast<float>(
        std::sqrt(static_cast<double>(s.MEANSQERR) / static_cast<double>(s.NPERLEV[At(k)])));
    if (!std::isfinite(s.SEFACT[At(k)])) {
      *err = "POOLING OF ERRORS: SEFACT OF FACTOR " + std::to_string(k) +
             " IS NOT FINITE (NPERLEV IS 0)";
      return false;
    }
  }
  return true;
}

// The pooling lines come first, each after its pause, from the rule alone;
// the pooling follows them, so that a stop in a pause leaves nothing pooled.
void PoolErrors(AnalysisSession& s) {
  for (int k = 1; k <= s.NF; ++k) {
    if (!QualifiesForPooling(s.PCTFACT[At(k)], s.NF)) continue;
    Pause(s, 2);
    if (s.stop.stopped()) return;
    WritePoolingLine(s, k);
  }
  std::string err;
  if (!PoolSmallFactors(s, &err)) {
    s.stop.StopByError(err);
    return;
  }
  WriteSummary(s);
  s.report[8].End();
}
