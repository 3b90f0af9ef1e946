#!/usr/bin/env bash
# Installs what is missing, builds the game (and nothing else: no tests, tools or
# benchmarks) and starts it.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Configuring build/ finds the table server's libraries too (server).
mg_install build play server
mg_build moguriko
exec "$MG_ROOT/build/moguriko"
