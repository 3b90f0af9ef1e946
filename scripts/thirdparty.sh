#!/usr/bin/env bash
# The libraries of the browser (wasm) and Windows (mingw) builds, cross-built from Debian's own
# source packages at the versions of the machine's libfreetype-dev and libsdl2-dev, so that every
# build of the game uses the same FreeType and SDL2. Each library is installed into a prefix in a
# cache directory that later runs reuse; see docs/thirdparty.md.
#
# Sourced by the scripts of those builds (call mg_thirdparty TARGET), or run on its own:
#   scripts/thirdparty.sh wasm|mingw [--tests]
# which prints the variables as export lines; --tests also builds the libraries that only the
# tests link. The Debian packages the tests run with are scripts/packages.sh's (web-test,
# windows-test), which scripts/test.sh and scripts/windows.sh install.

. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

MG_MINGW_TOOLCHAIN=$MG_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake
MG_THIRDPARTY_DIR=${MG_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/moguriko}/thirdparty

# mg_thirdparty_libraries TARGET [--tests]: the libraries of a target, in build order, each as
# NAME:SOURCE-PACKAGE:BINARY-PACKAGE; NAME is the library's CMake package name, and the source
# version fetched is that of the installed binary package. With --tests, also those that only
# the tests link (GoogleTest for mingw).
mg_thirdparty_libraries() {
  case $1 in
    wasm) echo freetype:freetype:libfreetype-dev ;;
    mingw)
      echo freetype:freetype:libfreetype-dev SDL2:libsdl2:libsdl2-dev
      [ "${2:-}" != --tests ] || echo GTest:googletest:libgtest-dev ;;
    *) echo "moguriko: unknown target '$1' (wasm or mingw)" >&2; return 1 ;;
  esac
}

# mg_toolchain TARGET: installs what building for TARGET needs and exports its settings:
# wasm: EMSDK_PYTHON and NODE_PATH (Debian's emcc needs both); mingw: MG_MINGW_TOOLCHAIN, the
# CMake toolchain file.
mg_toolchain() {
  case $1 in
    wasm)
      mg_install wasm
      export EMSDK_PYTHON=/usr/bin/python3
      case ":${NODE_PATH:-}:" in
        *:/usr/share/nodejs:*) ;;
        *) export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} ;;
      esac ;;
    mingw)
      mg_install mingw
      export MG_MINGW_TOOLCHAIN ;;
    *) mg_thirdparty_libraries "$1" ;;
  esac
}

# mg_thirdparty TARGET [--tests]: builds the libraries of TARGET (with --tests, also those only
# the tests link), or finds them in the cache, and exports MG_<TARGET>_<NAME>_PREFIX for each
# (MG_WASM_FREETYPE_PREFIX, MG_MINGW_SDL2_PREFIX, ...) and MG_<TARGET>_PREFIX, all of them as a
# CMake list. Call it under set -e.
mg_thirdparty() {
  local target=$1 libs lib name prefix all=()
  libs=$(mg_thirdparty_libraries "$target" "${2:-}")
  mg_toolchain "$target" >&2
  for lib in $libs; do
    IFS=: read -r name _ _ <<<"$lib"
    prefix=$(mg_thirdparty_library "$target" "$lib")
    echo "moguriko: $target $name: $prefix" >&2
    export "MG_${target^^}_${name^^}_PREFIX=$prefix"
    all+=("$prefix")
  done
  export "MG_${target^^}_PREFIX=$(IFS=';'; echo "${all[*]}")"
}

# mg_thirdparty_stale BUILD-DIR TARGET: whether the CMake cache in BUILD-DIR names another build
# (an older version or recipe) of one of the libraries that mg_thirdparty TARGET exported: the
# cache keeps what find_package found, so such a directory needs a fresh configure.
mg_thirdparty_stale() {
  local cache=$1/CMakeCache.txt target=$2 lib name var stem line rest
  [ -f "$cache" ] || return 1
  for lib in $(mg_thirdparty_libraries "$target" --tests); do
    IFS=: read -r name _ _ <<<"$lib"
    var=MG_${target^^}_${name^^}_PREFIX
    [ -n "${!var:-}" ] || continue
    # Each path in the cache that starts like this library's prefixes, up to its next / or ;.
    stem=$MG_THIRDPARTY_DIR/$target/$name-
    while IFS= read -r line; do
      while [[ $line == *"$stem"* ]]; do
        rest=${line#*"$stem"}
        [ "$stem${rest%%[/;]*}" = "${!var}" ] || return 0
        line=$rest
      done
    done < <(grep -F "$stem" "$cache")
  done
  return 1
}

# mg_thirdparty_print TARGET: the variables mg_thirdparty exported, as export lines.
mg_thirdparty_print() {
  local var
  for var in $(compgen -v "MG_${1^^}_") EMSDK_PYTHON NODE_PATH; do
    case $var in
      EMSDK_PYTHON | NODE_PATH) [ "$1" = wasm ] || continue ;;
    esac
    printf 'export %s=%q\n' "$var" "${!var}"
  done
}

# mg_thirdparty_licenses TARGET DIR: copies the licence and copyright files of TARGET's libraries
# into DIR/<name>/; a distribution of the game must carry them. For mingw that includes MinGW-w64's
# copyright file, for the winpthreads library that -static links into the .exe. A library that only
# the tests link (GoogleTest) has no licences directory and is left out.
mg_thirdparty_licenses() {
  local target=$1 dir=$2 var="MG_${1^^}_PREFIX" prefix
  [ -n "${!var:-}" ] || mg_thirdparty "$target"
  mkdir -p "$dir"
  local IFS=';'
  for prefix in ${!var}; do
    [ ! -d "$prefix/share/licenses" ] || cp -R "$prefix/share/licenses/." "$dir/"
  done
  if [ "$target" = mingw ]; then
    mkdir -p "$dir/mingw-w64"
    cp /usr/share/doc/mingw-w64-common/copyright "$dir/mingw-w64/"
  fi
}

# mg_thirdparty_library TARGET NAME:SOURCE-PACKAGE:BINARY-PACKAGE: prints the prefix of one
# library, building it first when the cache has none for this source version, toolchain and
# recipe. A lock makes a concurrent run wait for the build instead of repeating it; the build
# runs in a temporary directory beside the prefix, which is renamed into place only when
# complete, so an interrupted run leaves no half-built prefix behind.
mg_thirdparty_library() {
  local target=$1 name srcpkg binpkg version dir prefix
  IFS=: read -r name srcpkg binpkg <<<"$2"
  # Runs in a command substitution, where bash drops set -e: every step checks for itself.
  version=$(dpkg-query -W -f='${source:Version}' "$binpkg") || return
  dir=$MG_THIRDPARTY_DIR/$target
  prefix=$dir/$name-${version//:/_}-$(mg_thirdparty_recipe_hash "$target" "$name") || return
  if [ ! -d "$prefix" ]; then
    mkdir -p "$dir" || return
    (
      set -euo pipefail
      exec 8>"$dir/.${prefix##*/}.lock"
      flock 8
      [ ! -d "$prefix" ] || exit 0
      tmp=$(mktemp -d "$dir/.build-$name-XXXXXX")
      trap 'rm -rf "$tmp"' EXIT
      echo "moguriko: building $name $version for $target" >&2
      SECONDS=0
      mg_thirdparty_fetch "$srcpkg" "$version" "$tmp/src"
      echo "moguriko: fetched $srcpkg in $SECONDS s" >&2
      "mg_thirdparty_recipe_$name" "$target" "$tmp/src" "$tmp/build" "$prefix" "$tmp/stage"
      mv -T "$tmp/stage$prefix" "$prefix"
      echo "moguriko: fetched and built $name for $target in $SECONDS s" >&2
    )
    [ -d "$prefix" ] || return
  fi
  echo "$prefix"
}

# mg_thirdparty_recipe_hash TARGET NAME: what a prefix depends on besides the source version:
# the recipe and the helpers it calls, the toolchain's packages and the toolchain file.
mg_thirdparty_recipe_hash() {
  local tools=(cmake)
  case $1 in
    wasm) tools+=(emscripten) ;;
    mingw) tools+=(gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64) ;;
  esac
  {
    declare -f "mg_thirdparty_recipe_$2" mg_thirdparty_cmake mg_thirdparty_copy
    dpkg-query -W "${tools[@]}"
    [ "$1" != mingw ] || cat "$MG_MINGW_TOOLCHAIN"
  } | sha256sum | cut -c1-12
}

# mg_thirdparty_fetch SOURCE-PACKAGE VERSION DIR: unpacks that version of a Debian source package
# (with Debian's patches applied) into DIR. apt runs with its own sources list, state and cache
# in the cache directory, locked against concurrent runs, and leaves the system's set-up alone.
mg_thirdparty_fetch() {
  local pkg=$1 version=$2 dest=$3 apt=$MG_THIRDPARTY_DIR/apt
  mkdir -p "$apt/parts" "$apt/state" "$apt/cache" "$dest.dl"
  local opts=(-q -o Dir::Etc::sourcelist="$apt/sources.list" -o Dir::Etc::sourceparts="$apt/parts"
              -o Dir::State="$apt/state" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root)
  (
    flock 9
    mg_thirdparty_deb_src_lines >"$apt/sources.list"
    mg_thirdparty_deb_src_stanzas >"$apt/parts/system.sources"
    apt-get "${opts[@]}" update >"$dest.log" 2>&1 || { cat "$dest.log" >&2; exit 1; }
    cd "$dest.dl"
    apt-get "${opts[@]}" source --download-only "$pkg=$version" >>"$dest.log" 2>&1 || {
      cat "$dest.log" >&2
      echo "moguriko: $pkg $version is not in the archive any more; upgrade the installed" \
           "binary package (apt-get install --only-upgrade ...) and run again" >&2
      exit 1
    }
  ) 9>"$apt/lock"
  dpkg-source -x "$dest.dl/${pkg}_${version#*:}.dsc" "$dest" >>"$dest.log" 2>&1 ||
    { cat "$dest.log" >&2; return 1; }
}

# The machine's own Debian mirrors and release (one-line sources.list entries and deb822 .sources
# stanzas), as deb-src entries. Entries for other suites, such as third-party repositories, are
# left out.
mg_thirdparty_codename() {
  (. /etc/os-release && echo "${VERSION_CODENAME:-}")
}

mg_thirdparty_deb_src_lines() {
  local files=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)
  awk -v release="$(mg_thirdparty_codename)" '
    $1 == "deb" {
      uri = 2
      if ($2 ~ /^\[/) { while ($uri !~ /\]$/) uri++; uri++ }
      suite = $(uri + 1)
      if (release == "" || suite == release || index(suite, release "-") == 1) {
        sub(/^[ \t]*deb/, "deb-src"); print
      }
    }' "${files[@]}" 2>/dev/null || true
}

mg_thirdparty_deb_src_stanzas() {
  local files=(/etc/apt/sources.list.d/*.sources)
  [ -e "${files[0]}" ] || return 0
  awk -v release="$(mg_thirdparty_codename)" '
    BEGIN { RS = ""; FS = "\n" }
    {
      out = ""; deb = 0; suites = ""
      for (i = 1; i <= NF; i++) {
        line = $i
        if (line ~ /^#/) continue
        key = tolower(line)
        if (key ~ /^types:/) { deb = (line ~ /[ \t]deb([ \t]|$)/); continue }
        if (key ~ /^enabled:[ \t]*no/) { deb = 0; break }
        if (key ~ /^suites:/) {
          n = split(line, s, /[ \t]+/)
          for (j = 2; j <= n; j++)
            if (release == "" || s[j] == release || index(s[j], release "-") == 1) suites = suites " " s[j]
          continue
        }
        out = out line "\n"
      }
      if (deb && suites != "") printf "Types: deb-src\nSuites:%s\n%s\n", suites, out
    }' "${files[@]}"
}

# mg_thirdparty_cmake TARGET SRC BUILD PREFIX STAGE CMAKE-ARGS...: configures a static release
# build for TARGET with Ninja (at -O2, as Debian builds its packages: -O3 compiles a third
# slower), builds it and installs it into STAGE, laid out for PREFIX.
mg_thirdparty_cmake() {
  local target=$1 src=$2 build=$3 prefix=$4 stage=$5 configure=(cmake)
  shift 5
  case $target in
    wasm) configure=(emcmake cmake) ;;
    mingw) configure+=(-DCMAKE_TOOLCHAIN_FILE="$MG_MINGW_TOOLCHAIN") ;;
  esac
  "${configure[@]}" -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 &&
    cmake --build "$build" -j "$MG_JOBS" >>"$build.log" 2>&1 &&
    DESTDIR=$stage cmake --install "$build" >>"$build.log" 2>&1 || {
      tail -n 40 "$build.log" >&2
      return 1
    }
}

# mg_thirdparty_copy SRC DIR FILE...: copies those files of a source tree into DIR.
mg_thirdparty_copy() {
  local src=$1 dir=$2
  shift 2
  mkdir -p "$dir"
  (cd "$src" && cp "$@" "$dir/")
}

# FreeType, alone: no compressed fonts, no PNG colour glyphs, no HarfBuzz auto-hinting.
# For wasm, two changes keep the browser's site small and its pixels the desktop's:
# - FreeType's anti-aliasing rasterizer flattens curves one way where SSE2 is there
#   (x86-64, so the desktop) and another way elsewhere, and the two differ by one in some
#   grey levels: it is built with SSE2, which emscripten maps onto WebAssembly SIMD;
# - only the modules that TrueType faces need are registered (the TrueType driver with
#   its bytecode hinting, the SFNT tables, the anti-aliasing and the monochrome
#   rasterizers, in FreeType's own order), so the linker leaves out the others, a third
#   of the game's .wasm. The auto-hinter is among those left out: FreeType uses it for a
#   TrueType face only when the face has no hinting instructions or when asked to.
mg_thirdparty_recipe_freetype() {
  local wasm=()
  if [ "$1" = wasm ]; then
    wasm=(-DCMAKE_C_FLAGS="-msimd128 -msse2")
    printf 'FT_USE_MODULE( %s )\n' 'FT_Driver_ClassRec, tt_driver_class' 'FT_Module_Class, sfnt_module_class' \
      'FT_Renderer_Class, ft_smooth_renderer_class' 'FT_Renderer_Class, ft_raster1_renderer_class' \
      >"$2/include/freetype/config/ftmodule.h"
  fi
  mg_thirdparty_cmake "$@" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON "${wasm[@]}"
  mg_thirdparty_copy "$2" "$5$4/share/licenses/freetype" \
    debian/copyright LICENSE.TXT docs/FTL.TXT docs/GPLv2.TXT
}

# SDL2 with what a game needs: window, keyboard, game controllers (XInput, DirectInput, HIDAPI),
# audio, message boxes and the Direct3D 9 and software renderers (SDL picks Direct3D 9 first
# anyway; HAVE_D3D11_H and HAVE_D3D12_H preset to OFF leave out the other two, a tenth of the
# compile). SDL_LIBC=OFF (SDL's own default for Windows outside MinGW) has SDL use its own C
# routines instead of probing some 150 C library functions, which was most of its configure time.
mg_thirdparty_recipe_SDL2() {
  mg_thirdparty_cmake "$@" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_LIBC=OFF \
    -DHAVE_D3D11_H=OFF -DHAVE_D3D12_H=OFF \
    -DSDL_HAPTIC=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
    -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_DISKAUDIO=OFF \
    -DSDL_OFFSCREEN=OFF -DSDL_3DNOW=OFF -DSDL_ALTIVEC=OFF -DSDL_CCACHE=OFF \
    -DSDL2_DISABLE_UNINSTALL=ON
  mg_thirdparty_copy "$2" "$5$4/share/licenses/SDL2" debian/copyright
}

# GoogleTest without GoogleMock, for the unit tests of the Windows build (run under Wine). Only the
# tests link it and they are not shipped, so it installs no licences.
mg_thirdparty_recipe_GTest() {
  mg_thirdparty_cmake "$@" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  if [ $# -lt 1 ] || [ $# -gt 2 ] || { [ $# -eq 2 ] && [ "$2" != --tests ]; }; then
    echo "usage: $0 wasm|mingw [--tests]" >&2
    exit 2
  fi
  mg_thirdparty "$@"
  mg_thirdparty_print "$1"
fi
