#!/usr/bin/env bash
# install_tarball.sh TARBALL - runs inside a root where Firebird 5.0 was
# installed into /opt/firebird by its own installer, in a network namespace
# of its own: installs TARBALL with its install.sh, allows the legacy module
# with the line install.sh prints, starts the server, declares the functions
# with the tarball's scripts over TCP and calls all nine through each
# module; then uninstalls.
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
root=/opt/firebird
work=$(mktemp -d)
tar -xzf "$1" -C "$work"
package=$(ls -d "$work"/morvane-*)

echo "== $(basename "$package")/install.sh on a folder that is no Firebird server"
if "$package/install.sh" "$work" >"$work/refused.log" 2>&1; then
  echo "install.sh took $work"; exit 1
fi
sed 's/^/  /' "$work/refused.log"

echo "== $(basename "$package")/install.sh, twice"
"$package/install.sh" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
"$package/install.sh" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
sed 's/^/  /' "$work/install.log"
line=$(grep -E '^  UdfAccess = ' "$work/install.log" | sed 's/^ *//')
# What the DBA does with the line: first in firebird.conf, then restart.
{ echo "$line"; cat "$root/firebird.conf"; } >"$work/firebird.conf"
cat "$work/firebird.conf" >"$root/firebird.conf"

# The installer's own SYSDBA password file, as its users read it.
# shellcheck disable=SC1091
. "$root/SYSDBA.password"
export ISC_USER ISC_PASSWORD
# shellcheck source=../server.sh
. "$here/../server.sh"
trap stop_server EXIT
start_server "$root/bin/firebird" "$work/server.log" 3050
echo "server: $root/bin/firebird on 127.0.0.1:3050 of its own network namespace"

mkdir -p "$work/data"
# shellcheck source=calls.sh
. "$here/calls.sh"
status=0
call_both_modules "$root/bin/isql" "127.0.0.1:$work/data/" "$package/sql" || status=1

# Errors leave the module through the C++ runtime linked into it: a value
# longer than the declared result, and a declaration it refuses.
cat >"$work/errors.sql" <<'SQL'
CREATE FUNCTION NARROW_SS (a VARCHAR(10), op VARCHAR(2), b VARCHAR(10), t VARCHAR(10), e VARCHAR(10))
  RETURNS VARCHAR(2) EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
CREATE FUNCTION WRONG_SS (a INTEGER, op VARCHAR(2), b VARCHAR(10), t VARCHAR(10), e VARCHAR(10))
  RETURNS VARCHAR(10) EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
COMMIT;
SELECT NARROW_SS('a', '=', 'a', 'long', 'x') FROM RDB$DATABASE;
SELECT WRONG_SS(1, '=', 'a', 'b', 'c') FROM RDB$DATABASE;
SELECT 'still answering' FROM RDB$DATABASE;
SQL
"$root/bin/isql" -q -i "$work/errors.sql" "127.0.0.1:$work/data/udr.fdb" >"$work/errors.log" 2>&1 || true
if grep -q "string right truncation" "$work/errors.log" && grep -q "must be declared with argument 1" "$work/errors.log" &&
   grep -q "still answering" "$work/errors.log"; then
  echo "udr module: errors raised through its own runtime reach the client; the server answers on"
else
  cat "$work/errors.log"; echo "udr module: errors did not come back as expected"; status=1
fi

stop_server
echo "== $(basename "$package")/install.sh --uninstall"
"$package/install.sh" --uninstall | sed 's/^/  /'
for file in "$root/UDF/morvane.so" "$root/plugins/udr/libmorvane_udr.so" "$root/UDF"; do
  [ ! -e "$file" ] || { echo "still there after --uninstall: $file"; status=1; }
done
exit $status
