#!/usr/bin/env bash
# install.sh DEB [DEB...] - runs inside a clean Debian root: installs the
# packages (DEB: a firebird<V>-morvane) and the Firebird server DEB
# recommends from Debian's archive, allows the UDF
# folder, starts the server on a free loopback port with a SYSDBA password
# made for this run, declares the functions over TCP with each module's
# script from the package, and calls all nine through each module.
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
# The test's own tool (ss, for a free port), after the package and apart.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends iproute2 >/dev/null
version=$(dpkg-query -W -f='${Version}' "$package")
fb=/usr/lib/x86_64-linux-gnu/firebird/$fb_version
echo "installed $package $version beside $(dpkg-query -W -f='${Package} ${Version}' "firebird$fb_version-server")"
for module in "$fb/UDF/morvane.so" "$fb/plugins/udr/libmorvane_udr.so"; do
  [ -f "$module" ] || { echo "missing: $module"; exit 1; }
done
isql=/usr/lib/firebird/$fb_version/bin/isql-fb
[ -x "$isql" ] || isql=/usr/bin/isql-fb
server=/usr/lib/firebird/$fb_version/bin/firebird
[ -x "$server" ] || server=/usr/sbin/firebird

# shellcheck source=../server.sh
. "$here/../server.sh"
port=$(free_port)

# What a DBA sets: the UDF folder allowed.  Firebird takes the first value
# it reads for a setting, so these go first (Debian 13 sets the port in an
# included file further down).
conf=/etc/firebird/$fb_version/firebird.conf
{
  echo "UdfAccess = Restrict UDF"
  echo "RemoteServicePort = $port"
  echo "RemoteBindAddress = 127.0.0.1"
  cat "$conf"
} >"$conf.new"
mv "$conf.new" "$conf"

# A SYSDBA password for this run only, set in the security database
# embedded before the server starts, and passed through the environment.
one_run_password
security=$(ls /var/lib/firebird/"$fb_version"/system/security*.fdb)
export FIREBIRD=$fb
printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$ISC_PASSWORD" |
  "$isql" -q -user SYSDBA "$security" >/tmp/security.log 2>&1 || { cat /tmp/security.log; exit 1; }

trap stop_server EXIT
start_server "$server" /tmp/server.log "$port"
echo "server: $server on 127.0.0.1:$port"

status=0
# shellcheck source=calls.sh
. "$here/calls.sh"
call_both_modules "$isql" "127.0.0.1/$port:/var/lib/firebird/$fb_version/data/" /usr/share/morvane/sql ||
  { cat /tmp/server.log /var/log/firebird/*.log 2>/dev/null | tail -20; status=1; }
exit $status
