#!/usr/bin/env bash
# The game in a web browser: installs what is missing (emscripten, the fonts and
# fontTools; FreeType for wasm is built once by scripts/thirdparty.sh), builds the static
# site into build-web/site/ and serves it on http://127.0.0.1:8000/ until Ctrl+C. When
# port 8000 is taken it serves on a free port and says which; MG_WEB_PORT picks the port
# (0 for any free one), and a port picked that way that is taken is an error.
#
#   scripts/web.sh            build and serve
#   scripts/web.sh --build    only build; build-web/site/ is the whole site, index.html at
#                             its top, for any web server; the browser tests' site, with
#                             the test program, is build-web/test-site/
#   scripts/web.sh --serve    serve what was built last
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/thirdparty.sh"

# mg_web_build: the site in build-web/site/ (the preset web, configured through emcmake).
# Its icons are drawn by the Linux build's icon tool (tools/icon.cpp), in build/.
mg_web_build() {
  mg_install build server web
  mg_build game_icons
  mg_thirdparty wasm
  # A new FreeType prefix (a new version or recipe) needs a fresh configure: the cache
  # remembers the old library's paths.
  local fresh=()
  if mg_thirdparty_stale "$MG_ROOT/build-web" wasm; then fresh=(--fresh); fi
  (cd "$MG_ROOT" && emcmake cmake --preset web "${fresh[@]}" -DCMAKE_FIND_ROOT_PATH="$MG_WASM_PREFIX" \
     -DMG_ICON_DIR="$MG_ROOT/build/icons") >/dev/null
  mg_compile web
}

# mg_web_serve: serves build-web/site/ on 127.0.0.1 until Ctrl+C, each file compressed where
# the browser takes it (scripts/web_serve.py).
mg_web_serve() {
  local site=$MG_ROOT/build-web/site
  if [ ! -f "$site/index.html" ]; then
    echo "moguriko: $site holds no site yet: build it with $0 --build" >&2
    return 1
  fi
  exec /usr/bin/python3 "$MG_ROOT/scripts/web_serve.py" "$site" "${MG_WEB_PORT:-8000}" "${MG_WEB_PORT+picked}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case ${1:-} in
    --build) mg_web_build; echo "moguriko: the site is in $MG_ROOT/build-web/site/ (the browser tests' in build-web/test-site/)" ;;
    --serve) mg_web_serve ;;
    "") mg_web_build; mg_web_serve ;;
    *) echo "usage: $0 [--build | --serve]" >&2; exit 2 ;;
  esac
fi
