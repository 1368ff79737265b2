#!/usr/bin/env bash
# tarball_debian.sh TARBALL - the Linux tarball's modules with Debian's own
# Firebird servers, on C libraries older and newer than the one they were
# built on (install_tarball_debian.sh, run inside each root, in a network
# namespace of its own): each older release of firebird-versions.txt (its
# C library older than the oldest release's, which builds the tarball)
# with the Firebird it packages, and the newest release with its own.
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
    /bin/bash "$here/install_tarball_debian.sh" "$tarball" </dev/null
}
# shellcheck source=../../scripts/firebird_versions.sh
. "$project/scripts/firebird_versions.sh"
while read -r release number version; do
  echo "== Debian $number with its Firebird $version"
  run_in "$release" "firebird$version-server,firebird$version-utils,firebird-dev,gcc,libc6-dev,iproute2"
done < <(fb_older)
newest=$(fb_releases | sed -n '$p')
echo "== Debian $(fb_release_number "$newest") with its Firebird $(fb_release_version "$newest")"
# The packages of the root that scripts/debian_root.sh --project makes of
# that release, where scripts/firebird.sh runs its versions from an older
# one, so that the two share one cached root; they hold all that the test
# needs.
run_in "$newest" "$("$project/scripts/deps.sh" --list "$newest" build test firebird package)"
