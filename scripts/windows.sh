#!/usr/bin/env bash
# The Windows build: cross-compiled on this Debian machine with MinGW-w64 into build-win/,
# from the same core and SDL front-end as the Linux game (the presets windows and
# windows-tests of CMakePresets.json).
#
#   scripts/windows.sh --build   installs what is missing, builds what the zip holds and
#                                nothing else, and leaves the distribution unpacked in
#                                build-win/dist/ and zipped in
#                                build-win/moguriko-<version>-windows-x86_64.zip
#   scripts/windows.sh --test    the same, with the tests and the floor program (for
#                                scripts/perf.py --wine), then the tests under Wine (CTest
#                                label windows: the unit tests, what the zip holds, and the
#                                end-to-end test in Xvfb)
#   scripts/windows.sh --build-tests
#                                builds as --test does and stops there; then
#                                `ctest --preset windows` runs the tests
#   scripts/windows.sh           the same as --build, then starts the game under Wine
#                                when Wine is installed
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/thirdparty.sh"

mode=${1:-play}
case $mode in
  --build | --test | --build-tests | play) ;;
  *) echo "usage: $0 [--build | --test | --build-tests]" >&2; exit 2 ;;
esac

WIN=$MG_ROOT/build-win

# mg_windows_texts DIR: makes every text file of the distribution read right on Windows: named
# .txt, which Explorer opens in Notepad (a bare "copyright" has it ask what to open it with);
# with CRLF line ends, without which older Notepads show one long line; and, when it holds
# more than ASCII, starting with UTF-8's byte-order mark, without which older Notepads and
# Shift-JIS viewers read it in their own code page (README.txt and the faces' licence are
# Japanese). The program, the data file (Shift-JIS, read by the game as it is), the sprite
# sheets and the faces are not text for people and stay as they are.
mg_windows_texts() {
  local files file text
  mapfile -d '' files < <(find "$1" -type f ! -iname '*.exe' ! -iname '*.dat' ! -iname '*.bmp' ! -iname '*.ttf' -print0)
  for file in "${files[@]}"; do
    text=$file
    [[ ${file,,} == *.txt ]] || text=$file.txt
    {
      LC_ALL=C grep -qP '[^\x00-\x7f]' "$file" && printf '\xef\xbb\xbf'
      LC_ALL=C sed -e '1s/^\xef\xbb\xbf//' -e 's/\r*$/\r/' -e '$a\' "$file"
    } >"$file.new"
    rm "$file"
    mv "$file.new" "$text"
  done
}

# The icon is drawn by the Linux build's icon tool (tools/icon.cpp) and packed by icotool;
# the test under Wine is a Linux program too. Both come from build/.
mg_install build server windows
host_targets=(game_icons)
preset=windows
libraries=()
settings=(-DMG_ICON_DIR="$MG_ROOT/build/icons")
if [ "$mode" = --test ] || [ "$mode" = --build-tests ]; then
  mg_install windows-test
  host_targets+=(moguriko_wine_e2e)
  preset=windows-tests
  libraries=(--tests)
  settings+=(-DMG_WINE_E2E="$MG_ROOT/build/moguriko_wine_e2e")
  # Wine shows Japanese text in its own windows (the message boxes) in a Japanese locale,
  # as the game's players have it.
  if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
    echo "moguriko: generating the ja_JP.UTF-8 locale" >&2
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
  fi
fi
mg_build "${host_targets[@]}"
mg_thirdparty mingw "${libraries[@]}"

# A new library prefix (a new version or recipe) needs a fresh configure: the cache remembers
# the old library's paths.
fresh=()
if mg_thirdparty_stale "$WIN" mingw; then fresh=(--fresh); fi
mg_configure "$preset" "${fresh[@]}" -DMG_MINGW_PREFIX="$MG_MINGW_PREFIX" "${settings[@]}" >/dev/null
mg_compile "$preset"

# The distribution: the stripped program with its files, the libraries' licences, every text
# file made for Windows' viewers.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$WIN/CMakeCache.txt")
name=moguriko-$version-windows-x86_64
rm -rf "$WIN/dist" "$WIN/$name" "$WIN/$name.zip"
cmake --install "$WIN" --prefix "$WIN/dist" --strip >/dev/null
mg_thirdparty_licenses mingw "$WIN/dist/licenses"
mg_windows_texts "$WIN/dist"
# The zip holds the same files in a folder of its name.
cp -R "$WIN/dist" "$WIN/$name"
(cd "$WIN" && cmake -E tar cf "$name.zip" --format=zip "$name")
rm -rf "${WIN:?}/$name"
echo "moguriko: $WIN/dist/ and $WIN/$name.zip ($(du -k "$WIN/$name.zip" | cut -f1) KiB)" >&2

case $mode in
  --test)
    cd "$MG_ROOT"
    exec ctest --preset windows -j "$MG_JOBS" ;;
  play)
    if command -v wine >/dev/null; then
      # Without asking to install Wine's .NET and HTML engines into a new prefix.
      WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=} \
        exec wine "$WIN/dist/moguriko.exe"
    fi
    echo "moguriko: Wine is not installed (Debian: wine wine64); copy the zip to a Windows machine" >&2 ;;
esac
