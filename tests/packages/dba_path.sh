#!/usr/bin/env bash
# dba_path.sh SQL_DIR WORK - run by install_tarball.sh on the 5.0 server it
# started with the legacy module allowed: the DBA's path of INSTALL.txt,
# each command as written there, with SYSDBA's user and password taken
# from the installer's file through ISC_USER and ISC_PASSWORD.
#  - An old database, declared the legacy way with a UNIQUE expression
#    index on IF_NN, is backed up through the server; legacy functions are
#    switched off and the server restarted.
#  - Restored by the embedded gbak as root, the file is root's, and the
#    server (the user firebird) cannot open it until it is chowned.
#  - Restored through the server without -i, gbak fails to build the index
#    and leaves the database shut down: gstat -h shows it, gfix -online
#    opens it, and gstat -h shows that too.
#  - Restored through the server with -i, rehearsed and switched with
#    switch_to_udr.sql, and its indexes built with activate_indexes.sql: the index is active,
#    a query uses it, and it refuses a duplicate key.
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
sql=$1 work=$2
fb=/opt/firebird/bin
data=$work/dba
install -d -o firebird -g firebird "$data"
# shellcheck source=tarball_server.sh
. "$here/tarball_server.sh"
status=0
fail() { echo "$1"; status=1; }
run() {  # run COMMAND...: shows the command, then its output indented
  echo "\$ ${*#"$fb/"}"
  "$@" 2>&1 | sed 's/ *$//; /^$/d; s/^/    /'
}
query() {  # query DATABASE SQL: the rows, with no heading
  { echo "SET HEADING OFF; $2" | "$fb/isql" -q "$1" 2>&1 || true; } | sed 's/ *$//; /^$/d'
}

echo "== the DBA's path on Firebird 5.0 from its tarball"
echo "CREATE DATABASE '127.0.0.1:$data/old.fdb';" | "$fb/isql" -q
"$fb/isql" -q -b -i "$sql/declare.sql" "127.0.0.1:$data/old.fdb"
"$fb/isql" -q -b "127.0.0.1:$data/old.fdb" <<'SQL'
CREATE TABLE amounts (id INTEGER NOT NULL PRIMARY KEY, n DOUBLE PRECISION);
CREATE UNIQUE INDEX amounts_size ON amounts COMPUTED BY (IF_NN(n, '<', 0, -n, n));
INSERT INTO amounts VALUES (1, 1);
INSERT INTO amounts VALUES (2, -2);
COMMIT;
SQL
run "$fb/gbak" -b "127.0.0.1:$data/old.fdb" "$work/old.fbk"
# Legacy functions off, as on a server that never allowed them.
grep -v '^UdfAccess' /opt/firebird/firebird.conf >"$work/firebird.conf"
cat "$work/firebird.conf" >/opt/firebird/firebird.conf
echo "\$ /etc/init.d/firebird restart   # firebird.conf without its UdfAccess line"
server restart

# The embedded gbak, run as root, makes a file that only root may open.
run "$fb/gbak" -c -i "$work/old.fbk" "$data/embedded.fdb"
owner=$(stat -c '%U:%G %a' "$data/embedded.fdb")
refusal=$(query "127.0.0.1:$data/embedded.fdb" "SELECT COUNT(*) FROM amounts;")
if [ "$owner" = "root:root 660" ] && grep -q "Permission denied" <<<"$refusal"; then
  echo "    $owner; through the server: $(grep -E '^I/O error' <<<"$refusal") ... Permission denied"
else
  fail "the embedded restore gave $owner, and the server said: $refusal"
fi
run chown firebird:firebird "$data/embedded.fdb"
rows=$(query "127.0.0.1:$data/embedded.fdb" "SELECT 'rows ' || COUNT(*) FROM amounts;")
if [ "$rows" = "rows 2" ]; then echo "    through the server: $rows"; else fail "after chown: $rows"; fi

# Without -i, the expression index cannot be built: the database is left
# shut down, and gstat -h says so until gfix -online.
attributes() { "$fb/gstat" -h "$1" | grep -E '^[[:space:]]*Attributes' | tr -s '\t ' ' ' | sed 's/^ //'; }
run "$fb/gbak" -c "$work/old.fbk" "127.0.0.1:$data/plain.fdb" || true
shut=$(attributes "$data/plain.fdb")
echo "\$ gstat -h $data/plain.fdb | grep Attributes"
echo "    $shut"
grep -qE 'shutdown|maintenance' <<<"$shut" || fail "gstat -h shows no shutdown after the failed restore"
run "$fb/gfix" -online normal "127.0.0.1:$data/plain.fdb"
online=$(attributes "$data/plain.fdb")
echo "\$ gstat -h $data/plain.fdb | grep Attributes"
echo "    $online"
! grep -qE 'shutdown|maintenance' <<<"$online" || fail "gstat -h still shows a shutdown after gfix -online"

# The path INSTALL.txt gives: restore through the server with the indexes
# off, switch, build the indexes.
run "$fb/gbak" -c -i "$work/old.fbk" "127.0.0.1:$data/restored.fdb"
owner=$(stat -c '%U:%G' "$data/restored.fdb")
if [ "$owner" = firebird:firebird ]; then echo "    $owner"; else fail "restored through the server, the file is $owner's"; fi
run "$fb/isql" -i "$sql/rehearse_switch_to_udr.sql" "127.0.0.1:$data/restored.fdb" | grep -E '^\$|rehearsal' || true
run "$fb/isql" -i "$sql/switch_to_udr.sql" "127.0.0.1:$data/restored.fdb" | grep -E '^\$|committed' || true
run "$fb/isql" -i "$sql/activate_indexes.sql" "127.0.0.1:$data/restored.fdb"
database=127.0.0.1:$data/restored.fdb
inactive=$(query "$database" "SELECT 'inactive ' || COUNT(*) FROM RDB\$INDICES WHERE RDB\$INDEX_INACTIVE <> 0;")
plan=$(query "$database" "SET PLAN; SELECT id FROM amounts WHERE IF_NN(n, '<', 0, -n, n) = 2;")
duplicate=$(query "$database" "INSERT INTO amounts VALUES (3, 2);")
if [ "$inactive" = "inactive 0" ] && grep -q "INDEX (AMOUNTS_SIZE)" <<<"$plan" && grep -qE '^ *2$' <<<"$plan" &&
   grep -q "attempt to store duplicate value" <<<"$duplicate"; then
  echo "    every index active; $(grep PLAN <<<"$plan"); a duplicate key refused"
else
  fail "after activate_indexes.sql: $inactive; $plan; $duplicate"
fi
exit $status
