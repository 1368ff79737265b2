#!/usr/bin/env bash
# run.sh DEB RELEASE [BESIDE...] - installs a release package as a DBA
# would, with apt-get install ./FILE..., into a clean Debian RELEASE root:
# DEB (a firebird<V>-morvane), the morvane-common of its release found
# beside it, and the packages BESIDE (those of the release's other
# Firebird versions, which must install side by side with it); then checks
# there that both of DEB's modules answer through its version's own server
# over TCP.  The tests folder is bound into the root: install.sh uses its
# server helper.
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 2 ] || { echo "usage: run.sh DEB RELEASE [BESIDE...]" >&2; exit 2; }
deb=$(realpath "$1")
release=$2
shift 2
tag=$(dpkg-deb -f "$deb" Version | sed 's/.*+//')
common=$(ls "$(dirname "$deb")"/morvane-common_*+"$tag"_all.deb)
beside=()
for other in "$@"; do beside+=("$(realpath "$other")"); done
exec "$here/../../scripts/debian_root.sh" --bind "$(cd "$here/.." && pwd)" --bind "$(dirname "$deb")" "$release" \
  /bin/bash "$here/install.sh" "$deb" "$common" "${beside[@]}"
