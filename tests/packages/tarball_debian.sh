#!/usr/bin/env bash
# tarball_debian.sh TARBALL - the Linux tarball's modules with Debian's own
# Firebird servers, on C libraries older and newer than the one they were
# built on (install_tarball_debian.sh, run inside each root, in a network
# namespace of its own):
#   Debian 11, glibc 2.31 (libpthread still a library of its own), with
#     its Firebird 3.0;
#   Debian 13, glibc 2.41, with its Firebird 4.0.
# Each loads them into a program that has only the C library, Debian's
# server and an embedded program that has only libfbclient.  The roots are
# made once and cached by debian_root.sh.  TARBALL must lie inside the
# project folder, which is bound into the roots.
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
tarball=$(realpath "$1")
case "$tarball" in
  "$project"/*) ;;
  *) echo "tarball_debian.sh: $1 is not inside $project" >&2; exit 2 ;;
esac

run_in() {  # run_in RELEASE PACKAGES
  "$project/scripts/debian_root.sh" --packages "$2" --net --bind "$project" "$1" \
    /bin/bash "$here/install_tarball_debian.sh" "$tarball"
}
echo "== Debian 11 with its Firebird 3.0"
run_in bullseye firebird3.0-server,firebird3.0-utils,firebird-dev,gcc,libc6-dev,iproute2
echo "== Debian 13 with its Firebird 4.0"
# The packages of scripts/on_release.sh's Debian 13 root, where
# scripts/firebird.sh 4.0 runs on Debian 12, so that the two share one
# cached root; they hold all that the test needs.
run_in trixie "$("$project/scripts/deps.sh" --list trixie build test firebird package)"
