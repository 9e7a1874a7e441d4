// Filling the inference of SessionResults from the rest of the record.
#ifndef PROGRAMS_RECORD_INFERENCE_H_
#define PROGRAMS_RECORD_INFERENCE_H_

#include "results/session_results.h"

/// Forms |r->inference| from the values |r| holds, each taken as the JSON
/// results print it (the shortest decimal of the float, read as a double),
/// so that another program reading the JSON forms the same numbers: the
/// contrasts and Lenth's method once the runs are in, the intervals once
/// the optimum is, the confirmation run's interval once its check is made.
/// Leaves it unmade (made false) when the runs are not in.
void RecordInference(SessionResults* r);

#endif  // PROGRAMS_RECORD_INFERENCE_H_
