#!/usr/bin/env bash
# dba_path.sh PACKAGE WORK - run by install_tarball.sh on the tarball server it
# started with the legacy module allowed: the DBA's path of the unpacked
# tarball PACKAGE's INSTALL.txt, each command read from it and run as
# written there, from PACKAGE (its sql/ folder), with SYSDBA's login taken
# from the installer's file through ISC_USER and ISC_PASSWORD.  Only the
# database names change, where the path needs more than one database.
#  - The databases' folder and a first database, made as step 0 says; the
#    UDR module declared into it (step 3), all nine called.
#  - An old database, made the same way and declared the legacy way with a
#    UNIQUE expression index on IF_NN, is backed up through the server;
#    legacy functions are switched off and the server restarted.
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
package=$1 work=$2
fb=/opt/firebird/bin
data=/srv/firebird
# shellcheck source=tarball_server.sh
. "$here/tarball_server.sh"
# shellcheck source=calls.sh
. "$here/calls.sh"
status=0
fail() { echo "$1"; status=1; }
step() {  # step PATTERN [DATABASE]: INSTALL.txt's one command that starts with PATTERN, on DATABASE
  local lines
  lines=$(grep -E "^ +$1" "$package/INSTALL.txt" | sed 's/^ *//; s/  *# .*$//')
  [ "$(grep -c . <<<"$lines")" -eq 1 ] || { echo "INSTALL.txt has no single command starting with '$1': $lines" >&2; return 1; }
  sed "s|/srv/firebird/database\.fdb|$data/${2:-database}.fdb|g; s|/path/to/old\.fdb|$data/old.fdb|g" <<<"$lines"
}
run() {  # run COMMAND-LINE: shows it, runs it in this shell, then its output indented
  local log status=0
  [ -n "$1" ] || { echo "a command of INSTALL.txt is missing (above)"; exit 1; }
  log=$(mktemp)
  echo "\$ ${1#"$fb/"}"
  eval "$1" >"$log" 2>&1 || status=$?
  sed 's/ *$//; /^$/d; s/^/    /' "$log"
  return $status
}
query() {  # query DATABASE SQL: the rows, with no heading
  { echo "SET HEADING OFF; $2" | "$fb/isql" -q "$1" 2>&1 || true; } | sed 's/ *$//; /^$/d'
}

echo "== the DBA's path of INSTALL.txt on $(isql-fb -z </dev/null | sed -n '1s/.* Firebird /Firebird /p') from its tarball"
cd "$package"
run "$(step 'install -d -o firebird')"
for database in first old; do run "$(step 'echo "CREATE DATABASE' "$database")"; done
run "$(step "$fb/isql -i sql/udr_declare.sql" first)"
calls_answer "$fb/isql" "localhost:$data/first.fdb" "udr module, declared as INSTALL.txt says" || status=1
run "$(step "$fb/isql -i sql/declare.sql" old)"
"$fb/isql" -q -b "localhost:$data/old.fdb" <<'SQL'
CREATE TABLE amounts (id INTEGER NOT NULL PRIMARY KEY, n DOUBLE PRECISION);
CREATE UNIQUE INDEX amounts_size ON amounts COMPUTED BY (IF_NN(n, '<', 0, -n, n));
INSERT INTO amounts VALUES (1, 1);
INSERT INTO amounts VALUES (2, -2);
COMMIT;
SQL
cd "$work"
run "$(step "$fb/gbak -b")"
cd "$package"
# Legacy functions off, as on a server that never allowed them.
grep -v '^UdfAccess' /opt/firebird/firebird.conf >"$work/firebird.conf"
cat "$work/firebird.conf" >/opt/firebird/firebird.conf
echo "\$ /etc/init.d/firebird restart   # firebird.conf without its UdfAccess line"
server restart

# The restore command without localhost:, by the embedded gbak as root,
# makes a file that only root may open.
restore=$(step "$fb/gbak -c -i")
run "$(sed "s|old.fbk|$work/old.fbk|; s|localhost:$data/database.fdb|$data/embedded.fdb|" <<<"$restore")"
owner=$(stat -c '%U:%G %a' "$data/embedded.fdb")
refusal=$(query "localhost:$data/embedded.fdb" "SELECT COUNT(*) FROM amounts;")
if [ "$owner" = "root:root 660" ] && grep -q "Permission denied" <<<"$refusal"; then
  echo "    $owner; through the server: $(grep -E '^I/O error' <<<"$refusal") ... Permission denied"
else
  fail "the embedded restore gave $owner, and the server said: $refusal"
fi
run "$(step 'chown firebird:firebird' embedded)"
rows=$(query "localhost:$data/embedded.fdb" "SELECT 'rows ' || COUNT(*) FROM amounts;")
if [ "$rows" = "rows 2" ]; then echo "    through the server: $rows"; else fail "after chown: $rows"; fi

# Without -i, the expression index cannot be built: the database is left
# shut down, and gstat -h says so until gfix -online.
run "$(sed "s|old.fbk|$work/old.fbk|; s| -i | |; s|/database.fdb|/plain.fdb|" <<<"$restore")" || true
gstat=$(step "$fb/gstat -h" plain)
shut=$(run "$gstat")
echo "$shut"
grep -qE 'shutdown|maintenance' <<<"$shut" || fail "gstat -h shows no shutdown after the failed restore"
run "$(step "$fb/gfix -online normal" plain)"
online=$(run "$gstat")
echo "$online"
if ! grep -q Attributes <<<"$online" || grep -qE 'shutdown|maintenance' <<<"$online"; then
  fail "gstat -h does not show the database online after gfix -online"
fi

# The path INSTALL.txt gives: restore through the server with the indexes
# off, switch, build the indexes.
run "${restore//old.fbk/$work/old.fbk}"
owner=$(stat -c '%U:%G' "$data/database.fdb")
if [ "$owner" = firebird:firebird ]; then echo "    $owner"; else fail "restored through the server, the file is $owner's"; fi
run "$(step "$fb/isql -i sql/rehearse_switch_to_udr.sql")" >"$work/rehearse.log"
grep -E '^\$|rehearsal' "$work/rehearse.log" || fail "the rehearsal did not report"
run "$(step "$fb/isql -i sql/switch_to_udr.sql")" >"$work/switch.log"
grep -E '^\$|committed' "$work/switch.log" || fail "the switch did not commit"
run "$(step "$fb/isql -i sql/activate_indexes.sql")"
database=localhost:$data/database.fdb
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
