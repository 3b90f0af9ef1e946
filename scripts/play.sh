#!/usr/bin/env bash
# Installs what is missing, builds the game (and nothing else: no tests, tools or
# benchmarks) and starts it.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The build's configuring looks for the table server's libraries too (MG_BUILD_SERVER).
mg_install build server play
mg_build moguriko
exec "$MG_ROOT/build/moguriko"
