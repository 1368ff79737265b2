#!/usr/bin/env bash
# install_tarball.sh TARBALL - runs inside a root where a Firebird release tarball
# was installed into /opt/firebird by its own installer, in a network namespace
# of its own: installs TARBALL with its install.sh (which refuses what is no
# server folder, an empty name, and a server folder where a module cannot
# go, leaving it as it was; and takes no folder a CDPATH names),
# starts the server as the installer set it up (as the user firebird, with
# the installer's SYSDBA password), allows the legacy module with the line
# install.sh prints and restarts it, declares the functions with the
# tarball's scripts over TCP and calls all nine through each module; then
# the DBA's path of INSTALL.txt (dba_path.sh), and uninstalls.  On an
# engine marked udr-only (6.0) only the UDR module is called (see below).
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
root=/opt/firebird
work=$(mktemp -d)
# The server, running as firebird, reaches the databases below this folder.
chmod 755 "$work"
tar -xzf "$1" -C "$work"
package=$(ls -d "$work"/morvane-*)
installed=("$root/UDF/morvane.so" "$root/plugins/udr/libmorvane_udr.so")

refused() {  # refused ARGUMENTS...: install.sh must fail, and say why
  if "$package/install.sh" "$@" >"$work/refused.log" 2>&1; then
    echo "install.sh did not refuse: $(printf "'%s' " "$@")"; exit 1
  fi
  sed -n '1s/^/  /p' "$work/refused.log"
}
echo "== $(basename "$package")/install.sh refuses a folder that is no Firebird server, and an empty name"
refused "$work"
refused ""
for file in "${installed[@]}"; do
  [ ! -e "$file" ] || { echo "install.sh put $file there while refusing"; exit 1; }
done

# A server's folder where a module cannot go: refused before anything is
# written, so that the folder is left exactly as it was.
echo "== install.sh refuses a server folder whose UDF/ or plugins/udr/ is no folder, or a module no file"
fake=$work/server
for case in plugins/udr:file UDF:file UDF:link UDF/morvane.so:folder plugins/udr/libmorvane_udr.so:folder; do
  IFS=: read -r path kind <<<"$case"
  rm -rf "$fake"
  mkdir -p "$fake/plugins" "$(dirname "$fake/$path")"
  : >"$fake/plugins/libEngine13.so"
  case $kind in
    file) : >"$fake/$path" ;;
    link) ln -s "$work/nowhere" "$fake/$path" ;;
    folder) mkdir "$fake/$path" ;;
  esac
  before=$(find "$fake" -printf '%y %m %s %p\n' | sort)
  refused "$fake"
  [ "$(find "$fake" -printf '%y %m %s %p\n' | sort)" = "$before" ] ||
    { echo "install.sh changed $fake while refusing ($path a $kind)"; exit 1; }
done

# The server's folder named from /opt while CDPATH names a folder that
# holds another server-like firebird/: the one named is used.  Then again.
echo "== $(basename "$package")/install.sh firebird in /opt with CDPATH set, then install.sh again"
mkdir -p "$work/decoy/firebird/plugins"
: >"$work/decoy/firebird/plugins/libEngine13.so"
(cd /opt && CDPATH="$work/decoy" "$package/install.sh" firebird) >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }
for file in "${installed[@]}"; do
  [ -e "$file" ] || { echo "install.sh firebird in /opt, with CDPATH set, did not install $file"; exit 1; }
done
if [ -e "$work/decoy/firebird/UDF" ] || [ -e "$work/decoy/firebird/plugins/udr" ]; then
  echo "install.sh wrote into the folder CDPATH names"; exit 1
fi
"$package/install.sh" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
sed 's/^/  /' "$work/install.log"
echo "== install.sh --uninstall \"\" refused"
refused --uninstall ""
for file in "${installed[@]}"; do
  [ -e "$file" ] || { echo "install.sh --uninstall \"\" removed $file"; exit 1; }
done

# /etc/hosts as Debian's installer writes it, where localhost:, as
# INSTALL.txt writes the server's address, resolves.
cp "$here/debian_hosts" /etc/hosts
# The installer's SYSDBA password, passed as INSTALL.txt says.
# shellcheck disable=SC1091
. "$root/SYSDBA.password"
export ISC_USER ISC_PASSWORD
# shellcheck source=tarball_server.sh
. "$here/tarball_server.sh"
server start
# On an engine that dies in any call of a legacy function (FIREBIRD_UDR_ONLY),
# legacy functions stay off and only the UDR module is called; declare.sql
# must refuse there, and the DBA's path, which calls the legacy module, is
# not followed.
if [ -z "${FIREBIRD_UDR_ONLY:-}" ]; then
  line=$(grep -E '^  UdfAccess = ' "$work/install.log" | sed 's/^ *//')
  # What the DBA does with the line: first in firebird.conf, then restart.
  { echo "$line"; cat "$root/firebird.conf"; } >"$work/firebird.conf"
  cat "$work/firebird.conf" >"$root/firebird.conf"
  server restart
fi
echo "server: the installer's, as user $(ps -o user= -C firebird | sort -u | paste -sd ' '), on port 3050 of its own network namespace, reached as localhost"

install -d -o firebird -g firebird "$work/data"
# shellcheck source=calls.sh
. "$here/calls.sh"
status=0
if [ -z "${FIREBIRD_UDR_ONLY:-}" ]; then
  call_both_modules "$root/bin/isql" "localhost:$work/data/" "$package/sql" || status=1
else
  grep -q "dies in any call of a legacy external function" "$work/install.log" && ! grep -q "UdfAccess = " "$work/install.log" ||
    { cat "$work/install.log"; echo "install.sh did not say that this engine takes the UDR module only"; status=1; }
  call_both_modules "$root/bin/isql" "localhost:$work/data/" "$package/sql" udr || status=1
  echo "CREATE DATABASE 'localhost:$work/data/legacy.fdb'; COMMIT;" | "$root/bin/isql" -q
  if "$root/bin/isql" -q -b -i "$package/sql/declare.sql" "localhost:$work/data/legacy.fdb" >"$work/declare.log" 2>&1 ||
     ! grep -q "^refused: this engine dies in any legacy function call" "$work/declare.log"; then
    cat "$work/declare.log"
    echo "declare.sql did not refuse on this engine"
    status=1
  else
    echo "declare.sql refuses on this engine: $(grep -m1 '^refused' "$work/declare.log" | sed 's/ *$//')"
  fi
fi
call_udr_errors "$root/bin/isql" "localhost:$work/data/udr.fdb" || status=1

[ -n "${FIREBIRD_UDR_ONLY:-}" ] || "$here/dba_path.sh" "$package" "$work" || status=1

server stop
echo "== $(basename "$package")/install.sh --uninstall"
"$package/install.sh" --uninstall | sed 's/^/  /'
for file in "$root/UDF/morvane.so" "$root/plugins/udr/libmorvane_udr.so" "$root/UDF"; do
  [ ! -e "$file" ] || { echo "still there after --uninstall: $file"; status=1; }
done
exit $status
