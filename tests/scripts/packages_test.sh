#!/usr/bin/env bash
# The installer of scripts/packages.sh (mg_apt): while another program holds one of the
# package manager's locks (a system installing its updates by itself), it waits, says who
# holds which lock, and runs apt-get once the lock is free; it gives up after its time. Here
# apt-get is a stand-in that writes down its arguments, and the locks are files of the test's
# own, held by flock as apt holds its own.
#
#   packages_test.sh SOURCE-DIR
set -euo pipefail
. "$1/scripts/packages.sh"

tmp=$(mktemp -d)
holder=
# Under set -e a failing command in the trap would end it early with its status: a holder
# that has already gone must not fail a test that passed.
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null || true; rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
printf '#!/bin/sh\necho "$*" >>"%s/apt-get.log"\n' "$tmp" >"$tmp/bin/apt-get"
chmod +x "$tmp/bin/apt-get"
PATH=$tmp/bin:$PATH
MG_APT_LOCKS=("$tmp/lists-lock" "$tmp/dpkg-lock")
touch "${MG_APT_LOCKS[@]}" "$tmp/apt-get.log"

fail() { echo "FAILED: $*" >&2; exit 1; }

# No lock held: apt-get runs at once, and is told to wait for dpkg's lock itself.
mg_apt -- update -q 2>"$tmp/free.err"
grep -q -- "-o DPkg::Lock::Timeout=[1-9][0-9]* update -q" "$tmp/apt-get.log" || fail "apt-get was not run: $(cat "$tmp/apt-get.log")"
[ ! -s "$tmp/free.err" ] || fail "it spoke with no lock held: $(cat "$tmp/free.err")"

# The second lock held: it says so, naming the holder and the lock, and does not run apt-get
# until the lock is free.
flock "$tmp/dpkg-lock" sh -c "touch '$tmp/held'; until [ -e '$tmp/release' ]; do sleep 0.05; done" &
holder=$!
until [ -e "$tmp/held" ]; do sleep 0.05; done
[ -n "$(mg_lock_holder "${MG_APT_LOCKS[@]}")" ] || fail "the held lock is not seen"
mg_apt -- install -y some-package 2>"$tmp/held.err" &
installer=$!
until grep -q "waiting for the package manager: flock (process $holder) holds $tmp/dpkg-lock" "$tmp/held.err"; do
  kill -0 "$installer" 2>/dev/null || fail "it ended while the lock was held: $(cat "$tmp/held.err")"
  sleep 0.05
done
! grep -q some-package "$tmp/apt-get.log" || fail "apt-get ran while the lock was held"
touch "$tmp/release"
wait "$holder"
holder=
wait "$installer" || fail "it failed after the lock was freed: $(cat "$tmp/held.err")"
grep -q "install -y some-package" "$tmp/apt-get.log" || fail "apt-get did not run after the lock was freed"
[ -z "$(mg_lock_holder "${MG_APT_LOCKS[@]}")" ] || fail "a lock is still seen as held"

# Held for longer than it waits: it gives up, says why, and apt-get never runs.
flock "$tmp/lists-lock" sh -c "touch '$tmp/held2'; until [ -e '$tmp/release2' ]; do sleep 0.05; done" &
holder=$!
until [ -e "$tmp/held2" ]; do sleep 0.05; done
if MG_APT_LOCK_TIMEOUT=0 mg_apt -- install -y other-package 2>"$tmp/timeout.err"; then
  fail "it went on with the lock held"
fi
grep -q "still busy after 0 s (flock (process $holder) holds $tmp/lists-lock)" "$tmp/timeout.err" ||
  fail "it gave up without saying why: $(cat "$tmp/timeout.err")"
! grep -q other-package "$tmp/apt-get.log" || fail "apt-get ran while the lock was held"
touch "$tmp/release2"
wait "$holder"
holder=
echo "passed"
