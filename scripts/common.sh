# Shared by play.sh and test.sh (sourced, not run): the Debian packages the game needs
# and the CMake build into build/.

MG_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building and running the game needs.
MG_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev
             libstb-dev libgtest-dev libbenchmark-dev fonts-ipafont-gothic fonts-ipafont-mincho
             xfonts-base locales libdecor-0-plugin-1-cairo)

# mg_install PACKAGE...: installs those of the Debian packages that are not installed yet,
# with sudo when not root. Does nothing (and touches no package lists) when all are there.
mg_install() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "moguriko: not a Debian system; make sure these are installed: $*" >&2
    return 0
  fi
  local missing=() p
  for p in "$@"; do
    if [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" != installed ]; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "moguriko: these packages are missing and sudo is not available: ${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "moguriko: installing ${missing[*]}" >&2
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# mg_build [TARGET...]: configures (once) and builds into build/: the named targets, or
# everything.
mg_build() {
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake -S "$MG_ROOT" -B "$MG_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
    cmake --build "$MG_ROOT/build" -j "$(nproc 2>/dev/null || echo 2)" "${targets[@]}"
}
