#!/usr/bin/env bash
# engine.sh BUILD_DIR OUTPUT.csv [CONNECTIONS...] - the cost of a call
# inside the engine that isql-fb belongs to, per row of a stored table, in
# two parts:
#  - the modules: IF_NN, IF_TT and IF_SS through the legacy module and the
#    UDR module beside functions of the same declarations that do nothing
#    (the engine's own floor for such a call), Firebird's own IIF and
#    POSITION; IF_SS ("$" on strings of 7 to 11 bytes, 300,000 rows) at
#    widths 255, 1024, 8191 and 32765, CHARACTER SET NONE and UTF8;
#  - the editions: IF_NN, IF_TT and IF_SS ("=" on two equal values, the
#    whole value read, 100,000 rows of 16-byte and of 1 KB values, declared
#    1024 and 8191 bytes NONE) through the legacy module, the UDR module and
#    the PSQL edition (psql_declare.sql), beside the plain IIF of the same
#    condition, the reference, and a PSQL function that only returns its
#    then-value (the floor of a PSQL call).
# Embedded, each case is the fastest of five runs, taken in turns so that a
# slow spell of the machine falls on every case alike, timed by the engine
# (isql's statistics), so that starting isql and attaching count in none.
# With CONNECTIONS (as 1 8), the editions' cases run again through a
# SuperServer of the same engine, on a private root and port, at each of
# those numbers of connections at once: each connection runs the query five
# times, and its time is the median of its second to fourth runs, while
# the others run too; a case's time is the median over its connections,
# the fastest of three turns.
# Writes "engine,family,width,charset,value_bytes,connections,case,us_per_row"
# rows (connections "embedded" or a number; at several connections, the time
# per row of one connection).
set -euo pipefail
unset CDPATH
build=$(cd "$1" && pwd)
output=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
connections=("${@:3}")
engine=$(isql-fb -z 2>/dev/null | grep -oE 'V[0-9]+\.[0-9]+\.[0-9]+' | sed -n 1p | tr -d V)

scratch=$(mktemp -d)
# shellcheck source=../tests/server.sh
. "$here/../tests/server.sh"
trap 'stop_server; rm -rf "$scratch"' EXIT
# All modules in one folder: legacy ones by UdfAccess, UDR ones by plugins.conf.
mkdir -p "$scratch/modules"
cp "$build/morvane.so" "$build/bench/morvane_noop.so" "$build/libmorvane_udr.so" \
  "$build/bench/libmorvane_noop_udr.so" "$scratch/modules/"
root() { UDF_DIR="$scratch/modules" UDR_DIR="$scratch/modules" "$here/../scripts/fbroot.sh" "$scratch/root" "$@"; }
eval "$(root)"

# Declarations: for each width and character set, IF_SS and a do-nothing
# function through each module, all five arguments and the result of that
# type; the operator as wide as the values, as a plain declaration has it.
declare_strings() {  # declare_strings WIDTH CHARSET
  local w=$1 cs=$2 t="VARCHAR($1) CHARACTER SET $2" c="CSTRING($1) CHARACTER SET $2 NULL"
  local args="l $t, op $t, r $t, t $t, e $t"
  echo "CREATE FUNCTION U_SS_${w}_$cs ($args) RETURNS $t EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;"
  echo "CREATE FUNCTION UN_SS_${w}_$cs ($args) RETURNS $t EXTERNAL NAME 'morvane_noop_udr!NOOP' ENGINE UDR;"
  if [ "$cs" = NONE ] || [ "$w" -le 8191 ]; then
    for f in "L_SS:IF_SS:morvane" "LN_SS:NOOP_S:morvane_noop"; do
      IFS=: read -r name entry module <<<"$f"
      echo "DECLARE EXTERNAL FUNCTION ${name}_${w}_$cs $c, $c, $c, $c, $c RETURNS CSTRING($w) CHARACTER SET $cs ENTRY_POINT '$entry' MODULE_NAME '$module';"
    done
  fi
}
# One database for each width of the PSQL edition's strings, which declares
# its functions under their own names: in each, the legacy module's under
# L_ names, everything else the same.
widths=(255 1024 8191 32765)
psql_widths=(1024 8191)
rows=300000 pair_rows=100000
for pw in "${psql_widths[@]}"; do
  {
    echo "CREATE DATABASE '$scratch/bench_$pw.fdb';"
    sed -e 's/FUNCTION IF_/FUNCTION L_/' "$here/../sql/declare.sql"
    cat "$here/engine_declare.sql"
    for w in "${widths[@]}"; do
      declare_strings "$w" NONE
      [ "$w" -le 8191 ] && declare_strings "$w" UTF8
    done
    echo "COMMIT;"
    echo "SELECT RDB\$SET_CONTEXT('USER_SESSION', 'MORVANE_WIDTH', $pw) FROM RDB\$DATABASE;"
    cat "$here/../sql/psql_declare.sql"
    echo "SET TERM ^;"
    for f in "N:DOUBLE PRECISION" "T:TIMESTAMP"; do
      IFS=: read -r k t <<<"$f"
      echo "CREATE FUNCTION P_NOOP_$k (l $t, op VARCHAR(255) CHARACTER SET NONE, r $t, t $t, e $t)"
      echo "  RETURNS $t DETERMINISTIC AS BEGIN RETURN t; END^"
    done
    echo "SET TERM ;^"
    echo "CREATE TABLE k (i INTEGER NOT NULL);"
    echo "CREATE TABLE bench_rows (x DOUBLE PRECISION, y DOUBLE PRECISION, s VARCHAR(20) CHARACTER SET NONE,"
    echo "  t TIMESTAMP, u TIMESTAMP);"
    echo "CREATE TABLE pairs (s1 VARCHAR(16) CHARACTER SET NONE, s2 VARCHAR(16) CHARACTER SET NONE,"
    echo "  k1 VARCHAR(1024) CHARACTER SET NONE, k2 VARCHAR(1024) CHARACTER SET NONE);"
    echo "COMMIT;"
    echo "SET TERM ^;"
    echo "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 1000) DO BEGIN INSERT INTO k VALUES (:i); i = i + 1; END END^"
    echo "SET TERM ;^"
    echo "INSERT INTO bench_rows SELECT a.i, b.i, 'row-' || a.i || '-' || b.i,"
    echo "  DATEADD(a.i SECOND TO TIMESTAMP '2026-01-01 00:00:00'), DATEADD(b.i SECOND TO TIMESTAMP '2026-01-01 00:00:00')"
    echo "  FROM k a CROSS JOIN k b WHERE a.i < $((rows / 1000));"
    echo "INSERT INTO pairs SELECT LPAD(a.i || '-' || b.i, 16, 'x'), LPAD(a.i || '-' || b.i, 16, 'x'),"
    echo "  LPAD(a.i || '-' || b.i, 1024, 'x'), LPAD(a.i || '-' || b.i, 1024, 'x')"
    echo "  FROM k a CROSS JOIN k b WHERE a.i < $((pair_rows / 1000));"
    echo "COMMIT;"
  } >"$scratch/setup_$pw.sql"
  (cd "$scratch" && isql-fb -q -b -user SYSDBA -i "setup_$pw.sql") >/dev/null
done

declare -A queries=() database=() count=()
names=() served=()
add() {  # add [-s] FAMILY WIDTH CHARSET VALUE_BYTES CASE QUERY [PSQL_WIDTH]: -s also through a server
  local through=false
  [ "$1" != -s ] || { through=true; shift; }
  local key="$1,$2,$3,$4,$5"
  queries[$key]=$6
  database[$key]=$scratch/bench_${7:-8191}.fdb
  count[$key]=$rows
  [[ $6 != *" FROM pairs" ]] || count[$key]=$pair_rows
  names+=("$key")
  ! $through || served+=("$key")
}
for f in numeric:NN:x:y:SUM timestamp:TT:t:u:COUNT; do
  IFS=: read -r family kind a b total <<<"$f"
  k=${kind:0:1}
  add -s "$family" - - - firebird_iif "SELECT $total(IIF($a < $b, $a, $b)) FROM bench_rows"
  add "$family" - - - legacy_noop "SELECT $total(NOOP_$k($a, '<', $b, $a, $b)) FROM bench_rows"
  add -s "$family" - - - legacy_morvane "SELECT $total(L_$kind($a, '<', $b, $a, $b)) FROM bench_rows"
  add "$family" - - - udr_noop "SELECT COUNT(UN_$kind($a, '<', $b, $a, $b)) FROM bench_rows"
  add -s "$family" - - - udr_morvane "SELECT $total(UDR_IF_$kind($a, '<', $b, $a, $b)) FROM bench_rows"
  add "$family" - - - psql_noop "SELECT $total(P_NOOP_$k($a, '<', $b, $a, $b)) FROM bench_rows"
  add -s "$family" - - - psql_morvane "SELECT $total(IF_$kind($a, '<', $b, $a, $b)) FROM bench_rows"
done
add string - - - firebird_position "SELECT COUNT(IIF(POSITION('-7' IN s) > 0, s, NULL)) FROM bench_rows"
for w in "${widths[@]}"; do
  for cs in NONE UTF8; do
    [ "$cs" = UTF8 ] && [ "$w" -gt 8191 ] && continue
    for f in udr_noop:UN_SS udr_morvane:U_SS legacy_noop:LN_SS legacy_morvane:L_SS; do
      IFS=: read -r case name <<<"$f"
      [[ $case == legacy_* ]] && [ "$cs" = UTF8 ] && [ "$w" -gt 8191 ] && continue
      add string "$w" "$cs" - "$case" "SELECT COUNT(${name}_${w}_$cs('-7', '\$', s, s, NULL)) FROM bench_rows"
    done
  done
done
for w in "${psql_widths[@]}"; do
  for v in s:16 k:1024; do
    IFS=: read -r c bytes <<<"$v"
    add -s compare "$w" NONE "$bytes" firebird_iif "SELECT COUNT(IIF(${c}1 = ${c}2, '1', '0')) FROM pairs" "$w"
    add -s compare "$w" NONE "$bytes" legacy_morvane \
      "SELECT COUNT(L_SS_${w}_NONE(${c}1, '=', ${c}2, '1', '0')) FROM pairs" "$w"
    add -s compare "$w" NONE "$bytes" udr_morvane \
      "SELECT COUNT(U_SS_${w}_NONE(${c}1, '=', ${c}2, '1', '0')) FROM pairs" "$w"
    add -s compare "$w" NONE "$bytes" psql_morvane "SELECT COUNT(IF_SS(${c}1, '=', ${c}2, '1', '0')) FROM pairs" "$w"
  done
done

failed() {  # failed OUTPUT: stops the run on a failed statement
  if grep -q "Statement failed" "$1"; then cat "$1"; exit 1; fi
}
echo "engine,family,width,charset,value_bytes,connections,case,us_per_row" >"$output"
record() {  # record KEY CONNECTIONS US: one row, in microseconds per table row
  IFS=, read -r family width charset bytes case <<<"$1"
  awk -v k="$engine,$family,$width,$charset,$bytes,$2,$case" -v us="$3" -v n="${count[$1]}" \
    'BEGIN { printf "%s,%.3f\n", k, us / n }' | tee -a "$output"
}

declare -A best=()
for _ in 1 2 3 4 5; do
  for key in "${names[@]}"; do
    printf 'SET STATS ON;\n%s;\n' "${queries[$key]}" |
      isql-fb -q -user SYSDBA "${database[$key]}" >"$scratch/out" 2>&1
    failed "$scratch/out"
    us=$(awk -F'= *' '/^Elapsed time/ { printf "%d", $2 * 1000000 }' "$scratch/out")
    if [ -z "${best[$key]:-}" ] || [ "$us" -lt "${best[$key]}" ]; then best[$key]=$us; fi
  done
done
for key in "${names[@]}"; do record "$key" embedded "${best[$key]}"; done
[ ${#connections[@]} -gt 0 ] || exit 0

# Through a SuperServer on the same root: its own port, a security
# database with SYSDBA's password for this run alone.
port=$(free_port)
eval "$(PORT=$port root "ServerMode = Super")"
one_run_password
{
  echo "CREATE DATABASE '$scratch/root/security.fdb' USER 'SYSDBA';" | isql-fb -q
  printf "CREATE USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$ISC_PASSWORD" |
    isql-fb -q "$scratch/root/security.fdb"
} >"$scratch/security.log" 2>&1 || { cat "$scratch/security.log"; exit 1; }
start_server "${FIREBIRD_SERVER:-/usr/sbin/firebird}" "$scratch/server.log" "$port"
for _ in $(seq 1 100); do
  echo "SELECT 1 FROM RDB\$DATABASE;" | isql-fb -q "127.0.0.1/$port:$scratch/bench_8191.fdb" >/dev/null 2>&1 && break
  sleep 0.2
done
at_once() {  # at_once N KEY: microseconds of the query for one of N connections
  local i
  for i in $(seq 1 "$1"); do
    printf 'SET STATS ON;\n%s;\n%s;\n%s;\n%s;\n%s;\n' "${queries[$2]}" "${queries[$2]}" "${queries[$2]}" \
      "${queries[$2]}" "${queries[$2]}" | isql-fb -q "127.0.0.1/$port:${database[$2]}" >"$scratch/out_$i" 2>&1 &
  done
  wait
  for i in $(seq 1 "$1"); do
    failed "$scratch/out_$i"
    awk -F'= *' '/^Elapsed time/ { n++; if (n >= 2 && n <= 4) printf "%d\n", $2 * 1000000 }' "$scratch/out_$i" |
      sort -n | sed -n 2p
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
best=()
for _ in 1 2 3; do
  for n in "${connections[@]}"; do
    for key in "${served[@]}"; do
      us=$(at_once "$n" "$key")
      if [ -z "${best[$n,$key]:-}" ] || [ "$us" -lt "${best[$n,$key]}" ]; then best[$n,$key]=$us; fi
    done
  done
done
for n in "${connections[@]}"; do
  for key in "${served[@]}"; do record "$key" "$n" "${best[$n,$key]}"; done
done
