#!/bin/sh
# Measures a whole KESTREL session on the largest input, as a process, against
# the start of an empty C++ program: wall time over many runs (hyperfine) and
# peak memory (GNU time, maximum resident set size). The input is the one of
# bench/session_benchmark.cc: 7 control factors, 10 signal levels, 60 readings
# a level, three 3-level noise factors in the full factorial, the graph on and
# five settings answers.
#
# Usage: bench/measure.sh KESTREL EMPTY [RUNS]
#   KESTREL  the kestrel binary of a Release build
#   EMPTY    an empty program, made beforehand with
#              printf 'int main(){}\n' > empty.cc && g++ -O2 empty.cc -o empty
#   RUNS     timed runs of each program (default 500)
#
# Builds nothing. Works in a temporary folder and removes it. Both programs
# read the answers from a file and write to /dev/null. Under hyperfine they
# run through a shell, whose own start hyperfine subtracts; a plain loop of
# runs from this shell checks the figures. Needs GNU date (nanoseconds).
set -eu

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 KESTREL EMPTY [RUNS]" >&2
  exit 2
fi
absolute() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s\n' "$PWD/$1" ;; esac; }
kestrel=$(absolute "$1")
empty=$(absolute "$2")
runs=${3:-500}
for program in "$kestrel" "$empty"; do
  [ -x "$program" ] || { echo "$0: $program: not an executable file" >&2; exit 2; }
done
for tool in hyperfine /usr/bin/time awk; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 2; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# LARGE.PAR and LARGE.DAT: the readings lie near lines whose slope follows
# columns 1 to 3 of the L8 array and whose scatter follows columns 4 and 5,
# so that the additivity verdict lets the session go on.
awk 'BEGIN {
  par = "LARGE.PAR"; dat = "LARGE.DAT"
  printf "LARGEST EXPERIMENT\n7\n" > par
  for (k = 1; k <= 7; k++) {
    c = substr("ABCDEFG", k, 1)
    printf "%s,FACTOR %s,2,LOW,HIGH\n", c, c > par
  }
  printf "M,SIGNAL\n10\n" > par
  for (j = 1; j <= 10; j++) printf "%sS%d", (j > 1 ? "," : ""), j > par
  printf "\nNOISE\n3\n" > par
  for (n = 1; n <= 3; n++) printf "NOISE %d,8,3,N1,N2,N3\n", n > par
  printf "1\n" > par

  split("11111 11122 12211 12222 21212 21221 22112 22121", row, " ")
  printf "OUTPUT\nVOLT/UNIT\n10\n1,2,3,4,5,6,7,8,9,10\n60\n" > dat
  for (run = 1; run <= 8; run++) {
    for (c = 1; c <= 5; c++) lev[c] = substr(row[run], c, 1) + 0
    slope = 1.0 + 0.05 * lev[1] + 0.03 * lev[2] + 0.02 * lev[3]
    scatter = 0.01 * (1 + lev[4] + lev[5])
    for (j = 1; j <= 10; j++)
      for (r = 1; r <= 60; r++)
        printf "%g%s", slope * j + scatter * sin(run * 7.0 + j * 3.0 + r * 1.3),
               (r % 10 == 0 ? "\n" : ",") > dat
  }
}'
# Graph on, the parameter file, all factorial combinations, the default data
# file, the S/N ratio, the nominal settings, four settings to compare, the end.
printf '%s\n' 1 LARGE YES '' 3 1,1,1,1,1,1,1 1,2,1,2,1,2,1 2,2,2,2,2,2,2 \
  1,1,2,2,1,1,2 2,1,2,1,2,1,2 0,0,0,0,0,0,0 > answers.txt

# The session must run to its end, or the figures measure something shorter.
status=0
"$kestrel" < answers.txt > console.txt || status=$?
if [ "$status" -ne 0 ] || [ ! -s LARGEL9.OUT ]; then
  echo "$0: the session ended with status $status; its last lines:" >&2
  tail -n 5 console.txt >&2
  exit 1
fi
echo "session: $(wc -l < console.txt) console lines, $(cat LARGEL?.OUT | wc -l) report lines"

hyperfine --warmup 20 --runs "$runs" -n empty -n kestrel \
  "'$empty' < answers.txt > /dev/null" \
  "'$kestrel' < answers.txt > /dev/null"

# The same without hyperfine's correction: RUNS runs one after another from
# this shell, each a fork, an exec and a wait, timed together.
loop() {
  start=$(date +%s%N)
  i=0
  while [ $i -lt "$runs" ]; do
    "$1" < answers.txt > /dev/null || true
    i=$((i + 1))
  done
  end=$(date +%s%N)
  echo $(((end - start) / runs / 1000))
}
empty_us=$(loop "$empty")
kestrel_us=$(loop "$kestrel")
awk -v e="$empty_us" -v k="$kestrel_us" 'BEGIN {
  printf "loop of runs: empty program %.2f ms, session %.2f ms, ratio %.1f\n", e / 1000, k / 1000, k / e
}'

# Peak memory: the largest maximum resident set size of five runs of each.
peak() {
  i=0 max=0
  while [ $i -lt 5 ]; do
    kb=$(/usr/bin/time -f '%M' "$1" < answers.txt 2>&1 > /dev/null | tail -n 1)
    [ "$kb" -gt "$max" ] && max=$kb
    i=$((i + 1))
  done
  echo "$max"
}
empty_kb=$(peak "$empty")
kestrel_kb=$(peak "$kestrel")
awk -v e="$empty_kb" -v k="$kestrel_kb" 'BEGIN {
  printf "peak memory: empty program %d KiB, session %d KiB, ratio %.2f\n", e, k, k / e
}'
