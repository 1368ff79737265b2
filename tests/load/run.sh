#!/usr/bin/env bash
# run.sh DECLARE_SQL CLIENT SECONDS legacy|udr|psql [FIREBIRD_CONF_LINE...]
# Starts a real Firebird server on a private root and a loopback port of its
# own, runs CLIENT's connections against it for SECONDS (CLIENT - runs
# none), feeds it input it must survive, checks it still answers, and stops
# it.  The modules come from UDF_DIR and UDR_DIR (see scripts/fbroot.sh).
# With CLIENT_CASES naming the case-table program, the client-driver test
# runs there too; where it finds no driver, this exits with 77 once all
# else has passed.
set -euo pipefail
unset CDPATH
declare_sql=$1 client=$2 seconds=$3 mode=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
server=${FIREBIRD_SERVER:-/usr/sbin/firebird}
connections=12
# shellcheck source=../server.sh
. "$here/../server.sh"

scratch=$(mktemp -d)
trap 'stop_server; rm -rf "$scratch"' EXIT
port=$(free_port)
eval "$(PORT=$port "$here/../../scripts/fbroot.sh" "$scratch/root" "$@")"
one_run_password

# Embedded, before the server starts: the security database with the one
# user, and the test database with the functions and the table.
(
  cd "$scratch"
  echo "CREATE DATABASE '$scratch/root/security.fdb' USER 'SYSDBA';" | isql-fb -q
  printf "CREATE USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$ISC_PASSWORD" |
    isql-fb -q "$scratch/root/security.fdb"
  { echo "CREATE DATABASE '$scratch/load.fdb';"; cat "$declare_sql" "$here/setup.sql"; } >setup.sql
  isql-fb -q -b -i setup.sql
) >"$scratch/setup.log" 2>&1 || { cat "$scratch/setup.log"; exit 1; }

start_server "$server" "$scratch/server.log" "$port"
remote="127.0.0.1/$port:$scratch/load.fdb"
answers() {
  echo "SELECT 'server answers' FROM RDB\$DATABASE;" | isql-fb -q "$remote" 2>&1 | grep "server answers" >/dev/null
}
for try in $(seq 1 100); do
  answers && break
  kill -0 "$server_pid" 2>/dev/null || { echo "server exited"; cat "$scratch/server.log"; exit 1; }
  sleep 0.2
done
answers || { echo "server did not answer on port $port"; exit 1; }
version=$(echo "SELECT 'engine ' || rdb\$get_context('SYSTEM', 'ENGINE_VERSION') FROM RDB\$DATABASE;" |
  isql-fb -q "$remote" 2>&1 | grep -o "engine [0-9.]*" || true)
echo "server $server_pid on 127.0.0.1:$port, $version"

status=0 drivers_run=true
if [ "$client" != - ]; then
  "$client" "$remote" "$connections" "$seconds" "$mode" || status=1
fi
# Through real client drivers, with bound parameters.
if [ -n "${CLIENT_CASES:-}" ]; then
  drivers_status=0
  # The PSQL functions answer every bound call as the UDR module does.
  "$here/../clients/run.sh" "$CLIENT_CASES" "$remote" "${mode/psql/udr}" || drivers_status=$?
  if [ $drivers_status -eq 77 ]; then drivers_run=false; elif [ $drivers_status -ne 0 ]; then status=1; fi
fi

isql-fb -q -m "$remote" -i "$here/abuse.sql" >"$scratch/abuse.log" 2>&1 || true
grep -E "^(COMBINATIONS|SS|NN|TT) " "$scratch/abuse.log" || true
grep -c "^Statement failed" "$scratch/abuse.log" | sed 's/^/statements refused by the engine: /'

if kill -0 "$server_pid" 2>/dev/null && answers; then
  echo "server still up and answering"
else
  echo "server is down"
  cat "$scratch/server.log" "$scratch/root/firebird.log" 2>/dev/null | tail -20
  status=1
fi
if [ $status -eq 0 ] && ! $drivers_run; then exit 77; fi
exit $status
