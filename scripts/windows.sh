#!/usr/bin/env bash
# The Windows build: cross-compiled on this Debian machine with MinGW-w64 into build-win/,
# from the same core and SDL front-end as the Linux game.
#
#   scripts/windows.sh --build   installs what is missing, builds, and leaves the
#                                distribution unpacked in build-win/dist/ and zipped in
#                                build-win/moguriko-<version>-windows-x86_64.zip
#   scripts/windows.sh --test    the same, then the tests under Wine (CTest label windows:
#                                the unit tests and the end-to-end test in Xvfb)
#   scripts/windows.sh           the same as --build, then starts the game under Wine
#                                when Wine is installed
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/thirdparty.sh"

mode=${1:-play}
case $mode in
  --build | --test | play) ;;
  *) echo "usage: $0 [--build | --test]" >&2; exit 2 ;;
esac

WIN=$MG_ROOT/build-win

# The icon is drawn by the Linux build's icon tool (tools/icon.cpp) and packed by icotool;
# the test under Wine is a Linux program too. Both come from build/.
host_targets=(game_icons)
mg_install "${MG_PACKAGES[@]}" icoutils
if [ "$mode" = --test ]; then
  mg_install libx11-dev libxtst-dev
  mg_test_tools mingw
  host_targets+=(moguriko_wine_e2e)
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
mg_thirdparty mingw

# Release at -O2: GCC 12 at -O3 warns falsely about string copies in libstdc++ (-Wrestrict).
cmake -S "$MG_ROOT" -B "$WIN" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$MG_MINGW_TOOLCHAIN" \
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DMG_ICON_DIR="$MG_ROOT/build/icons" -DMG_WINE_E2E="$MG_ROOT/build/moguriko_wine_e2e" >/dev/null
cmake --build "$WIN" -j "${MG_JOBS:-2}"

# The distribution: the stripped program with its files, and the libraries' licences.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$WIN/CMakeCache.txt")
name=moguriko-$version-windows-x86_64
rm -rf "$WIN/dist" "$WIN/$name" "$WIN/$name.zip"
cmake --install "$WIN" --prefix "$WIN/dist" --strip >/dev/null
mg_thirdparty_licenses mingw "$WIN/dist/licenses"
# The zip holds the same files in a folder of its name.
cp -R "$WIN/dist" "$WIN/$name"
(cd "$WIN" && cmake -E tar cf "$name.zip" --format=zip "$name")
rm -rf "${WIN:?}/$name"
echo "moguriko: $WIN/dist/ and $WIN/$name.zip ($(du -k "$WIN/$name.zip" | cut -f1) KiB)" >&2

case $mode in
  --test)
    exec ctest --test-dir "$WIN" -L windows --output-on-failure -j 2 ;;
  play)
    if command -v wine >/dev/null; then
      # Without asking to install Wine's .NET and HTML engines into a new prefix.
      WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=} \
        exec wine "$WIN/dist/moguriko.exe"
    fi
    echo "moguriko: Wine is not installed (Debian: wine wine64); copy the zip to a Windows machine" >&2 ;;
esac
