# The Debian packages each purpose needs, in one place (sourced by common.sh, not run).
# mg_packages PURPOSE... prints them; mg_install PURPOSE... installs those that are missing.
#
#   build         compiling the game for Linux with its tests, tools and benchmarks (build/,
#                 build-asan/)
#   play          playing it on a desktop: the faces it draws with, the X core fonts of its
#                 message boxes, the locales, libdecor's plugin (the title bar on Wayland)
#   unit          the unit tests beyond building and playing: two more faces to draw with
#   test          the Linux tests beyond those: the unit tests' faces, a virtual X server
#                 with Xlib and XTest, openbox for full screen, weston for Wayland, the
#                 installed tree's checkers
#   fuzz          clang with libFuzzer and the sanitizer runtimes, llvm-symbolizer
#   server        building the table server (src/server/): Boost's headers (Beast, Asio),
#                 nlohmann-json, SQLite's and libpq's headers, OpenSSL's libcrypto (SHA-256,
#                 the random source), utf8proc (names), libarchive (the archive's tar pieces)
#   server-test   the table server's tests: PostgreSQL 15's server, which they start in a
#                 scratch cluster of their own
#   perf          scripts/perf.sh: Xvfb, xdotool, callgrind, Python
#   wasm          the browser build's toolchain: emscripten (and FreeType's source version)
#   web           the browser's site: the faces it cuts down, fontTools, stb, xxHash, brotli
#   web-test      the browser's tests: Chromium, Node with npm
#   web-engines   the browser's tests in the other engines players bring: WebKit (its
#                 WebDriver and MiniBrowser, in a virtual X server) and Firefox ESR
#   mingw         the Windows build's toolchain: MinGW-w64 (and the source versions of the
#                 libraries cross-built with it)
#   windows       the Windows zip: icoutils packs the icon; the IPA faces ship in it
#   windows-test  the Windows tests: Wine in a virtual X server, the Linux program that plays
#                 the zip (Xlib, XTest), GoogleTest's source version, the Japanese locale,
#                 pefile for reading the program's version

mg_packages() {
  local purpose
  for purpose in "$@"; do
    case $purpose in
      build) echo build-essential cmake pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev \
                  libstb-dev libxxhash-dev libgtest-dev libbenchmark-dev ;;
      play) echo fonts-ipafont-gothic fonts-ipafont-mincho xfonts-base locales libdecor-0-plugin-1-cairo ;;
      unit) echo fonts-vlgothic fonts-dejavu-core ;;
      test) mg_packages unit
            echo xvfb libx11-dev libxtst-dev openbox weston desktop-file-utils appstream man-db ;;
      fuzz) echo clang libclang-rt-14-dev llvm ;;
      server) echo libboost1.74-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev libutf8proc-dev \
                   libarchive-dev ;;
      server-test) echo postgresql-15 ;;
      perf) echo xvfb xdotool valgrind python3 ;;
      wasm) echo cmake ninja-build dpkg-dev emscripten libfreetype-dev ;;
      web) echo fonts-ipafont-gothic fonts-ipafont-mincho python3-fonttools libstb-dev libxxhash-dev brotli ;;
      web-test)
        echo chromium
        # NodeSource's nodejs carries its own npm, and Debian's npm would replace that
        # nodejs: each is asked for only when its command is missing.
        command -v node >/dev/null || echo nodejs
        command -v npm >/dev/null || echo npm ;;
      web-engines) echo webkit2gtk-driver firefox-esr xvfb xauth ;;
      mingw) echo cmake ninja-build dpkg-dev g++-mingw-w64-x86-64 mingw-w64-tools libfreetype-dev libsdl2-dev ;;
      windows) echo icoutils fonts-ipafont-gothic fonts-ipafont-mincho ;;
      windows-test) echo wine wine64 xvfb xauth xdotool libx11-dev libxtst-dev libgtest-dev locales \
                         python3 python3-pefile ;;
      *) echo "moguriko: no package list for '$purpose'" >&2; return 1 ;;
    esac
  done
}

# How long the installer waits for another program that holds the package manager's locks
# (a system installing its updates by itself at boot), in seconds.
MG_APT_LOCK_TIMEOUT=${MG_APT_LOCK_TIMEOUT:-1200}

# mg_install PURPOSE...: installs those of the purposes' packages that are not installed yet,
# with sudo when not root. Does nothing (and touches no package lists) when all are there.
mg_install() {
  local wanted
  wanted=$(mg_packages "$@") || return
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "moguriko: not a Debian system; make sure these are installed:" $wanted >&2
    return 0
  fi
  local missing=() p
  for p in $wanted; do
    if [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" != installed ]; then
      case " ${missing[*]} " in *" $p "*) ;; *) missing+=("$p") ;; esac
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
  mg_apt "${sudo[@]}" -- update -q &&
    mg_apt "${sudo[@]}" -- install -y -q --no-install-recommends "${missing[@]}"
}

# The locks apt and dpkg take: the front-end's and dpkg's own, the package lists' and the
# downloaded packages'.
MG_APT_LOCKS=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
              /var/cache/apt/archives/lock)

# mg_apt [sudo] -- APT-GET-ARGUMENTS...: runs apt-get, first waiting (and saying so) while
# another program holds one of the package manager's locks; apt-get fails at once on a held
# lock of the package lists, and waits silently on dpkg's only when told to. A lock taken
# between the look and apt-get's start makes apt-get fail: it is waited for and apt-get
# run again. Gives up after MG_APT_LOCK_TIMEOUT seconds.
mg_apt() {
  local prefix=()
  while [ "$1" != -- ]; do prefix+=("$1"); shift; done
  shift
  local deadline=$((SECONDS + MG_APT_LOCK_TIMEOUT)) holder said=
  while :; do
    while holder=$(mg_lock_holder "${MG_APT_LOCKS[@]}") && [ -n "$holder" ]; do
      if [ $SECONDS -ge $deadline ]; then
        echo "moguriko: the package manager is still busy after ${MG_APT_LOCK_TIMEOUT} s ($holder); try again later" >&2
        return 1
      fi
      if [ "$holder" != "$said" ]; then
        echo "moguriko: waiting for the package manager: $holder" >&2
        said=$holder
      fi
      sleep 2
    done
    "${prefix[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) "$@" && return 0
    [ -n "$(mg_lock_holder "${MG_APT_LOCKS[@]}")" ] && [ $SECONDS -lt $deadline ] || return 1
  done
}

# mg_lock_holder FILE...: "COMMAND (process PID) holds FILE" for the first of the files that a
# process holds a lock on (apt and dpkg lock with fcntl), from the kernel's table of locks;
# nothing when none is held.
mg_lock_holder() {
  local file dev ino major minor pid
  for file in "$@"; do
    [ -e "$file" ] || continue
    read -r dev ino < <(stat -L -c '%d %i' "$file") || continue
    major=$(((dev >> 8) & 0xfff))
    minor=$(((dev & 0xff) | ((dev >> 12) & 0xfff00)))
    # /proc/locks: "N: POSIX ADVISORY WRITE PID MAJ:MIN:INODE START END"; waiters are marked
    # "->" and hold nothing.
    pid=$(awk -v id="$(printf '%02x:%02x:%d' "$major" "$minor" "$ino")" \
      '$2 != "->" && $6 == id { print $5; exit }' /proc/locks 2>/dev/null)
    if [ -n "$pid" ]; then
      echo "$(cat "/proc/$pid/comm" 2>/dev/null || echo "a program") (process $pid) holds $file"
      return 0
    fi
  done
}
