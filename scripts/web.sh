#!/usr/bin/env bash
# The game in a web browser: installs what is missing (emscripten, the fonts and
# fontTools; FreeType for wasm is built once by scripts/thirdparty.sh), builds the static
# site into build-web/site/ and serves it on http://127.0.0.1:8000/ (MG_WEB_PORT changes
# the port) until Ctrl+C.
#
#   scripts/web.sh            build and serve
#   scripts/web.sh --build    only build; build-web/site/ is the whole site, index.html at
#                             its top, for any web server
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/thirdparty.sh"

# mg_web_build: the site in build-web/site/ (the preset web, configured through emcmake).
mg_web_build() {
  mg_install web
  mg_thirdparty wasm
  # A new FreeType prefix (a new version or recipe) needs a fresh configure: the cache
  # remembers the old library's paths.
  local fresh=()
  if mg_thirdparty_stale "$MG_ROOT/build-web" wasm; then fresh=(--fresh); fi
  (cd "$MG_ROOT" && emcmake cmake --preset web "${fresh[@]}" -DCMAKE_FIND_ROOT_PATH="$MG_WASM_PREFIX") >/dev/null
  mg_compile web
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case ${1:-} in
    --build) mg_web_build; echo "moguriko: the site is in $MG_ROOT/build-web/site/" ;;
    "")
      mg_web_build
      port=${MG_WEB_PORT:-8000}
      echo "moguriko: serving the game on http://127.0.0.1:$port/ (Ctrl+C ends)"
      exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$MG_ROOT/build-web/site" ;;
    *) echo "usage: $0 [--build]" >&2; exit 2 ;;
  esac
fi
