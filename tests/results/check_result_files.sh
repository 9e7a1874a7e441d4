#!/usr/bin/env bash
# Whole sessions of the real programs with --svg --html --json on the
# samples (a complete one with three comparisons, one cut off at a question,
# the beta choice on HARRIER's sample), and the files they leave checked by
# other programs: the JSON against docs/results.schema.json (Python's
# jsonschema) and read back in R (jsonlite) to the same numbers as Python
# reads, the HTML and the SVG well-formed (xmllint), the SVG rendered
# (rsvg-convert), the HTML in a headless browser and printed to PDF. A tool that is missing skips its check, unless
# KH_REQUIRE_TOOLS=1 (CI), when it fails the run.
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

# session NAME PROGRAM ANSWERS EXPECTED-STATUS: runs in a folder of its own.
session() {
  local name=$1 program=$2 answers=$3 expected=$4 status=0
  mkdir -p "$work/$name" && cp "$here"/samples/* "$work/$name/"
  (cd "$work/$name" && printf "$answers" | "$program" --svg --html --json >console.txt 2>&1) || status=$?
  if [ "$status" != "$expected" ]; then
    echo "$name: exit status $status, expected $expected" >&2
    tail -n 5 "$work/$name/console.txt" >&2
    exit 1
  fi
}

session complete "$kestrel" '1\n\n\n3\n1,1,1,1,1,1,1\n1,1,2,0,1,2,0\n2,1,2,1,1,2,2\n1,2,1,2,1,2,1\n0,0,0,0,0,0,0\n\n' 0
session cut_off "$kestrel" '0\n\n\n3\n1,1,1,1,1,1,1\n' 2
session harrier_beta "$harrier" '0\n\n\n4\n1,1,1,1\n2,1,2,1\n0,0,0,0\n\n' 0
grep -q '^ *SAMPLALR.HTML$' "$work/complete/console.txt"
grep -q '^ *SAMPLALR.JSON$' "$work/complete/console.txt"
grep -q '^ *SAMPLALG.SVG$' "$work/complete/console.txt"
jsons=("$work"/complete/SAMPLALR.JSON "$work"/cut_off/SAMPLALR.JSON "$work"/harrier_beta/SAMPLBBR.JSON)

if have python3 -c 'import jsonschema'; then
  python3 - "$here/docs/results.schema.json" "${jsons[@]}" <<'PY'
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
for path in sys.argv[2:]:
    validator.validate(json.load(open(path, encoding="utf-8")))
cut = json.load(open(sys.argv[3]))
assert cut["session"]["exit_status"] == 2 and not cut["session"]["complete"], cut["session"]
assert cut["session"]["stop"]["stage"] == "settings", cut["session"]["stop"]
assert cut["optimum"] is not None and cut["comparisons"] == []
complete = json.load(open(sys.argv[2]))
assert len(complete["comparisons"]) == 3 and complete["session"]["complete"]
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
  # The README's three lines, in R and in Python (their output kept whole:
  # a reader that stops early would end them by SIGPIPE).
  shown=$(cd "$work/complete" && Rscript -e 'library(jsonlite)
    results <- fromJSON("SAMPLALR.JSON")
    print(results$anova$factors[, c("code", "sum_of_squares", "percent", "pooled")])')
  grep -q 'A *2.39655' <<<"$shown"
  shown=$(cd "$work/complete" && python3 -c 'import json
results = json.load(open("SAMPLALR.JSON", encoding="utf-8"))
print(results["optimum"]["predicted_db"], [f["f_ratio"] for f in results["anova"]["factors"]])')
  grep -qF '30.147274 [12, 9, 7, 1, 6, 4, 1]' <<<"$shown"
fi

if have xmllint --version; then
  for dir in complete cut_off harrier_beta; do
    for file in "$work/$dir"/*R.HTML "$work/$dir"/*G.SVG; do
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
  rsvg-convert -o "$work/picture.png" "$work/complete/SAMPLALG.SVG"
  [ "$(head -c 8 "$work/picture.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]
fi
# The HTML report in a real browser (Debian's chromium, headless): it loads
# without a message on the console, its first screen is not blank, and it
# prints to PDF pages, the first of which pdftoppm turns into a picture.
if have chromium --version && have pdftoppm -v && have python3 -c 'import zlib'; then
  browser=(chromium --headless --no-sandbox --disable-gpu --no-first-run
    --user-data-dir="$work/profile" --window-size=1280,900)
  page=file://$work/complete/SAMPLALR.HTML
  "${browser[@]}" --enable-logging=stderr --v=0 --dump-dom "$page" >"$work/dom.html" 2>"$work/browser.log"
  if grep -F ':CONSOLE' "$work/browser.log" >&2; then echo "the HTML report logs to the console" >&2; exit 1; fi
  grep -q '<h1>NICKEL PLATING LINE 2 - CURRENT EFFICIENCY</h1>' "$work/dom.html"
  "${browser[@]}" --screenshot="$work/screen.png" "$page" 2>/dev/null
  "${browser[@]}" --no-pdf-header-footer --print-to-pdf="$work/report.pdf" "$page" 2>/dev/null
  pdftoppm -f 1 -l 1 -r 60 -png "$work/report.pdf" "$work/page"
  # Both pictures hold dark pixels (text), not just the white page.
  python3 - "$work/screen.png" "$work"/page-1.png <<'PY'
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
fi
[ "$skipped" = 0 ] || exit 77
