# Shared by every script (sourced, not run): the Debian packages each one needs
# (scripts/packages.sh), the number of build jobs, and building through the presets of
# CMakePresets.json.

MG_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$MG_ROOT/scripts/packages.sh"

# How many jobs a build or a test run runs at once: MG_JOBS, or as many as the machine has
# cores. The libraries that thirdparty.sh builds follow it too.
MG_JOBS=${MG_JOBS:-$(nproc 2>/dev/null || echo 2)}
export MG_JOBS

# mg_configure PRESET [CMAKE-ARGUMENTS...]: configures the preset's build directory; the
# arguments (cache variables known only at run time, such as the prefixes of the libraries
# that thirdparty.sh built) go beside the preset.
mg_configure() {
  (cd "$MG_ROOT" && cmake --preset "$@")
}

# mg_compile PRESET [TARGET...]: builds the preset's targets (or the named ones) with MG_JOBS
# jobs.
mg_compile() {
  local preset=$1 targets=()
  shift
  [ $# -eq 0 ] || targets=(--target "$@")
  (cd "$MG_ROOT" && cmake --build --preset "$preset" -j "$MG_JOBS" "${targets[@]}")
}

# mg_build [TARGET...]: configures and builds build/ (the preset linux): the named targets,
# or everything.
mg_build() {
  mg_configure linux && mg_compile linux "$@"
}
