#!/usr/bin/env bash
# switch.sh BUILD_DIR OUTPUT.csv [SQL_DIR] - the time of the rehearsal and
# of the switch to the UDR module, and of check_indexes.sql after it (its
# rehearsal, which walks the schema and reads no table, and the check), in
# the embedded engine that isql-fb belongs to, against the size of the
# schema: 1,250, 2,500, 5,000 and 10,000 objects that reach the legacy
# functions, and one expression index for every 20 of them (500 at
# 10,000).  Of the objects, two in ten are views that call IF_SS, one in
# ten views over those, in chains of ten, three in ten PSQL functions that
# call IF_NN, three in ten PSQL procedures that call one of those, and one
# in ten triggers that call IF_NN: at 100,000 objects that is 30,000
# views, under the 32,767 relations a database holds, and 30,000 of each
# kind of routine, under the 32,767 the engine numbers.  Half the indexes
# are on a computed column that calls IF_SS, half on one of the PSQL
# functions.
# Each time is isql's whole run, the fastest of REPEATS (default 3) taken
# in turns over the sizes; each switch runs on a fresh copy of the
# database.  SQL_DIR is the folder of the scripts to time (default: the
# project's sql/); SIZES (default "1250 2500 5000 10000") the numbers of
# objects; SCRIPTS (default "rehearsal switch check_rehearsal check") the
# runs to time: the check's runs use a copy switched by ALTER FUNCTION, as
# the switch would, so they can be timed at sizes the switch takes long
# for.  REFERENCE_SQL names a folder of other scripts (an earlier
# release's) to time beside them, in the same turns on the same databases,
# at the sizes REFERENCE_SIZES names (default: SIZES); their rows go to
# before-OUTPUT.csv beside OUTPUT.csv.  Writes
# "engine,script,dependents,indexes,seconds" rows.
set -euo pipefail
unset CDPATH
build=$(cd "$1" && pwd)
output=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
sql=$(cd "${3:-$here/../sql}" && pwd)
read -r -a sizes <<<"${SIZES:-1250 2500 5000 10000}"
read -r -a scripts <<<"${SCRIPTS:-rehearsal switch check_rehearsal check}"
reference=${REFERENCE_SQL:+$(cd "$REFERENCE_SQL" && pwd)}
read -r -a reference_sizes <<<"${REFERENCE_SIZES:-${sizes[*]}}"
repeats=${REPEATS:-3}
[[ $repeats =~ ^[1-9]$ ]] || { echo "switch.sh: REPEATS must be 1 to 9, not '$repeats'" >&2; exit 2; }
for n in "${sizes[@]}"; do
  [[ $n =~ ^[1-9][0-9]*0$ ]] || { echo "switch.sh: SIZES must be multiples of 10, not '$n'" >&2; exit 2; }
done
engine=$(isql-fb -z 2>/dev/null | grep -oE 'V[0-9]+\.[0-9]+\.[0-9]+' | sed -n 1p | tr -d V)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/legacy" "$scratch/udr"
cp "$build/morvane.so" "$scratch/legacy/"
cp "$build/libmorvane_udr.so" "$scratch/udr/"
# The schema is made with the legacy module at hand, and switched without
# it, as on a server with legacy functions off.
engine_root() { eval "$(UDF_DIR=$1 UDR_DIR=$scratch/udr "$here/../scripts/fbroot.sh" "$scratch/root")"; }

schema() {  # schema DEPENDENTS: the statements that make the database
  local n=$1 views=$(($1 * 2 / 10)) chained=$(($1 / 10)) functions=$(($1 * 3 / 10)) procedures=$(($1 * 3 / 10))
  local triggers=$(($1 / 10)) indexes=$(($1 / 20))
  local tables=$(((indexes + 9) / 10)) i
  echo "CREATE DATABASE '$scratch/schema.fdb' DEFAULT CHARACTER SET UTF8;"
  echo "DECLARE EXTERNAL FUNCTION IF_SS CSTRING(20), CSTRING(10), CSTRING(20), CSTRING(20), CSTRING(20)"
  echo "  RETURNS CSTRING(20) ENTRY_POINT 'IF_SS' MODULE_NAME 'morvane';"
  echo "DECLARE EXTERNAL FUNCTION IF_NN DOUBLE PRECISION, CSTRING(10), DOUBLE PRECISION, DOUBLE PRECISION,"
  echo "  DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IF_NN' MODULE_NAME 'morvane';"
  echo "COMMIT;"
  echo "SET AUTODDL OFF;"
  for ((i = 0; i < tables; i++)); do
    echo "CREATE TABLE data_$i (id INTEGER, s VARCHAR(20), n DOUBLE PRECISION,"
    echo "  c COMPUTED BY (IF_SS(s, '<', 'm', 'low', 'high')));"
  done
  echo "COMMIT;"
  for ((i = 0; i < views; i++)); do
    echo "CREATE VIEW view_$i (id, answer) AS SELECT id, IF_SS(s, '=', 'v$i', 'yes', 'no') FROM data_$((i % tables));"
    ((i % 500 != 499)) || echo "COMMIT;"
  done
  echo "COMMIT;"
  for ((i = 0; i < chained; i++)); do
    if ((i % 10 == 0)); then
      echo "CREATE VIEW chained_$i (id, answer) AS SELECT id, answer FROM view_$i;"
    else
      echo "CREATE VIEW chained_$i (id, answer) AS SELECT id, answer FROM chained_$((i - 1));"
    fi
    ((i % 500 != 499)) || echo "COMMIT;"
  done
  echo "COMMIT;"
  echo "SET TERM ^ ;"
  for ((i = 0; i < functions; i++)); do
    echo "CREATE FUNCTION routine_$i (x DOUBLE PRECISION) RETURNS DOUBLE PRECISION AS"
    echo "BEGIN RETURN IF_NN(x, '<', $i, x, $i); END^"
    ((i % 500 != 499)) || echo "COMMIT^"
  done
  echo "COMMIT^"
  for ((i = 0; i < procedures; i++)); do
    echo "CREATE PROCEDURE procedure_$i (x DOUBLE PRECISION) RETURNS (y DOUBLE PRECISION) AS"
    echo "BEGIN y = routine_$((i % functions))(x); SUSPEND; END^"
    ((i % 500 != 499)) || echo "COMMIT^"
  done
  echo "COMMIT^"
  for ((i = 0; i < triggers; i++)); do
    echo "CREATE TRIGGER trigger_$i FOR data_$((i % tables)) BEFORE INSERT AS"
    echo "BEGIN NEW.n = IF_NN(NEW.n, '<', $i, NEW.n, $i); END^"
    ((i % 500 != 499)) || echo "COMMIT^"
  done
  echo "COMMIT^"
  echo "SET TERM ; ^"
  for ((i = 0; i < indexes; i++)); do
    if ((i % 2 == 0)); then
      echo "CREATE INDEX index_$i ON data_$((i / 10)) COMPUTED BY (c || '$i');"
    else
      echo "CREATE INDEX index_$i ON data_$((i / 10)) COMPUTED BY (routine_$i(n));"
    fi
  done
  echo "COMMIT;"
  for ((i = 0; i < tables; i++)); do
    echo "INSERT INTO data_$i (id, s, n) VALUES (1, 'a', 1);"
  done
  echo "COMMIT;"
}

# The switch's two declarations on the UDR module.
switched() {
  echo "ALTER FUNCTION IF_SS (LEFT_VALUE VARCHAR(20), OP VARCHAR(10), RIGHT_VALUE VARCHAR(20),"
  echo "  THEN_VALUE VARCHAR(20), ELSE_VALUE VARCHAR(20)) RETURNS VARCHAR(20)"
  echo "  EXTERNAL NAME 'morvane_udr!IF_SS!legacy:VVVVV' ENGINE UDR;"
  echo "ALTER FUNCTION IF_NN (LEFT_VALUE DOUBLE PRECISION, OP VARCHAR(10), RIGHT_VALUE DOUBLE PRECISION,"
  echo "  THEN_VALUE DOUBLE PRECISION, ELSE_VALUE DOUBLE PRECISION) RETURNS DOUBLE PRECISION"
  echo "  EXTERNAL NAME 'morvane_udr!IF_NN!legacy:VVVVV' ENGINE UDR;"
  echo "COMMIT;"
}
# check_indexes.sql as a rehearsal, as rehearse_switch_to_udr.sql runs it.
check_rehearsal() {  # check_rehearsal SQL_DIR: writes check_rehearsal.sql for it
  cat >"$scratch/check_rehearsal.sql" <<SQL
SET HEADING OFF;
SELECT '' FROM RDB\$DATABASE WHERE RDB\$SET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH', 'REHEARSAL') < 0;
INPUT '$1/check_indexes.sql';
SQL
}

timed() {  # timed SQL_DIR SCRIPT DATABASE INDEXES: isql's run, in seconds
  local start end sql=$1
  shift
  start=$(date +%s.%N)
  (cd "$sql" && isql-fb -q -user SYSDBA -i "$1" "$2") >"$scratch/run.log" 2>&1 ||
    { cat "$scratch/run.log" >&2; echo "switch.sh: $1 failed" >&2; exit 1; }
  end=$(date +%s.%N)
  grep -qE "^(-- )?(rehearsal: nothing was changed|committed:|would check: |checked: )" "$scratch/run.log" ||
    { cat "$scratch/run.log" >&2; echo "switch.sh: $1 did not finish" >&2; exit 1; }
  # Every index reaches IF_SS or IF_NN: a walk that misses one is wrong.
  [ "$(grep -cE "^(would|will) check index: INDEX_" "$scratch/run.log")" = "$3" ] ||
    { grep "check index" "$scratch/run.log" >&2; echo "switch.sh: $1 did not name all $3 indexes" >&2; exit 1; }
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

# All schemas first, then the runs in turns over the sizes, so that a slow
# spell of the machine falls on every size alike.
engine_root "$scratch/legacy"
for n in "${sizes[@]}"; do
  schema "$n" >"$scratch/schema.sql"
  isql-fb -q -b -user SYSDBA -i "$scratch/schema.sql" >"$scratch/schema.log" 2>&1 ||
    { tail "$scratch/schema.log"; exit 1; }
  mv "$scratch/schema.fdb" "$scratch/schema-$n.fdb"
done
engine_root ""
for n in "${sizes[@]}"; do
  cp "$scratch/schema-$n.fdb" "$scratch/checked-$n.fdb"
  switched | isql-fb -q -b -user SYSDBA "$scratch/checked-$n.fdb" >"$scratch/run.log" 2>&1 ||
    { cat "$scratch/run.log"; exit 1; }
done
declare -A best=()
keep() {  # keep CASE SECONDS: the fastest so far
  if [ -z "${best[$1]:-}" ] || awk -v a="$2" -v b="${best[$1]}" 'BEGIN { exit !(a < b) }'; then
    best[$1]=$2
  fi
}
run() {  # run SQL_DIR SCRIPT N: the time of one run
  case $2 in
    rehearsal) timed "$1" rehearse_switch_to_udr.sql "$scratch/schema-$3.fdb" $(($3 / 20)) ;;
    switch)
      cp "$scratch/schema-$3.fdb" "$scratch/switched.fdb"
      timed "$1" switch_to_udr.sql "$scratch/switched.fdb" $(($3 / 20))
      rm -f "$scratch/switched.fdb" ;;
    check_rehearsal)
      check_rehearsal "$1"
      timed "$1" "$scratch/check_rehearsal.sql" "$scratch/checked-$3.fdb" $(($3 / 20)) ;;
    check) timed "$1" check_indexes.sql "$scratch/checked-$3.fdb" $(($3 / 20)) ;;
    *) echo "switch.sh: SCRIPTS holds '$2', none of rehearsal switch check_rehearsal check" >&2; exit 2 ;;
  esac
}
for _ in $(seq "$repeats"); do
  for n in "${sizes[@]}"; do
    for script in "${scripts[@]}"; do
      seconds=$(run "$sql" "$script" "$n")
      keep "$script,$n" "$seconds"
      if [ -n "$reference" ] && [[ " ${reference_sizes[*]} " == *" $n "* ]]; then
        seconds=$(run "$reference" "$script" "$n")
        keep "reference,$script,$n" "$seconds"
      fi
    done
  done
done
written() {  # written OUTPUT PREFIX SIZE...: the fastest runs as rows
  local file=$1 prefix=$2 script n
  shift 2
  echo "engine,script,dependents,indexes,seconds" >"$file"
  for script in "${scripts[@]}"; do
    for n in "$@"; do
      echo "$engine,$script,$n,$((n / 20)),${best[$prefix$script,$n]}" | tee -a "$file"
    done
  done
}
written "$output" "" "${sizes[@]}"
if [ -n "$reference" ]; then
  written "$(dirname "$output")/before-$(basename "$output")" reference, "${reference_sizes[@]}"
fi
