#!/usr/bin/env bash
# Regenerates the README's pictures in docs/screenshots/ from a scripted run of the game
# (tools/render.cpp): the title screen with a page of the recipe book, a busy moment of a
# shop day played by the autoplaying cook, and that day's results. The same seed always
# gives the same pictures.
#
# With fonts-vlgothic installed it also draws the shop and the results in VL Gothic. With
# Xvfb installed it also takes title-2x.png: the real game on a virtual display
# whose desktop scale factor is 2 (Xft.dpi 192), taken by the end-to-end tests.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

mg_build >/dev/null
out="$MG_ROOT/docs/screenshots"
mkdir -p "$out"

# Ticks of 100 ms. Page 5 of the recipe book turns up at 26.2 s; the shop opens at 27 s
# and the cook plays the whole day by himself (it ends 1800 ticks later).
"$MG_ROOT/build/render" --seed 2 \
  265:shot="$out/title.png" \
  270:space 271:auto \
  1550:shot="$out/shop.png" \
  2080:shot="$out/results.png"

# The same day drawn with VL Gothic (fonts-vlgothic), a face whose U+005C is a backslash:
# the sales figures still show a half-width yen sign.
vl=/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf
if [ -f "$vl" ]; then
  MG_GOTHIC_FILE="$vl" "$MG_ROOT/build/render" --seed 2 270:space 271:auto \
    1550:shot="$out/shop-vlgothic.png" 2080:shot="$out/results-vlgothic.png"
fi

if command -v Xvfb >/dev/null 2>&1 && [ -x "$MG_ROOT/build/moguriko_e2e" ]; then
  shots=$(mktemp -d)
  trap 'rm -rf "$shots"' EXIT
  MG_E2E_SHOTS="$shots" "$MG_ROOT/build/moguriko_e2e" --gtest_filter=Game.ScaleFactorTwoDoublesEveryPixel \
    >/dev/null || echo "screenshots.sh: the scale test failed; title-2x.png shows what it saw" >&2
  cp "$shots"/*scale2.png "$out/title-2x.png"
  echo "$out/title-2x.png"
fi

# The page in Chromium, when the browser build and its test tools are there
# (scripts/web.sh --build, then the web tests' npm ci in build-web/tests/web).
if [ -f "$MG_ROOT/build-web/site/index.html" ] && [ -d "$MG_ROOT/build-web/tests/web/node_modules" ]; then
  MG_WEB_TEST_DIR="$MG_ROOT/build-web/tests/web" node "$MG_ROOT/scripts/web-screenshot.mjs" "$out/browser.png" "$out/browser-phone.png"
fi
