#!/usr/bin/env bash
# psql_engine.sh BUILD_DIR OUTPUT.csv - the PSQL functions (psql_declare.sql)
# beside both modules and Firebird's own IIF, inside the embedded engine that
# isql-fb belongs to, per row of a stored table of 100,000 rows: IF_NN and
# IF_TT, a PSQL function that only returns its then-value (the floor of a
# PSQL call), and IF_SS on equal values of 16 bytes and of 1 KB (a full
# comparison: the worst case of each body), declared 1024 and 8191 bytes
# NONE (the legacy module at 8191 only, as declare.sql has it).  Writes
# "engine,family,width,value_bytes,case,us_per_row" rows, as engine.sh does:
# the fastest of three runs, taken in turns.
set -euo pipefail
unset CDPATH
build=$(cd "$1" && pwd)
output=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
rows=100000
engine=$(isql-fb -z 2>/dev/null | grep -oE 'V[0-9]+\.[0-9]+\.[0-9]+' | sed -n 1p | tr -d V)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/modules"
cp "$build/morvane.so" "$build/libmorvane_udr.so" "$scratch/modules/"
eval "$(UDF_DIR="$scratch/modules" UDR_DIR="$scratch/modules" "$here/../scripts/fbroot.sh" "$scratch/root")"

# One database per width: the PSQL functions at that width under their own
# names, the UDR module's IF_SS as U_SS, and in the 8191 one the legacy
# declarations (L_xx), the UDR module's IF_NN and IF_TT, and the floor.
for w in 1024 8191; do
  t="VARCHAR($w) CHARACTER SET NONE"
  {
    echo "CREATE DATABASE '$scratch/bench_$w.fdb';"
    sed -e 's/FUNCTION IF_/FUNCTION L_/' "$here/../sql/declare.sql"
    echo "SELECT RDB\$SET_CONTEXT('USER_SESSION', 'MORVANE_WIDTH', $w) FROM RDB\$DATABASE;"
    cat "$here/../sql/psql_declare.sql"
    echo "CREATE FUNCTION U_SS (l $t, op VARCHAR(255) CHARACTER SET NONE, r $t, t $t, e $t) RETURNS $t"
    echo "  EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;"
    echo "CREATE FUNCTION U_NN (l DOUBLE PRECISION, op VARCHAR(255) CHARACTER SET NONE, r DOUBLE PRECISION,"
    echo "  t DOUBLE PRECISION, e DOUBLE PRECISION) RETURNS DOUBLE PRECISION EXTERNAL NAME 'morvane_udr!IF_NN' ENGINE UDR;"
    echo "CREATE FUNCTION U_TT (l TIMESTAMP, op VARCHAR(255) CHARACTER SET NONE, r TIMESTAMP,"
    echo "  t TIMESTAMP, e TIMESTAMP) RETURNS TIMESTAMP EXTERNAL NAME 'morvane_udr!IF_TT' ENGINE UDR;"
    echo "SET TERM ^;"
    echo "CREATE FUNCTION P_NOOP (l DOUBLE PRECISION, op VARCHAR(255) CHARACTER SET NONE, r DOUBLE PRECISION,"
    echo "  t DOUBLE PRECISION, e DOUBLE PRECISION) RETURNS DOUBLE PRECISION DETERMINISTIC AS BEGIN RETURN t; END^"
    echo "SET TERM ;^"
    echo "COMMIT;"
    echo "CREATE TABLE k (i INTEGER NOT NULL);"
    echo "CREATE TABLE bench_rows (x DOUBLE PRECISION, y DOUBLE PRECISION, t TIMESTAMP, u TIMESTAMP,"
    echo "  s1 VARCHAR(16) CHARACTER SET NONE, s2 VARCHAR(16) CHARACTER SET NONE,"
    echo "  k1 VARCHAR(1024) CHARACTER SET NONE, k2 VARCHAR(1024) CHARACTER SET NONE);"
    echo "SET TERM ^;"
    echo "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 1000) DO BEGIN INSERT INTO k VALUES (:i); i = i + 1; END END^"
    echo "SET TERM ;^"
    echo "INSERT INTO bench_rows SELECT a.i, b.i,"
    echo "  DATEADD(a.i SECOND TO TIMESTAMP '2026-01-01 00:00:00'), DATEADD(b.i SECOND TO TIMESTAMP '2026-01-01 00:00:00'),"
    echo "  LPAD(a.i || '-' || b.i, 16, 'x'), LPAD(a.i || '-' || b.i, 16, 'x'),"
    echo "  LPAD(a.i || '-' || b.i, 1024, 'x'), LPAD(a.i || '-' || b.i, 1024, 'x')"
    echo "  FROM k a CROSS JOIN k b WHERE a.i < $((rows / 1000));"
    echo "COMMIT;"
  } >"$scratch/setup_$w.sql"
  (cd "$scratch" && isql-fb -q -b -user SYSDBA -i "setup_$w.sql") >/dev/null
done

declare -A queries=() database=()
names=()
add() {  # add WIDTH FAMILY VALUE_WIDTH CASE QUERY
  local key="$2,$1,$3,$4"
  queries[$key]=$5
  database[$key]=$scratch/bench_$1.fdb
  names+=("$key")
}
add 8191 numeric - firebird_iif "SELECT SUM(IIF(x < y, x, y)) FROM bench_rows"
add 8191 numeric - legacy_morvane "SELECT SUM(L_NN(x, '<', y, x, y)) FROM bench_rows"
add 8191 numeric - udr_morvane "SELECT SUM(U_NN(x, '<', y, x, y)) FROM bench_rows"
add 8191 numeric - psql_noop "SELECT SUM(P_NOOP(x, '<', y, x, y)) FROM bench_rows"
add 8191 numeric - psql_morvane "SELECT SUM(IF_NN(x, '<', y, x, y)) FROM bench_rows"
add 8191 timestamp - firebird_iif "SELECT COUNT(IIF(t < u, t, u)) FROM bench_rows"
add 8191 timestamp - legacy_morvane "SELECT COUNT(L_TT(t, '<', u, t, u)) FROM bench_rows"
add 8191 timestamp - udr_morvane "SELECT COUNT(U_TT(t, '<', u, t, u)) FROM bench_rows"
add 8191 timestamp - psql_morvane "SELECT COUNT(IF_TT(t, '<', u, t, u)) FROM bench_rows"
for w in 1024 8191; do
  for v in s:16 k:1024; do
    IFS=: read -r col bytes <<<"$v"
    add "$w" string "$bytes" firebird_iif "SELECT COUNT(IIF(${col}1 = ${col}2, '1', '0')) FROM bench_rows"
    [ "$w" = 8191 ] && add "$w" string "$bytes" legacy_morvane "SELECT COUNT(L_SS(${col}1, '=', ${col}2, '1', '0')) FROM bench_rows"
    add "$w" string "$bytes" udr_morvane "SELECT COUNT(U_SS(${col}1, '=', ${col}2, '1', '0')) FROM bench_rows"
    add "$w" string "$bytes" psql_morvane "SELECT COUNT(IF_SS(${col}1, '=', ${col}2, '1', '0')) FROM bench_rows"
  done
done

declare -A best=()
for _ in 1 2 3; do
  for key in "${names[@]}"; do
    printf 'SET STATS ON;\n%s;\n' "${queries[$key]}" |
      isql-fb -q -user SYSDBA "${database[$key]}" >"$scratch/out" 2>&1
    grep -q "Statement failed" "$scratch/out" && { cat "$scratch/out"; exit 1; }
    us=$(awk -F'= *' '/^Elapsed time/ { printf "%d", $2 * 1000000 }' "$scratch/out")
    if [ -z "${best[$key]:-}" ] || [ "$us" -lt "${best[$key]}" ]; then best[$key]=$us; fi
  done
done
echo "engine,family,width,value_bytes,case,us_per_row" >"$output"
for key in "${names[@]}"; do
  IFS=, read -r family width bytes case <<<"$key"
  awk -v e="$engine" -v k="$family,$width,$bytes,$case" -v us="${best[$key]}" -v n="$rows" \
    'BEGIN { printf "%s,%s,%.3f\n", e, k, us / n }' | tee -a "$output"
done
