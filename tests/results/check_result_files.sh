#!/usr/bin/env bash
# Whole sessions of the real programs with --svg --html --json on the
# samples (a complete one with three comparisons, one cut off at a question,
# the beta choice on HARRIER's sample, a data file with an extra reading, a
# signal-level count that differs between the files, a confirmation run
# under both analyses, the noise in an L9 array, in a full factorial and not
# known reading by reading, readings on one line, a planted outlier), and
# the files they leave checked by other programs: the JSON against
# docs/results.schema.json (Python's jsonschema), its warnings, readings and
# exact F ratios against the data and the reports, its p-values against R's
# pf(), the confirmation run's beta and value against R's lm(y ~ 0 + M), the
# outlier test's studentized residuals against R's rstudent on it, the
# inference object against R (check_inference.R), read back in R
# (jsonlite) to the same numbers as Python reads, the HTML and the SVG
# well-formed (xmllint), the SVGs rendered (rsvg-convert) with a mark for
# every reading in each run's panel, the HTML in a
# headless browser and printed to PDF on A4 and Letter, where every text of
# the plots is at least 7 pt, the body at least 9 pt, every text of the
# readings' picture is on the page, and every report line is whole
# (pdftotext -bbox and -layout). A tool that is missing skips its
# check, unless KH_REQUIRE_TOOLS=1 (CI), when it fails the run.
# Usage: check_result_files.sh KESTREL HARRIER
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
kestrel=$1
harrier=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
skipped=0

have() {
  if "$@" >/dev/null 2>&1; then return 0; fi
  if [ "${KH_REQUIRE_TOOLS:-0}" = 1 ]; then echo "missing: $*" >&2; exit 1; fi
  skipped=1
  return 1
}

# session NAME PROGRAM ANSWERS EXPECTED-STATUS [EDIT]: runs in a folder of
# its own, holding the samples, after the shell command EDIT changed them;
# the options in $extra (e.g. --confirm NAME) are added. ANSWERS hold no line
# more than the program reads: with piped answers the last pause reads
# none, and printf writes line by line, so a surplus line written after the
# program ended would kill it with SIGPIPE and fail the pipeline.
session() {
  local name=$1 program=$2 answers=$3 expected=$4 edit=${5:-true} status=0
  mkdir -p "$work/$name" && cp "$here"/samples/* "$work/$name/"
  (cd "$work/$name" && eval "$edit")
  # shellcheck disable=SC2086 # the options are words of their own
  (cd "$work/$name" && printf "$answers" | "$program" --svg --html --json ${extra:-} >console.txt 2>&1) ||
    status=$?
  if [ "$status" != "$expected" ]; then
    echo "$name: exit status $status, expected $expected" >&2
    tail -n 5 "$work/$name/console.txt" >&2
    exit 1
  fi
}

# Edits of the samples for the noise's account: both noise factors of three
# levels (the L9 noise array) with nine readings at a level, one for each
# condition; and HARRIER's readings all on one line through the origin, so
# that every run value and every contrast is the same.
l9_noise() {
  sed -i 's/^HUMIDITY,8,2,DRY,WET$/HUMIDITY,8,3,DRY,MID,WET/; s/^OPERATOR,8,2,DAY,NIGHT$/OPERATOR,8,3,DAY,EVE,NIGHT/' \
    SAMPLA.PAR
  { head -n 4 SAMPLA.DAT && echo 9 && awk 'BEGIN { for (i = 1; i <= 8; i++) for (j = 1; j <= 3; j++) {
      line = ""
      for (q = 1; q <= 9; q++) line = line (q > 1 ? "," : "") \
        sprintf("%.4f", (2.4 + 0.02 * i + 0.01 * (q % 3) - 0.005 * (q > 6)) * j + 0.01 * ((i * 7 + j * 3 + q * 5) % 11 - 5))
      print line } }'; } >SAMPLA.new && mv SAMPLA.new SAMPLA.DAT
}
flat_readings() {
  { head -n 5 SAMPLB.DAT && awk 'BEGIN { for (n = 1; n <= 8 * 4; n++) print 2.5 * (1 + (n - 1) % 4) "," \
      2.5 * (1 + (n - 1) % 4) "," 2.5 * (1 + (n - 1) % 4) }'; } >SAMPLB.new && mv SAMPLB.new SAMPLB.DAT
}

session complete "$kestrel" '1\n\n\n3\n1,1,1,1,1,1,1\n1,1,2,0,1,2,0\n2,1,2,1,1,2,2\n1,2,1,2,1,2,1\n0,0,0,0,0,0,0\n' 0
session cut_off "$kestrel" '0\n\n\n3\n1,1,1,1,1,1,1\n' 2
session harrier_beta "$harrier" '0\n\n\n4\n1,1,1,1\n2,1,2,1\n0,0,0,0\n' 0
session extra_reading "$kestrel" '0\n\n\n3\n1,1,1,1,1,1,1\n0,0,0,0,0,0,0\n' 0 \
  "printf '2.5\\n' >>SAMPLA.DAT"
session level_mismatch "$kestrel" '0\n\n\n3\n1,1,1,1,1,1,1\n0,0,0,0,0,0,0\n' 0 \
  "sed -i 's/^3\$/4/; s/^1Amp,2Amp,3Amp\$/1Amp,2Amp,3Amp,4Amp/' SAMPLA.PAR"
extra="--confirm SAMPLA.CNF" session confirmed "$kestrel" '0\n\n\n3\n1,1,1,1,1,1,1\n0,0,0,0,0,0,0\n' 0
extra="--confirm SAMPLB.CNF" session confirmed_beta "$harrier" '0\n\n\n4\n1,1,1,1\n0,0,0,0\n' 0
session noise_l9 "$kestrel" '0\n\n\n3\n1,1,1,1,1,1,1\n0,0,0,0,0,0,0\n' 0 l9_noise
session noise_full "$kestrel" '0\n\nYES\n\n3\n1,1,1,1,1,1,1\n0,0,0,0,0,0,0\n' 0 \
  "sed -i '\$s/^0\$/1/' SAMPLA.PAR"
session noise_unknown "$kestrel" '0\n\n\n3\n1,1,1,1,1,1,1\n0,0,0,0,0,0,0\n' 0 "sed -i '5s/^4\$/2/' SAMPLA.DAT"
session flat "$harrier" '0\n\n\n4\n' 1 flat_readings
# Reading 3 of run 3's second signal level a micron too high.
session outlier "$kestrel" '0\n\n\n3\n1,1,1,1,1,1,1\n0,0,0,0,0,0,0\n' 0 \
  "sed -i 's/^5.1772,5.0799,4.9653,/5.1772,5.0799,5.9653,/' SAMPLA.DAT"
extra="--target-beta 2.5" session target "$kestrel" '0\n\n\n3\n1,1,1,1,1,1,1\n0,0,0,0,0,0,0\n' 0
extra="--target-beta 3" session target_beta "$harrier" '0\n\n\n4\n1,1,1,1\n0,0,0,0\n' 0
grep -q '^ TWO-STEP OPTIMISATION: TARGET BETA = 2.5 $' "$work/target/console.txt"
grep -q '^ ADJUSTMENT FACTOR D-' "$work/target/console.txt"
if grep -q 'TWO-STEP' "$work/complete/console.txt"; then echo "two-step block without its option" >&2; exit 1; fi
grep -q '^ THE CONFIRMATION RUN AGREES WITH THE PREDICTION$' "$work/confirmed/console.txt"
# Run 1's readings 10^7 times their scatter: single precision cannot hold
# their error variance, and the result files say so, the console does not.
session lost_precision "$kestrel" '0\n\n\n3\n1,1,1,1,1,1,1\n0,0,0,0,0,0,0\n' 0 \
  "sed -i '6s/.*/3295.01929,3295.0188,3295.01929,3295.0188/; 7s/.*/6590.03857,6590.03857,6590.0376,6590.0376/; 8s/.*/9885.05786,9885.05591,9885.05786,9885.05591/' SAMPLA.DAT"
grep -q "WARNING -- EXPT NO. 1: ITS READINGS' SCATTER LIES BELOW THE DIGITS SINGLE PRECISION KEEPS" \
  "$work/lost_precision/SAMPLALR.JSON"
if grep -q 'SINGLE PRECISION' "$work/lost_precision/console.txt"; then
  echo "the precision warning is on the console" >&2; exit 1
fi
# The extra reading's warning is on screen at the end, just before the list
# of files.
grep -B1 '^ YOUR OUTPUT FILES ARE :- $' "$work/extra_reading/console.txt" | head -n 1 |
  grep -q 'MORE ITEMS IN SAMPLA.DAT AFTER THE LAST READING'
grep -q '^ *SAMPLALR.HTML$' "$work/complete/console.txt"
grep -q '^ *SAMPLALR.JSON$' "$work/complete/console.txt"
grep -q '^ *SAMPLALG.SVG$' "$work/complete/console.txt"
grep -q '^ *SAMPLALF.SVG$' "$work/complete/console.txt"
jsons=("$work"/complete/SAMPLALR.JSON "$work"/cut_off/SAMPLALR.JSON "$work"/harrier_beta/SAMPLBBR.JSON
  "$work"/extra_reading/SAMPLALR.JSON "$work"/level_mismatch/SAMPLALR.JSON
  "$work"/confirmed/SAMPLALR.JSON "$work"/confirmed_beta/SAMPLBBR.JSON
  "$work"/target/SAMPLALR.JSON "$work"/target_beta/SAMPLBBR.JSON "$work"/outlier/SAMPLALR.JSON)
dirs=(complete cut_off harrier_beta extra_reading level_mismatch confirmed confirmed_beta target
  target_beta outlier)
# And the sessions of the noise's layouts and the readings' precision, whose
# pictures are checked alike.
pictured=("${dirs[@]}" noise_l9 noise_full noise_unknown flat lost_precision)
# No file calls the simulated readings verification readings without
# "random".
for dir in "${dirs[@]}"; do
  if cat "$work/$dir"/*R.HTML "$work/$dir"/*R.JSON "$work/$dir"/*[FG].SVG 2>/dev/null |
    grep -io '[a-z]* verification reading' | grep -iv '^random '; then
    echo "$dir: verification readings not called random" >&2; exit 1
  fi
done
if grep -io '"[^"]*verification[^"]*"' "$here/docs/results.schema.json" | grep -iv random; then
  echo "the schema calls readings verification without random" >&2; exit 1
fi

if have python3 -c 'import jsonschema'; then
  python3 - "$here/docs/results.schema.json" "${jsons[@]}" <<'PY'
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
for path in sys.argv[2:]:
    validator.validate(json.load(open(path, encoding="utf-8")))
documents = [json.load(open(path, encoding="utf-8")) for path in sys.argv[2:]]
complete, cut, beta, extra, mismatch, confirmed, confirmed_beta, target, target_beta, outlier = documents
# The confirmation run only with its option; its readings as the file holds them.
assert all("confirmation" not in d for d in documents[:5] + documents[7:])
# The two-step optimisation in every session that reached the optimum, the
# same whichever analysis was chosen; its settings once the nominal ones are
# given; the adjustment only with a target. On the sample D adjusts, and 2.5
# lies between its levels.
assert cut["two_step"]["settings"] is not None and complete["two_step"]["target_beta"] is None
assert complete["two_step"]["adjustment"] is None
strip = lambda t: {k: v for k, v in t.items() if k not in ("target_beta", "target_beta_note",
                                                          "adjustment", "adjustment_note",
                                                          "settings", "settings_code")
                   and not k.startswith("predicted") and not k.startswith("prediction")}
assert strip(complete["two_step"]) == strip(target["two_step"])
assert target["two_step"]["analyses"]["sn"]["values_db"] == [r["value_db"] for r in target["runs"]]
assert beta["two_step"]["analyses"]["sensitivity"]["values_db"] == [r["value_db"] for r in beta["runs"]]
adjustment = target["two_step"]["adjustment"]
assert adjustment["code"] == "D" and adjustment["role"] == "adjustment", adjustment
low, high = sorted(adjustment["predicted_beta"])
assert low < 2.5 < high and 0 <= adjustment["fraction"] <= 1, adjustment
assert [r["role"] for r in target["two_step"]["roles"]][3] == "adjustment"
assert target_beta["two_step"]["target_beta"] == 3
assert confirmed["confirmation"]["inside"] and confirmed_beta["confirmation"]["inside"]
assert confirmed["confirmation"]["readings"][0] == [2.53, 2.38, 2.47, 2.34], confirmed["confirmation"]
assert confirmed_beta["confirmation"]["unit"] == "beta"
# Each warning with its stage, word for word; none where there is none.
assert [w["stage"] for w in extra["warnings"]] == ["reduce-runs"], extra["warnings"]
assert extra["warnings"][0]["lines"] == [
    " WARNING --  1 MORE ITEMS IN SAMPLA.DAT AFTER THE LAST READING; CHECK FOR AN EXTRA OR A"
    " MISSING READING "], extra["warnings"]
assert [w["stage"] for w in mismatch["warnings"]] == ["signal-levels"], mismatch["warnings"]
assert complete["warnings"] == [] and cut["warnings"] == [] and beta["warnings"] == []
assert mismatch["experiment"]["signal_factor"]["labels"] == ["1Amp", "2Amp", "3Amp", "4Amp"]
# The readings run by run, level by level, as the data file holds them.
data = open(sys.argv[1].replace("docs/results.schema.json", "samples/SAMPLA.DAT")).read()
items = [float(x) for x in data.replace("\n", ",").split(",")[2:] if x.strip()]
k, r = int(items[0]), int(items[1 + int(items[0])])
readings = items[2 + k:2 + k + 8 * k * r]
for document in (complete, extra):
    ours = [x for run in document["runs"] for level in run["readings"] for x in level]
    assert ours == [float("%.7g" % x) for x in readings] or \
        all(abs(a - b) <= 1e-6 * abs(b) for a, b in zip(ours, readings)), ours[:5]
    assert len(ours) == 8 * k * r
    assert all(run["reading_noise_conditions"] == [1, 2, 3, 4] for run in document["runs"])
# The exact F ratio rounds, a half to the even one, to the printed one.
for document in documents:
    for f in (document["anova"] or {"factors": []})["factors"]:
        if f["f_ratio"] is not None:
            assert round(f["f_ratio"]) == f["f_ratio_printed"], f
assert complete["session"]["started"].startswith("20")
assert cut["session"]["exit_status"] == 2 and not cut["session"]["complete"], cut["session"]
assert cut["session"]["stop"]["stage"] == "settings", cut["session"]["stop"]
assert cut["optimum"] is not None and cut["comparisons"] == []
complete = json.load(open(sys.argv[2]))
assert len(complete["comparisons"]) == 3 and complete["session"]["complete"]
# The planted outlier is flagged, first; the clean sample has none.
assert complete["outlying_readings"] == [] and cut["outlying_readings"] == []
first = outlier["outlying_readings"][0]
assert (first["run"], first["signal_level"], first["reading"], first["value"]) == (3, 2, 3, 5.9653), first
assert first["studentized"] > 5 and abs(first["residual"] - 0.9) < 0.2, first
PY
fi

if have Rscript -e 'library(jsonlite)' && have python3 -c 'import json'; then
  for json in "${jsons[@]}"; do
    # Every number of the file as R reads it, with 17 digits, in document
    # order; Python reads the same numbers.
    Rscript -e 'x <- jsonlite::fromJSON(commandArgs(TRUE)[1], simplifyVector = FALSE)
      v <- rapply(x, function(n) sprintf("%.17g", n), classes = c("numeric", "integer"), how = "unlist")
      writeLines(v, commandArgs(TRUE)[2])' "$json" "$json.R.txt"
    python3 - "$json" "$json.R.txt" <<'PY'
import json, sys
def numbers(v):
    if isinstance(v, bool) or v is None or isinstance(v, str):
        return
    if isinstance(v, (int, float)):
        yield float(v)
    elif isinstance(v, dict):
        for item in v.values():
            yield from numbers(item)
    else:
        for item in v:
            yield from numbers(item)
ours = list(numbers(json.load(open(sys.argv[1]))))
theirs = [float(line) for line in open(sys.argv[2]) if line.strip()]
assert ours == theirs, (sys.argv[1], len(ours), len(theirs),
                        [(a, b) for a, b in zip(ours, theirs) if a != b][:5])
assert len(ours) > 50
PY
  done
  # Every p-value against R's pf() on the same F and degrees of freedom.
  for json in "${jsons[@]}"; do
    Rscript -e 'x <- jsonlite::fromJSON(commandArgs(TRUE)[1], simplifyVector = FALSE)
      if (!is.null(x$anova) && !is.null(x$anova$error_dof)) for (f in x$anova$factors) {
        if (is.null(f$p_value)) next
        p <- pf(f$f_ratio, f$dof, x$anova$error_dof, lower.tail = FALSE)
        if (abs(p - f$p_value) > 1e-6) stop(sprintf("%s: p %.9g, R %.9g", f$code, f$p_value, p))
      }' "$json"
  done
  # The inference object against R on the JSON's own values; the sample's
  # seven factors leave no error degrees of freedom, HARRIER's four do.
  for json in "${jsons[@]}" "$work"/noise_*/SAMPLALR.JSON "$work"/flat/SAMPLBBR.JSON; do
    Rscript "$here/tests/results/check_inference.R" "$json"
  done
  python3 - "$work" <<'PY'
import json, sys
def inference(name, file):
    return json.load(open(f"{sys.argv[1]}/{name}/{file}", encoding="utf-8"))["inference"]
l9, full = inference("noise_l9", "SAMPLALR.JSON"), inference("noise_full", "SAMPLALR.JSON")
assert [len(f["mean_beta_by_level"]) for f in l9["noise"]["factors"]] == [3, 3], l9["noise"]
assert all(len(run["beta_by_condition"]) == 9 and run["dof"] == [1, 8, 18] for run in l9["noise"]["runs"])
assert all(len(run["beta_by_condition"]) == 4 for run in full["noise"]["runs"])
unknown = inference("noise_unknown", "SAMPLALR.JSON")
assert unknown["noise"] is None and "not one for each noise condition" in unknown["noise_note"]
flat = inference("flat", "SAMPLBBR.JSON")
assert flat["lenth"]["pse"] is None and flat["lenth"]["pse_note"], flat["lenth"]
assert all(c["status"] is None for c in flat["lenth"]["contrasts"])
assert flat["corrected_sn_db"] == [None] * 8 and flat["confidence_interval_95"] is None
# Each page's section says what its JSON says: seven points in the plot, the
# additivity judged or not, the noise's table where the conditions are known.
import glob, re
for path in glob.glob(sys.argv[1] + "/*/*R.JSON"):
    ours = json.load(open(path, encoding="utf-8"))["inference"]
    page = open(path[:-4] + "HTML", encoding="utf-8").read()
    if ours is None:
        assert "<h2>Inference</h2>" not in page, path
        continue
    section = page[page.index("<h2>Inference</h2>"):]
    section = section[:section.find("<h2>", 5)]
    assert page.index("<h2>Analysis of variance</h2>") < page.index("<h2>Inference</h2>"), path
    plot = section[section.index('<figure id="half-normal">'):section.index("</figure>")]
    assert plot.count("<circle ") == 7, path
    labels = re.findall(r"<text [^>]*>([^<]*)</text>", plot)
    assert all((c["code"] or str(c["column"])) in labels for c in ours["lenth"]["contrasts"]), path
    assert ("cannot judge additivity" in section) != ours["additivity_judged"], path
    assert ('id="noise-slopes"' in section) == (ours["noise"] is not None), path
    assert ("Against its 95 % prediction interval" in section) == \
        bool((ours.get("confirmation_interval_95") or {}).get("interval")), path
PY
  Rscript "$here/tests/results/check_inference.R" "$work/complete/SAMPLALR.JSON" not-judged
  Rscript "$here/tests/results/check_inference.R" "$work/harrier_beta/SAMPLBBR.JSON" judged
  # The confirmation run's beta, error variance and value against R's
  # least-squares line through the origin on the readings the JSON holds,
  # at the experiment's signal levels, to the float's precision (as the
  # unit test of the check bounds it).
  for json in "$work"/confirmed/SAMPLALR.JSON "$work"/confirmed_beta/SAMPLBBR.JSON; do
    Rscript -e 'x <- jsonlite::fromJSON(commandArgs(TRUE)[1], simplifyVector = FALSE)
      c <- x$confirmation
      # The shortest decimals of the floats, read back as those very floats.
      single <- function(v) readBin(writeBin(as.double(v), raw(), size = 4), "double", size = 4, n = length(v))
      y <- single(unlist(c$readings))
      M <- single(rep(unlist(x$experiment$signal_factor$levels), each = c$readings_per_level))
      fit <- lm(y ~ 0 + M)
      b <- unname(coef(fit)[1]); ve <- sum(residuals(fit)^2) / df.residual(fit)
      db <- if (x$analysis$choice == 4) 10 * log10(b^2) else 10 * log10(b^2 / ve)
      n <- length(y); tol <- n * 2^-24
      if (abs(b - c$beta) > abs(b) * tol) stop(sprintf("beta %.9g, R %.9g", c$beta, b))
      if (abs(ve - c$error_variance) > ve * tol + (b - c$beta)^2 * sum(M^2) / (n - 1))
        stop(sprintf("Ve %.9g, R %.9g", c$error_variance, ve))
      if (abs(db - c$observed_db) > 4.343 * 3 * tol + abs(db) * 2^-23)
        stop(sprintf("dB %.9g, R %.9g", c$observed_db, db))' "$json"
  done
  # The outlier test: every run's externally studentized residuals by R's
  # rstudent on lm(y ~ 0 + M), the readings at or beyond the Bonferroni
  # bound over the eight runs' readings (the confirmation run's a family of
  # their own) are those listed, with R's t.
  for json in "${jsons[@]}"; do
    Rscript -e 'x <- jsonlite::fromJSON(commandArgs(TRUE)[1], simplifyVector = FALSE)
      if (is.null(x$runs)) quit()
      single <- function(v) readBin(writeBin(as.double(v), raw(), size = 4), "double", size = 4, n = length(v))
      levels <- unlist(x$experiment$signal_factor$levels)
      expected <- list()
      test <- function(name, readings, N) {
        r <- length(readings[[1]]); y <- single(unlist(readings)); M <- single(rep(levels, each = r))
        n <- length(y); if (n < 4) return(NULL)
        fit <- lm(y ~ 0 + M); t <- rstudent(fit); h <- hatvalues(fit)
        bound <- qt(1 - 0.05 / (2 * N), n - 2)
        for (i in which(abs(t) >= bound & h < 1))
          expected[[length(expected) + 1]] <<- list(run = name, level = (i - 1) %/% r + 1,
                                                    reading = (i - 1) %% r + 1, t = unname(t[i]))
      }
      N <- sum(sapply(x$runs, function(run) length(unlist(run$readings))))
      for (run in x$runs) test(as.character(run$run), run$readings, N)
      if (!is.null(x$confirmation)) test("confirmation", x$confirmation$readings,
                                         length(unlist(x$confirmation$readings)))
      listed <- x$outlying_readings
      if (length(listed) != length(expected)) stop(sprintf("%d listed, R flags %d", length(listed), length(expected)))
      for (e in expected) {
        o <- Filter(function(o) as.character(o$run) == e$run && o$signal_level == e$level &&
                      o$reading == e$reading, listed)
        if (length(o) != 1) stop(sprintf("run %s level %d reading %d not listed", e$run, e$level, e$reading))
        if (abs(o[[1]]$studentized - e$t) > 1e-6 * abs(e$t)) stop(sprintf("t %.9g, R %.9g", o[[1]]$studentized, e$t))
      }
      ts <- sapply(listed, function(o) abs(o$studentized))
      if (is.unsorted(rev(ts))) stop("not sorted by |t|")' "$json"
  done
  # R flags the planted reading alone.
  Rscript -e 'x <- jsonlite::fromJSON(commandArgs(TRUE)[1], simplifyVector = FALSE)
    if (length(x$outlying_readings) != 1) stop("the planted reading is not the one flagged")' \
    "$work/outlier/SAMPLALR.JSON"
  # The two-step optimisation against R (check_two_step.R says what).
  for json in "${jsons[@]}"; do
    Rscript "$here/tests/results/check_two_step.R" "$json"
  done
  # The README's three lines, in R and in Python (their output kept whole:
  # a reader that stops early would end them by SIGPIPE).
  shown=$(cd "$work/complete" && Rscript -e 'library(jsonlite)
    results <- fromJSON("SAMPLALR.JSON")
    print(results$anova$factors[, c("code", "sum_of_squares", "percent", "pooled")])')
  grep -q 'A *2.39655' <<<"$shown"
  shown=$(cd "$work/complete" && python3 -c 'import json
results = json.load(open("SAMPLALR.JSON", encoding="utf-8"))
print(results["optimum"]["predicted_db"], [f["f_ratio_printed"] for f in results["anova"]["factors"]])')
  grep -qF '30.147274 [12, 9, 7, 1, 6, 4, 1]' <<<"$shown"
fi

if have xmllint --version; then
  for dir in "${pictured[@]}"; do
    for file in "$work/$dir"/*R.HTML "$work/$dir"/*[FG].SVG; do
      [ -e "$file" ] || continue
      xmllint --noout --nonet "$file"
    done
    # As HTML too: libxml2's HTML parser knows no HTML5 element names, which
    # it reports as "Tag ... invalid"; anything else it says fails.
    if xmllint --html --noout --nonet "$work/$dir"/*R.HTML 2>&1 | grep -E 'parser (error|warning)' |
      grep -v 'Tag [a-z]* invalid' >&2; then
      echo "$dir: HTML parser errors" >&2
      exit 1
    fi
  done
fi
if have rsvg-convert --version; then
  for picture in "$work"/complete/SAMPLALG.SVG "$work"/*/*F.SVG; do
    rsvg-convert -o "$work/picture.png" "$picture"
    [ "$(head -c 8 "$work/picture.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]
  done
fi
# The readings' picture of every session that reached the runs: a panel a
# run (a ninth for the confirmation run) with a mark for each reading and
# one fitted line, each condition's own line where the conditions are
# known, and the flagged readings circled and listed.
if have python3 -c 'import xml.dom.minidom'; then
  python3 - "$work" "${pictured[@]}" <<'PY'
import glob, json, sys, xml.dom.minidom
work = sys.argv[1]
for folder in sys.argv[2:]:
    data = json.load(open(glob.glob(f"{work}/{folder}/*R.JSON")[0], encoding="utf-8"))
    pictures = glob.glob(f"{work}/{folder}/*F.SVG")
    if data["runs"] is None:
        assert not pictures, folder
        continue
    svg = xml.dom.minidom.parse(pictures[0])
    def of(node, kind):
        return [e for e in node.getElementsByTagName("*") if e.getAttribute("class") == kind]
    panels = of(svg, "panel")
    confirmation = data.get("confirmation")
    assert len(panels) == 8 + (confirmation is not None), (folder, len(panels))
    per_level = len(data["runs"][0]["readings"][0])
    for run, panel in zip(data["runs"] + ([confirmation] if confirmation else []), panels):
        readings = sum(len(level) for level in run["readings"])
        assert len(of(panel, "reading")) == readings, (folder, panel.getAttribute("id"))
        assert len(of(panel, "fit")) == 1, (folder, panel.getAttribute("id"))
        known = run.get("reading_noise_conditions") is not None
        assert len(of(panel, "condition-fit")) == (per_level if known else 0), folder
    assert len(of(svg, "outlier")) == len(data["outlying_readings"]), folder
    assert len(of(svg, "outlier-listed")) == len(data["outlying_readings"]), folder
    if folder == "complete":
        assert [len(of(p, "reading")) for p in panels] == [12] * 8
PY
fi
# The extra reading's page shows its warning at the top, before any part.
html=$(cat "$work/extra_reading/SAMPLALR.HTML")
[[ "${html%%<h2>*}" == *'id="warnings"'*'MORE ITEMS IN SAMPLA.DAT'* ]] ||
  { echo "the warning is not at the top of the page" >&2; exit 1; }
# The HTML report in a real browser (Debian's chromium, headless): it loads
# without a message on the console, its first screen is not blank, and it
# prints to PDF pages, the first of which pdftoppm turns into a picture.
# Printed on Letter (the browser's paper here) and on A4 (a copy of the page
# whose style asks for it), the text sizes measured with pdftotext -bbox
# against a page of known sizes printed alike.
if have chromium --version && have pdftoppm -v && have pdftotext -v && have python3 -c 'import zlib'; then
  # The browser writes its caches under HOME whatever its profile folder.
  mkdir -p "$work/home"
  browser=(env HOME="$work/home" chromium --headless --disable-gpu --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --user-data-dir="$work/profile" --window-size=1280,900)
  [ "$(id -u)" = 0 ] && browser+=(--no-sandbox)
  page=file://$work/complete/SAMPLALR.HTML
  "${browser[@]}" --enable-logging=stderr --v=0 --dump-dom "$page" >"$work/dom.html" 2>"$work/browser.log"
  if grep -F ':CONSOLE' "$work/browser.log" >&2; then echo "the HTML report logs to the console" >&2; exit 1; fi
  grep -q '<h1>NICKEL PLATING LINE 2 - CURRENT EFFICIENCY</h1>' "$work/dom.html"
  "${browser[@]}" --screenshot="$work/screen.png" "$page" 2>/dev/null
  "${browser[@]}" --no-pdf-header-footer --print-to-pdf="$work/report.pdf" "$page" 2>/dev/null
  pdftoppm -f 1 -l 1 -r 60 -png -singlefile "$work/report.pdf" "$work/page"
  # Both pictures hold dark pixels (text), not just the white page.
  python3 - "$work/screen.png" "$work/page.png" <<'PY'
import struct, sys, zlib
for path in sys.argv[1:]:
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    pixels = zlib.decompress(idat)
    dark = sum(1 for b in pixels if b < 100)
    assert dark > 1000, (path, dark)
PY
  printf '<html><body style="margin:0"><p style="font: 10pt sans-serif">Sans</p><p style="font: 7pt monospace">Mono</p></body></html>' \
    >"$work/sizes.html"
  "${browser[@]}" --no-pdf-header-footer --print-to-pdf="$work/sizes.pdf" "file://$work/sizes.html" 2>/dev/null
  pdftotext -bbox "$work/sizes.pdf" "$work/sizes.txt"
  sed 's#@page { margin: 12mm; }#@page { size: A4; margin: 12mm; }#; s#@page wide { size: landscape;#@page wide { size: A4 landscape;#' \
    "$work/complete/SAMPLALR.HTML" >"$work/complete/a4.html"
  "${browser[@]}" --no-pdf-header-footer --print-to-pdf="$work/a4.pdf" "file://$work/complete/a4.html" 2>/dev/null
  for paper in report a4; do
    pdftotext -bbox "$work/$paper.pdf" "$work/$paper.bbox"
    pdftotext -layout "$work/$paper.pdf" "$work/$paper.txt"
    python3 - "$work/sizes.txt" "$work/$paper.bbox" "$work/$paper.txt" "$work/complete" "$paper" <<'PY'
import glob, html, re, sys
def pages(path):
    out = []
    for page in open(path, encoding="utf-8").read().split("<page ")[1:]:
        size = tuple(float(v) for v in re.match(r'width="([\d.]+)" height="([\d.]+)"', page).groups())
        words = [(html.unescape(w), float(b) - float(a)) for a, b, w in
                 re.findall(r'yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>', page)]
        out.append((size, words))
    return out
sizes, paper_pages, layout, folder, paper = pages(sys.argv[1]), pages(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
heights = dict(sizes[0][1])
sans, mono = heights["Sans"] / 10, heights["Mono"] / 7   # box height per point
expected = (595, 842) if paper == "a4" else (612, 792)
def texts(name):
    return " ".join(re.findall(r"<text [^>]*>([^<]*)</text>", open(folder + "/" + name, encoding="utf-8").read()))
readings_words = set(html.unescape(texts("SAMPLALF.SVG")).split())
plot_words = set(html.unescape(texts("SAMPLALG.SVG")).split()) | readings_words
reports = sorted(glob.glob(folder + "/SAMPLAL?.OUT"))
names = [path.rsplit("/", 1)[1] for path in reports]
in_reports = False
for number, (size, words) in enumerate(paper_pages, 1):
    assert round(min(size)) == expected[0] and round(max(size)) == expected[1], (paper, number, size)
    if words and words[0][0] in names:
        in_reports = True
    if in_reports or not words:
        continue
    for word, height in words:
        points = height / sans
        assert points >= 7 - 0.05, (paper, number, word, points)
        assert points >= 9 - 0.05 or word in plot_words, (paper, number, word, points)
# Every text of the readings' picture is on the page: none cut at its edge.
printed = {word for _, words in paper_pages for word, _ in words}
assert readings_words <= printed, (paper, sorted(readings_words - printed)[:10])
# Every report begins a page, and every line of it is whole in the text.
firsts = [words[0][0] for _, words in paper_pages if words]
assert all(name in firsts for name in names), (paper, firsts)
shown = {" ".join(line.split()) for line in open(layout, encoding="utf-8")}
for path in reports:
    for line in open(path, encoding="utf-8", newline="").read().split("\r\n"):
        line = " ".join(line.split())
        assert not line or line in shown, (paper, path, line)
PY
  done
fi
[ "$skipped" = 0 ] || exit 77
