#!/usr/bin/env bash
# install.sh DEB - runs inside a clean Debian root: installs DEB and the
# Firebird server it recommends from Debian's archive, as the README says,
# then, in a network namespace of its own (port 3050 free, nothing reaches
# the host), runs the DBA's path on that server as Debian ships it
# (dba_path_debian.sh).
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
deb=$1

echo "== apt-get install ./$(basename "$deb")"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/tmp/apt.log 2>&1 ||
  { tail -30 /tmp/apt.log; exit 1; }
# The test's own tools (ip, ss), after the package and apart.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends iproute2 >/dev/null
# The server version is the one the package's modules went to.
fb_version=$(dpkg -L morvane | sed -n 's|.*/firebird/\([0-9]*\.[0-9]*\)/plugins/udr/libmorvane_udr.so$|\1|p')
[ -n "$fb_version" ] || { echo "the package holds no UDR module under a Firebird server folder"; exit 1; }
echo "installed morvane $(dpkg-query -W -f='${Version}' morvane) beside" \
  "$(dpkg-query -W -f='${Package} ${Version}' "firebird$fb_version-server")"
exec unshare --net /bin/bash "$here/dba_path_debian.sh" "$fb_version"
