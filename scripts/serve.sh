#!/usr/bin/env bash
# The game's site and the shared table of best days on one origin: builds the browser's site
# (as scripts/web.sh does, into build-web/site/) and the table server (build/moguriko-server),
# then serves both from the server on http://127.0.0.1:8080/ until Ctrl+C, keeping the tables
# in an SQLite file: $XDG_DATA_HOME/moguriko-server/tables.sqlite (XDG_DATA_HOME defaults to
# ~/.local/share), outside the build folders, so that a fresh build never loses the days kept.
#
#   scripts/serve.sh            build both and serve
#   scripts/serve.sh --serve    serve what was built last
#
# MG_SERVE_LISTEN picks the address (HOST:PORT; port 0 for any free one, which the server
# says), MG_SERVE_DB another database (sqlite:PATH or a postgresql:// URI). Any other flag of
# the server after the first argument goes to it (--today 2026-12-13, --data-set DIR ...).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/web.sh"

serve() {
  local site=$MG_ROOT/build-web/site server=$MG_ROOT/build/moguriko-server
  if [ ! -f "$site/index.html" ] || [ ! -x "$server" ]; then
    echo "moguriko: nothing built to serve yet: run $0 without --serve" >&2
    return 1
  fi
  local db=${MG_SERVE_DB:-}
  if [ -z "$db" ]; then
    local dir=${XDG_DATA_HOME:-$HOME/.local/share}/moguriko-server
    mkdir -p "$dir"
    db=sqlite:$dir/tables.sqlite
  fi
  echo "moguriko: the tables are in ${db#sqlite:}; Ctrl+C stops the server" >&2
  exec "$server" --listen "${MG_SERVE_LISTEN:-127.0.0.1:8080}" --db "$db" --site "$site" "$@"
}

case ${1:-} in
  --serve) shift; serve "$@" ;;
  --help|-h) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *)
    mg_web_build
    mg_install build server
    mg_build moguriko-server
    serve "$@" ;;
esac
