#!/usr/bin/env bash
# install.sh DEB [DEB...] - runs inside a clean Debian root: installs the
# packages (DEB: a firebird<V>-morvane, the others beside it) and the
# Firebird server DEB recommends from Debian's archive, as the README says,
# then, in a network namespace of its own (port 3050 free, nothing reaches
# the host), runs the DBA's path on that server as Debian ships it
# (dba_path_debian.sh).
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
deb=$1
package=$(dpkg-deb -f "$deb" Package)
fb_version=$(sed -E 's/^firebird(.*)-morvane$/\1/' <<<"$package")

echo "== apt-get install $(printf './%s ' "${@##*/}")"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/tmp/apt.log 2>&1 ||
  { tail -30 /tmp/apt.log; exit 1; }
# The test's own tools (ip, ss), after the package and apart.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends iproute2 >/dev/null
fb=/usr/lib/x86_64-linux-gnu/firebird/$fb_version
echo "installed $package $(dpkg-query -W -f='${Version}' "$package") beside" \
  "$(dpkg-query -W -f='${Package} ${Version}' "firebird$fb_version-server")"
for module in "$fb/UDF/morvane.so" "$fb/plugins/udr/libmorvane_udr.so"; do
  [ -f "$module" ] || { echo "missing: $module"; exit 1; }
done
exec unshare --net /bin/bash "$here/dba_path_debian.sh" "$fb_version"
