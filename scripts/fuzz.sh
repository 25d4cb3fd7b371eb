#!/usr/bin/env bash
# Runs the libFuzzer targets (built with clang, ASan and UBSan in build-asan/ by
# scripts/sanitize.sh, which this calls).
#
#   bash scripts/fuzz.sh --fixed [TARGET...]    what CI runs: every committed input once, then a
#                                              fixed-seed run of a fixed length, so that one commit
#                                              always passes or always fails
#   bash scripts/fuzz.sh SECONDS [TARGET...]    a random run of SECONDS per target, for developers
#
# Inputs: tests/fuzz/corpus/<target> (the committed seeds), tests/fuzz/regressions/<target>
# (every input that ever failed; add a finding there with its fix), and for the random run also
# ../shared/testdata and what earlier random runs found in build-asan/corpus/<target>. Failing
# inputs are written to build-asan/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-60}"
shift || true
# The fixed run: the seed and the number of inputs per target (about two minutes for fuzz_load on CI).
FIXED_SEED=1
FIXED_RUNS=${VORLANTA_FUZZ_RUNS:-3000}

VORLANTA_BUILD_ONLY=1 bash scripts/sanitize.sh
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^vorlanta_add_fuzzer(\([a-z_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
fi

export QT_QPA_PLATFORM=offscreen
# Qt's hashes are seeded at random by default, which would change the coverage seen from run to run.
export QT_HASH_SEED=0
# Qt and fontconfig keep some allocations until exit; leaks are the sanitizer build's business.
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# One folder of this run for what it makes outside build-asan/ (Qt's runtime folder, the fixed
# run's scratch inputs), removed however the script ends.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
shared=../shared/testdata
mkdir -p build-asan/artifacts
for t in "${targets[@]}"; do
  committed=()
  for d in tests/fuzz/corpus/$t tests/fuzz/regressions/$t; do [ -d "$d" ] && committed+=("$d"); done
  run=(-timeout=30 -rss_limit_mb=6144 -print_final_stats=1 -artifact_prefix=build-asan/artifacts/"$t"-)
  if [ "$mode" = --fixed ]; then
    # libFuzzer runs every committed input first, then mutates them. New inputs go to a scratch
    # folder: the committed ones stay as they are.
    echo "== $t: the committed inputs, then seed $FIXED_SEED up to $FIXED_RUNS inputs"
    scratch="$work/$t"
    mkdir "$scratch"
    # With address-space randomisation a run now and then took another path (pointer values
    # reach the coverage somewhere below Qt); without it, runs of one build were the same.
    fixed=()
    setarch "$(uname -m)" -R true 2>/dev/null && fixed=(setarch "$(uname -m)" -R)
    "${fixed[@]}" "build-asan/fuzz/$t" "${run[@]}" -seed="$FIXED_SEED" -runs="$FIXED_RUNS" "$scratch" "${committed[@]}"
    rm -rf "$scratch"
  else
    corpus=build-asan/corpus/$t
    mkdir -p "$corpus"
    seeds=("${committed[@]}")
    [ "$t" = fuzz_load ] && for d in pngsuite tiff jpeg; do [ -d "$shared/$d" ] && seeds+=("$shared/$d"); done
    echo "== $t: ${mode}s"
    "build-asan/fuzz/$t" "${run[@]}" -max_total_time="$mode" "$corpus" "${seeds[@]}"
  fi
done
