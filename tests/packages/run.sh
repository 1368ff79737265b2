#!/usr/bin/env bash
# run.sh DEB RELEASE - installs a release package as a DBA would, with
# apt-get install ./FILE, into a clean Debian RELEASE root (bookworm for the
# Firebird 3.0 package, trixie for 4.0), and checks there that both of its
# modules answer through that release's own server over TCP.  The tests
# folder is bound into the root: install.sh uses its server helper.
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
deb=$(realpath "$1")
release=$2
exec "$here/../../scripts/debian_root.sh" --bind "$(cd "$here/.." && pwd)" --bind "$(dirname "$deb")" "$release" \
  /bin/bash "$here/install.sh" "$deb"
