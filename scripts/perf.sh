#!/usr/bin/env bash
# Measures what the game costs, in one command (docs/performance.md explains the figures):
#
#   1. the benchmarks of bench/: a busy tick, a whole day, the closing tick, presenting a
#      frame, text, and keeping days (recording, writing and reading a replay, a day's
#      replay played again without presenting);
#   2. instructions per call under callgrind for a busy tick, a whole day, the closing
#      tick and a day's replay: figures that do not depend on how busy the machine is;
#   3. the whole game beside the floor program (a bare window of the same size) on a
#      virtual X display, several runs each: start-up to the first frame, CPU on the title
#      screen and during a shop day nobody plays, peak memory; printed as a table.
#
# Usage: scripts/perf.sh [--runs N] [--duration SECONDS] [--no-bench] [--no-callgrind]
#   --runs N        runs of each program for part 3 (default 5)
#   --duration S    length of each CPU window in part 3 (default 20)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

runs=5
duration=20
bench=1
callgrind=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --duration) duration=$2; shift 2 ;;
    --no-bench) bench=0; shift ;;
    --no-callgrind) callgrind=0; shift ;;
    *) echo "usage: $0 [--runs N] [--duration SECONDS] [--no-bench] [--no-callgrind]" >&2; exit 2 ;;
  esac
done

mg_install build play perf server
mg_build
build="$MG_ROOT/build"

if [ "$bench" = 1 ]; then
  for b in bench_tick bench_present bench_text bench_replay; do
    echo "== $b"
    "$build/$b" --benchmark_counters_tabular=false 2>&1 | grep -v '^\*\*\*WARNING'
  done
fi

if [ "$callgrind" = 1 ]; then
  echo "== instructions per call (callgrind)"
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  for arg in 0 1; do
    what=$([ "$arg" = 0 ] && echo "drawing only" || echo "with presenting")
    valgrind --tool=callgrind --callgrind-out-file="$out/tick$arg" "$build/bench_tick" \
      --benchmark_filter="BM_(BusyTick|WholeDay)/$arg" --benchmark_min_time=0.01 >/dev/null 2>&1
    echo "-- $what"
    python3 "$MG_ROOT/scripts/callgrind_calls.py" "$out/tick$arg" timed_busy_tick play_day
  done
  for arg in 0 1; do
    what=$([ "$arg" = 0 ] && echo "the first of a run" || echo "a later one")
    valgrind --tool=callgrind --callgrind-out-file="$out/closing$arg" "$build/bench_tick" \
      --benchmark_filter="BM_ClosingTick/$arg" >/dev/null 2>&1
    echo "-- the closing tick with presenting, $what"
    python3 "$MG_ROOT/scripts/callgrind_calls.py" "$out/closing$arg" timed_closing_tick
  done
  valgrind --tool=callgrind --callgrind-out-file="$out/replay" "$build/bench_replay" \
    --benchmark_filter=BM_VerifyDay >/dev/null 2>&1
  echo "-- a day's replay played again on a fresh game and compared, without presenting"
  python3 "$MG_ROOT/scripts/callgrind_calls.py" "$out/replay" verify_day
fi

echo "== the game beside the floor"
python3 "$MG_ROOT/scripts/perf.py" --runs "$runs" --duration "$duration" --build "$build"
