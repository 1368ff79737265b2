#!/usr/bin/env bash
# tarball_debian11.sh TARBALL - the Linux tarball's modules on a C library
# older than the one they were built on: in a Debian 11 root (glibc 2.31,
# where libpthread is still a library of its own) with Debian 11's
# Firebird 3.0, loaded by a program that has only the C library, by
# Debian's server, and by an embedded program that has only libfbclient
# (install_tarball_debian11.sh, run inside the root in a network namespace
# of its own).  The root is made once and cached by debian_root.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tarball=$(realpath "$1")
exec "$here/../../scripts/debian_root.sh" \
  --packages firebird3.0-server,firebird3.0-utils,firebird-dev,gcc,libc6-dev,iproute2 \
  --net --bind "$(cd "$here/.." && pwd)" --bind "$(dirname "$tarball")" bullseye \
  /bin/bash "$here/install_tarball_debian11.sh" "$tarball"
