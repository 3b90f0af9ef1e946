#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Arguments go to ctest
# (for example -L unit, or -R Compose).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The end-to-end tests run the game on a virtual X display, send it keys and read
# screenshots.
mg_install "${MG_PACKAGES[@]}" xvfb libx11-dev libxtst-dev desktop-file-utils xdotool x11-utils imagemagick
mg_build
# A test that hangs fails after two minutes unless it sets a timeout of its own.
exec ctest --test-dir "$MG_ROOT/build" --output-on-failure --timeout 120 "$@"
