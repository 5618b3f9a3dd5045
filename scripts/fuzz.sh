#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for the
# given number of seconds, starting from its committed seed corpus:
#   scripts/fuzz.sh [seconds per target, default 60] [target...]
#   scripts/fuzz.sh --long [hours in all, default 4] [target...]
# The long run shares the hours out over the targets, one after the other,
# and keeps its corpus between runs, so that a second long run goes on where
# the first stopped.
# Inputs the fuzzer finds worth keeping go to build-fuzz/corpus/<target>, so
# the committed seeds stay as they are; a crash, a leak, a sanitizer report,
# a failed invariant, an input slower than 5 s or a single allocation above
# 512 MB stops the run and leaves its reproducer in build-fuzz/findings/<target>.
# Keep a reproducer by copying it into fuzz/corpus/<target>, where the
# ordinary test run replays it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${DRIX_FUZZ_BUILD_DIR:-$root/build-fuzz}"
long=
if [ "${1:-}" = "--long" ]; then
  long=1
  shift
  hours="${1:-4}"
else
  seconds="${1:-60}"
fi
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(link settings texts parameter_list ports par_file prg_file status version last_search)
if [ -n "$long" ]; then
  case "$hours" in ''|*[!0-9]*) echo "fuzz.sh --long: hours must be a whole number" >&2; exit 2 ;; esac
  seconds=$(( hours * 3600 / ${#targets[@]} ))
  echo "== long run: $hours h, $seconds s for each of ${#targets[@]} targets"
fi

extra=()
[ "${CI:-}" = "true" ] && extra+=(-DDRIX_WERROR=ON)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRIX_FUZZ=ON \
  "${extra[@]}" >/dev/null
# Only the targets asked for; DRIX_FUZZ_JOBS limits the build's jobs.
cmake --build "$build" -j"${DRIX_FUZZ_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  log="$build/fuzz_$t.log"
  if "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -malloc_limit_mb=512 \
       -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$root/fuzz/corpus/$t" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  printf '%-16s %-6s %12s executions in %s s\n' "$t" "$result" "${runs:-?}" "${took:-?}"
  if [ "$result" = FAILED ]; then
    grep -E "ERROR|invariant failed|runtime error|Test unit written" "$log" | head -5 || true
  fi
done
exit $status
