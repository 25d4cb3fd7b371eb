#!/usr/bin/env bash
# Writes the manual page of vorlanta-batch: TEMPLATE with its @JOBS@ and @EVERY_JOB_OPTIONS@ lines
# replaced by what the built program's --help says (in English), so that the page lists every
# job's options as the program takes them. Run at build time.
#   batch-manpage.sh VORLANTA_BATCH TEMPLATE OUTPUT VERSION
set -euo pipefail
batch=$1
template=$2
output=$3
version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
unset LANGUAGE LC_ALL

"$batch" --lang en --help >"$work/main"
jobs=$(awk '/^Jobs:/ { on = 1; next } on && /^  [a-z]/ { print $1 } on && /^$/ { exit }' "$work/main")
[ -n "$jobs" ] || { echo "batch-manpage.sh: no jobs in '$batch --help'" >&2; exit 1; }
files=()
for job in $jobs; do
  "$batch" "$job" --lang en --help >"$work/job-$job"
  files+=("$work/job-$job")
done

# One pass over the jobs' help: the usage, the description and the options of each. An option that
# several jobs share (the same names and text) is listed once, with the jobs that lack it.
awk -v jobs="$jobs" -v summaries="$work/main" -v out_jobs="$work/jobs.roff" -v out_every="$work/every.roff" '
  function roff(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    if (text ~ /^[.\047]/) text = "\\&" text
    return text
  }
  # "-o, --out <DIR>": the names bold, the value (after the last name) italic.
  function names(text,    pieces, m, i, piece, arg, result) {
    m = split(text, pieces, /, /)
    result = ""
    for (i = 1; i <= m; i++) {
      piece = pieces[i]
      arg = ""
      if (match(piece, / <[^>]*>$/)) {
        arg = substr(piece, RSTART + 2, RLENGTH - 3)
        piece = substr(piece, 1, RSTART - 1)
      }
      result = result (i > 1 ? ", " : "") "\\fB" roff(piece) "\\fR" (arg == "" ? "" : " \\fI" roff(arg) "\\fR")
    }
    return result
  }
  function flush() {
    if (name == "") return
    key = name SUBSEP text
    if (!(key in seen)) { seen[key] = 0; order[++count] = key }
    seen[key]++
    has[job, key] = 1
    mine[job, ++own[job]] = key
    name = ""
  }
  BEGIN {
    n = split(jobs, jobList, " ")
    while ((getline line < summaries) > 0) {
      if (line ~ /^  [a-z]+  +/) { word = line; sub(/^  /, "", word); sub(/ .*/, "", word); s = line; sub(/^  [a-z]+ +/, "", s); summary[word] = s }
    }
  }
  FNR == 1 {
    flush()
    job = jobList[++fileIndex]
    usage[job] = $0
    sub(/^Usage: /, "", usage[job])
    section = "description"
    next
  }
  section == "description" && /^Options:/ { section = "options"; next }
  section == "description" && $0 != "" { description[job] = description[job] (description[job] == "" ? "" : " ") $0; next }
  section == "options" && /^Arguments:/ { flush(); section = "arguments"; next }
  section == "options" && /^  -/ {
    flush()
    line = $0
    sub(/^  /, "", line)
    split(line, parts, /  +/)
    name = parts[1]
    text = substr(line, length(parts[1]) + 1)
    sub(/^ +/, "", text)
    next
  }
  section == "options" && /^   +/ { line = $0; sub(/^ +/, "", line); text = text " " line; next }
  END {
    flush()
    for (i = 1; i <= n; i++) {
      j = jobList[i]
      printf ".SS %s\n%s.\n.PP\n\\fBvorlanta\\-batch\\fR %s\n.PP\n%s\n", j, roff(summary[j]), roff(substr(usage[j], length("vorlanta-batch ") + 1)), roff(description[j]) > out_jobs
      for (k = 1; k <= own[j]; k++) {
        key = mine[j, k]
        if (seen[key] > 1) continue
        split(key, kv, SUBSEP)
        printf ".TP\n%s\n%s\n", names(kv[1]), roff(kv[2]) > out_jobs
      }
    }
    for (c = 1; c <= count; c++) {
      key = order[c]
      if (seen[key] < 2) continue
      lacking = ""
      for (i = 1; i <= n; i++) if (!((jobList[i], key) in has)) lacking = lacking (lacking == "" ? "" : ", ") jobList[i]
      split(key, kv, SUBSEP)
      printf ".TP\n%s\n%s%s\n", names(kv[1]), roff(kv[2]), lacking == "" ? "" : " (Not for " lacking ".)" > out_every
    }
  }
' "${files[@]}"

awk -v jobs="$work/jobs.roff" -v every="$work/every.roff" -v version="$version" '
  { gsub(/@PROJECT_VERSION@/, version) }
  $0 == "@JOBS@" { while ((getline line < jobs) > 0) print line; next }
  $0 == "@EVERY_JOB_OPTIONS@" { while ((getline line < every) > 0) print line; next }
  { print }
' "$template" >"$output.tmp"
mv "$output.tmp" "$output"
