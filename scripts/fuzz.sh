#!/usr/bin/env bash
# Builds the libFuzzer targets (the data-file reader, the sheet loader, the replay reader,
# the table server's site paths, its request handler and its name rules) with clang into build-fuzz/ and runs each one for
# SECONDS (default 30) on one core, starting from the seed corpus in fuzz/corpus/ (and, for the
# replay reader, the golden days of tests/data/days/). The request handler's target plays the
# days it is sent on the game's own files and keeps what it accepts in an SQLite file under
# /dev/shm, removed when it ends.
# New inputs found during the run go to build-fuzz/corpus/<target>/ (the repository's
# corpus is left as it is); a crash leaves its input in build-fuzz/artifacts/ and makes
# the script fail.
#
# Installs what is missing (scripts/packages.sh: build and fuzz): the game's build
# dependencies, and clang, libclang-rt-14-dev (libFuzzer and the sanitizer runtimes) and
# llvm (llvm-symbolizer, for readable traces).
#
#   scripts/fuzz.sh [SECONDS]
#   scripts/fuzz.sh --build      builds the targets and runs none
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds=${1:-30}
root=$MG_ROOT
build="$root/build-fuzz"

# The table server's libraries are built (server) for its two fuzz targets.
mg_install build fuzz server

# The preset fuzz: clang, the fuzz targets only.
mg_configure fuzz >/dev/null
mg_compile fuzz
[ "$seconds" != --build ] || exit 0

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The request handler's target starts games, and so asks fontconfig for the faces once.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
if command -v llvm-symbolizer >/dev/null; then export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer); fi

status=0
for target in datafile sheet replay site_path server_request names; do
  work="$build/corpus/$target"
  # The replay reader also starts from the golden days, which the tests play.
  seeds=("$root/fuzz/corpus/$target")
  [ "$target" != replay ] || seeds+=("$root/tests/data/days")
  mkdir -p "$work" "$build/artifacts"
  echo "== fuzz_$target for ${seconds}s"
  # -rss_limit_mb: a picture up to the loader's size limit needs a few hundred MB.
  if ! "$build/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2560 \
      -timeout=25 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$work" "${seeds[@]}" 2>"$build/fuzz_$target.log"; then
    status=1
    echo "fuzz_$target FAILED; the log is $build/fuzz_$target.log:" >&2
    tail -n 60 "$build/fuzz_$target.log" >&2
  else
    grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$build/fuzz_$target.log" || true
  fi
done
exit $status
