#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) in build-fuzz and runs each
# from its seed corpus in fuzz/corpus/<target>/ for the given time. Fails on a finding:
# the input that caused it is left in build-fuzz/findings/<target>/.
#   tools/run-fuzz.sh            30 seconds per target
#   tools/run-fuzz.sh 3600       a maintainer's long run
#   FUZZ_TARGETS="fuzz_formula" tools/run-fuzz.sh 600     only some targets
#   FUZZ_TARGETS=all tools/run-fuzz.sh 600                also those kept out of CI
#   FUZZ_JOBS=4 tools/run-fuzz.sh 600                     that many processes per target
# New inputs a run finds go to build-fuzz/corpus/<target>/ and are used by the next
# run; copy the interesting ones into fuzz/corpus/ by hand.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET="${1:-30}"
BUILD="${FUZZ_BUILD_DIR:-build-fuzz}"
JOBS="${FUZZ_JOBS:-1}"

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAWLEX_FUZZ=ON -DTAWLEX_BUILD_TESTS=OFF -DTAWLEX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$BUILD" --target tawlex_fuzzers --parallel "$(nproc)"

targets="${FUZZ_TARGETS:-$(cat "$BUILD/fuzz/targets.txt")}"
if [ "$targets" = all ]; then
  targets="$(cat "$BUILD/fuzz/targets.txt" "$BUILD/fuzz/extra-targets.txt")"
fi
# Findings abort at once with a stack; leaks count as findings.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8

failed=()
summary=()
for t in $targets; do
  corpus="$BUILD/corpus/$t"
  findings="$BUILD/findings/$t"
  log="$BUILD/fuzz-$t.log"
  mkdir -p "$corpus" "$findings"
  args=(-max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048
        -artifact_prefix="$findings/" -print_final_stats=1)
  [ -f "fuzz/dict/$t.dict" ] && args+=(-dict="fuzz/dict/$t.dict")
  if [ "$JOBS" -gt 1 ]; then
    args+=(-fork="$JOBS" -ignore_crashes=0)
  fi
  echo "== $t: ${SECONDS_PER_TARGET}s"
  if "$BUILD/fuzz/$t" "${args[@]}" "$corpus" "fuzz/corpus/$t" >"$log" 2>&1; then
    runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1)
    summary+=("$t: ${runs:-?} executions in ${SECONDS_PER_TARGET}s")
  else
    tail -n 60 "$log"
    failed+=("$t")
    summary+=("$t: FINDING (see $log and $findings/)")
  fi
done

echo
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
