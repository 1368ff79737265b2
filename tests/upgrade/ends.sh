#!/usr/bin/env bash
# ends.sh BUILD_DIR - every DBA script ends, in the engine that isql-fb
# belongs to, with legacy functions off (UdfAccess = None), and leaves a
# report line saying what happened: each run has a time limit of its own
# (LIMIT seconds, default 60) and is killed past it, which fails the test.
#
# The database: a table with an expression index over IF_NN and another
# over a function of another legacy module, which the switch leaves alone
# and which cannot load here; and a second table the same, but whose
# index calls that function through a PSQL function, which check_indexes.sql
# must name with it.  Planning any statement on such a table compiles
# its index expressions; on Firebird 3.0 (and 4.0 before 4.0.6)
# the one that fails leaves the table's index root page latched, and the
# attachment then never ends.  On it, in this order, each script the
# project ships (one not in the tree is skipped, and said so): the
# rehearsal, the switch, activate_indexes.sql, check_indexes.sql, and the
# switch again.  Then, on a database whose table has a UNIQUE expression
# index over IF_NN, the switch followed, in the same attachment, by an
# insert into that table, which must go through.  All of it embedded (isql
# on the file) and through a server in SuperServer and in SuperClassic.
set -euo pipefail
unset CDPATH
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
sql=$(cd "$here/../../sql" && pwd)
limit=${LIMIT:-60}
server=${FIREBIRD_SERVER:-/usr/sbin/firebird}
# shellcheck source=../server.sh
. "$here/../server.sh"

scratch=$(mktemp -d)
run_pid=
cleanup() {
  [ -z "$run_pid" ] || kill -KILL "$run_pid" 2>/dev/null || true
  stop_server
  rm -rf "$scratch"
}
trap cleanup EXIT
# shellcheck source=../engine_tools.sh
. "$here/../engine_tools.sh"
engine_tools "$scratch/tools"
mkdir -p "$scratch/legacy" "$scratch/udr"
cp "$build/morvane.so" "$scratch/legacy/"
# The other module: the legacy module under another name.
cp "$build/morvane.so" "$scratch/legacy/other_module.so"
cp "$build/libmorvane_udr.so" "$scratch/udr/"
engine_root() {  # engine_root ROOT UDF_DIR [FIREBIRD_CONF_LINE...]
  local root=$1 udf=$2
  shift 2
  eval "$(UDF_DIR=$udf UDR_DIR=$scratch/udr "$here/../../scripts/fbroot.sh" "$scratch/$root" "$@")"
}

# Made with legacy functions on.
engine_root make "$scratch/legacy"
(
  cd "$scratch"
  isql-fb -q -b -user SYSDBA <<SQL
CREATE DATABASE '$scratch/other.fdb';
INPUT '$sql/declare.sql';
DECLARE EXTERNAL FUNCTION OTHER_NN DOUBLE PRECISION, CSTRING(10), DOUBLE PRECISION, DOUBLE PRECISION,
  DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IF_NN' MODULE_NAME 'other_module';
CREATE TABLE T (ID INTEGER, S VARCHAR(20), N DOUBLE PRECISION);
INSERT INTO T VALUES (1, 'a', -1);
INSERT INTO T VALUES (2, 'b', 2);
COMMIT;
CREATE INDEX T_NN ON T COMPUTED BY (IF_NN(N, '>', 0e0, N, 0e0));
CREATE INDEX T_OTHER ON T COMPUTED BY (OTHER_NN(N, '<', 0e0, -N, N));
COMMIT;
SET TERM ^;
CREATE FUNCTION VIA_OTHER (N DOUBLE PRECISION) RETURNS DOUBLE PRECISION DETERMINISTIC AS
BEGIN
  RETURN OTHER_NN(N, '<', 0e0, -N, N);
END^
SET TERM ;^
CREATE TABLE V (ID INTEGER, N DOUBLE PRECISION);
INSERT INTO V VALUES (1, -1);
COMMIT;
CREATE INDEX V_NN ON V COMPUTED BY (IF_NN(N, '>', 0e0, N, 0e0));
CREATE INDEX V_VIA ON V COMPUTED BY (VIA_OTHER(N));
COMMIT;
CREATE DATABASE '$scratch/unique.fdb';
INPUT '$sql/declare.sql';
CREATE TABLE U (ID INTEGER, N DOUBLE PRECISION);
INSERT INTO U VALUES (1, 1);
INSERT INTO U VALUES (2, 2);
COMMIT;
CREATE UNIQUE INDEX U_N ON U COMPUTED BY (IF_NN(N, '>', 0e0, N, -N));
COMMIT;
SQL
) >"$scratch/create.log" 2>&1 || { cat "$scratch/create.log"; exit 1; }

# The insert right after the switch, in the switch's attachment.
cat >"$scratch/switch_then_insert.sql" <<SQL
INPUT '$sql/switch_to_udr.sql';
INSERT INTO U VALUES (3, 3);
SELECT 'inserted after the switch: ' || COUNT(*) || ' row(s)' FROM U;
COMMIT;
SQL

# Report lines: what isql prints outside its error messages (from
# "Statement failed" to "After line ..."), rows folded into lines.
report_lines() {  # report_lines LOG
  sed 's/ *$//; /^$/d' "$1" | sed '/^Statement failed/,/^After line/d' |
    awk '/^  / { line = line " " substr($0, 3); next } { if (line != "") print line; line = $0 }
         END { if (line != "") print line }'
}

status=0
fail() { echo "  FAULT: $1"; status=1; }

# Runs SCRIPT on DATABASE, from sql/ (where the scripts INPUT one another),
# killing isql past the limit.  Prints isql's exit status and the last
# report line; fails when the run does not end, or ends without a report
# line, or with one that only announces what was still to come.  Returns 1
# when it did not end: the engine stays stuck, and nothing after it can
# run there.
run() {  # run TITLE SCRIPT DATABASE
  local title=$1 script=$2 database=$3 log=$scratch/run.log waited=0 code=0 last
  (cd "$sql" && exec isql-fb -q -user SYSDBA -i "$script" "$database") >"$log" 2>&1 &
  run_pid=$!
  while kill -0 "$run_pid" 2>/dev/null && [ "$waited" -lt $((limit * 10)) ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$run_pid" 2>/dev/null; then
    kill -KILL "$run_pid" 2>/dev/null || true
    wait "$run_pid" 2>/dev/null || true
    run_pid=
    fail "$title: did not end within $limit s (killed); its last lines: $(sed 's/ *$//; /^$/d' "$log" | tail -3 | tr '\n' '|')"
    return 1
  fi
  wait "$run_pid" || code=$?
  run_pid=
  last=$(report_lines "$log" | tail -1)
  echo "  $title: exit status $code; last report line: ${last:-none}"
  if [ -z "$last" ]; then
    fail "$title: no report line, only: $(sed 's/ *$//; /^$/d' "$log" | tail -3 | tr '\n' '|')"
  elif [[ "$last" =~ ^(committing:|will ) ]]; then
    fail "$title: its last report line announces a step it never reports"
  fi
  last_report=$last
  last_status=$code
}

# The scripts in turn on a copy of each database, reached through AT: ""
# for the file itself, "HOST/PORT:" for a server.
mode() {  # mode TITLE AT
  local at=$2
  echo "== $1"
  cp "$scratch/other.fdb" "$scratch/other_run.fdb"
  cp "$scratch/unique.fdb" "$scratch/unique_run.fdb"
  for script in rehearse_switch_to_udr.sql switch_to_udr.sql activate_indexes.sql check_indexes.sql \
                switch_to_udr.sql; do
    if [ ! -f "$sql/$script" ]; then
      echo "  $script: not in the tree, skipped"
      continue
    fi
    run "$script" "$script" "$at$scratch/other_run.fdb" || return 0
    if [ "$script" = check_indexes.sql ] && ! report_lines "$scratch/run.log" |
      grep -q '^index not checked: V_NN: .*OTHER_NN (module other_module) through the PSQL routine VIA_OTHER,'; then
      fail "check_indexes.sql: V_NN not reported as blocked by OTHER_NN through VIA_OTHER: $(tail -8 "$scratch/run.log")"
    fi
  done
  run "switch, then an insert in its attachment" "$scratch/switch_then_insert.sql" \
    "$at$scratch/unique_run.fdb" || return 0
  if [ "$last_status" != 0 ] || [ "$last_report" != "inserted after the switch: 3 row(s)" ]; then
    fail "the insert after the switch did not go through"
  fi
}

engine_root embedded ""
mode "embedded" ""

port=$(free_port)
one_run_password
for server_mode in Super SuperClassic; do
  PORT=$port engine_root "$server_mode" "" "ServerMode = $server_mode"
  rm -f "$FIREBIRD/security.fdb"
  (
    cd "$scratch"
    echo "CREATE DATABASE '$FIREBIRD/security.fdb' USER 'SYSDBA';" | isql-fb -q
    printf "CREATE USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$ISC_PASSWORD" |
      isql-fb -q "$FIREBIRD/security.fdb"
  ) >"$scratch/security.log" 2>&1 || { cat "$scratch/security.log"; exit 1; }
  start_server "$server" "$scratch/server.log" "$port"
  mode "through a server, ServerMode = $server_mode" "127.0.0.1/$port:"
  stop_server
done

[ "$status" = 0 ] && echo "every script ended, each with a report line"
exit $status
