#!/usr/bin/env bash
# Builds the whole game (core, game, tools, tests) with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (the preset sanitize) and runs the whole CTest
# suite there (installing what building and running the tests needs first, if it is missing).
# Extra arguments go to ctest (for example -L unit).
#
#   scripts/sanitize.sh [ctest arguments]
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

root=$MG_ROOT
build="$root/build-asan"

mg_install build server play test

# The preset sanitize: -O1 with line tables only, no benchmarks.
mg_configure sanitize >/dev/null
mg_compile sanitize

# Any finding stops the program with a trace; leaks are findings too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
# The end-to-end tests run the sanitized game itself in a virtual X server. When it ends,
# the X11 and GL libraries it loaded (Mesa's software rasteriser, D-Bus) have already left
# some blocks behind and the rasteriser is unloaded, so those leaks cannot even be named;
# the game's own leaks are looked for in the unit tests and the soak run, which drive the
# same code without a display.
status=0
ctest --test-dir "$build" --output-on-failure -j "$MG_JOBS" -LE e2e "$@" || status=$?
# The tests that play whole days in real time (WholeDays.*) are left out: the keeping, the
# writer thread and the watching they drive are sanitized in the unit tests.
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --test-dir "$build" --output-on-failure -j "$MG_JOBS" -L e2e \
  -E '^WholeDays\.' "$@" || status=$?
exit $status
