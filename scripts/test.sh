#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the whole CTest suite (unit, end-to-end in a virtual X server, soak) in build/,
#      and the browser build in build-web/ with its tests in headless Chromium, and what
#      a player meets in it in Firefox ESR and WebKit too;
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer in
#      build-asan/ (scripts/sanitize.sh);
#   3. the Windows build and its tests under Wine (scripts/windows.sh), and beside those
#      tests a 30-second run of each fuzz target (scripts/fuzz.sh).
# With arguments, only step 1 runs and the arguments go to ctest (for example -L unit,
# or -R Compose).
#
#   scripts/test.sh --unit [ctest arguments]
#                    the quick loop: builds only the unit tests' programs (the game's and the
#                    table server's) and runs the unit tests (the game's rules, the days, the
#                    readers, the server without PostgreSQL), in minutes from a fresh clone and
#                    in seconds from a built tree
# The tests run through the test presets of CMakePresets.json (unit, linux, web, windows).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if [ "${1:-}" = --unit ]; then
  shift
  mg_install build play unit server
  mg_configure linux >/dev/null
  mg_compile unit
  cd "$MG_ROOT"
  exec ctest --preset unit -j "$MG_JOBS" "$@"
fi

# What building, playing and testing on Linux, fuzzing and the table server need
# (scripts/packages.sh); the browser's and Windows' scripts install their own.
mg_install build play test fuzz server server-test
mg_build
cd "$MG_ROOT"
if [ $# -gt 0 ]; then
  exec ctest --preset linux "$@"
fi

status=0
ctest --preset linux -j "$MG_JOBS" || status=1
# The browser build (scripts/web.sh) and its end-to-end tests in Chromium, which compare
# with build/'s render (label web), and in the other engines players bring (label engines).
. "$MG_ROOT/scripts/web.sh"
mg_install web-test
mg_install web-engines
mg_web_build
ctest --preset web || status=1
"$MG_ROOT/scripts/sanitize.sh" --timeout 240 || status=1
# The fuzz targets and the Windows build, cross-compiled; then the Windows build's tests
# under Wine (CTest label windows) with the fuzzers beside them, one at a time on one core:
# most of those tests' time is a day under Wine passing in real time.
"$MG_ROOT/scripts/fuzz.sh" --build || status=1
if "$MG_ROOT/scripts/windows.sh" --build-tests; then
  fuzz_log=$MG_ROOT/build-fuzz/beside-windows.log
  "$MG_ROOT/scripts/fuzz.sh" 30 >"$fuzz_log" 2>&1 &
  fuzzing=$!
  ctest --preset windows -j "$MG_JOBS" || status=1
  wait "$fuzzing" || status=1
  cat "$fuzz_log"
else
  status=1
  "$MG_ROOT/scripts/fuzz.sh" 30 || status=1
fi
if [ $status -ne 0 ]; then
  echo "moguriko: some tests failed (see above)" >&2
fi
exit $status
