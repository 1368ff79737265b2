#!/usr/bin/env bash
# engine.sh BUILD_DIR OUTPUT.csv - the cost of a call inside the embedded
# engine that isql-fb belongs to, per row of a stored table of 300,000 rows
# (strings of 7 to 11 bytes): IF_NN, IF_TT and IF_SS through the legacy module and
# through the UDR module, beside functions of the same declarations that do
# nothing (the engine's own floor for such a call) and Firebird's own IIF
# and POSITION.  Strings at widths 255, 1024, 8191 and 32765, CHARACTER SET
# NONE and UTF8.  Writes "engine,family,width,charset,case,us_per_row" rows:
# the fastest of five runs, taken in turns so that a slow spell of the
# machine falls on every case alike.
set -euo pipefail
unset CDPATH
build=$(cd "$1" && pwd)
output=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
rows=300000
engine=$(isql-fb -z 2>/dev/null | grep -oE 'V[0-9]+\.[0-9]+\.[0-9]+' | sed -n 1p | tr -d V)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# All modules in one folder: legacy ones by UdfAccess, UDR ones by plugins.conf.
mkdir -p "$scratch/modules"
cp "$build/morvane.so" "$build/bench/morvane_noop.so" "$build/libmorvane_udr.so" \
  "$build/bench/libmorvane_noop_udr.so" "$scratch/modules/"
eval "$(UDF_DIR="$scratch/modules" UDR_DIR="$scratch/modules" "$here/../scripts/fbroot.sh" "$scratch/root")"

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
widths=(255 1024 8191 32765)
{
  echo "CREATE DATABASE '$scratch/bench.fdb';"
  cat "$here/../sql/declare.sql" "$here/engine_declare.sql"
  for w in "${widths[@]}"; do
    declare_strings "$w" NONE
    [ "$w" -le 8191 ] && declare_strings "$w" UTF8
  done
  echo "COMMIT;"
  echo "CREATE TABLE k (i INTEGER NOT NULL);"
  echo "CREATE TABLE bench_rows (x DOUBLE PRECISION, y DOUBLE PRECISION, s VARCHAR(20) CHARACTER SET NONE,"
  echo "  t TIMESTAMP, u TIMESTAMP);"
  echo "SET TERM ^;"
  echo "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 1000) DO BEGIN INSERT INTO k VALUES (:i); i = i + 1; END END^"
  echo "SET TERM ;^"
  echo "INSERT INTO bench_rows SELECT a.i, b.i, 'row-' || a.i || '-' || b.i,"
  echo "  DATEADD(a.i SECOND TO TIMESTAMP '2026-01-01 00:00:00'), DATEADD(b.i SECOND TO TIMESTAMP '2026-01-01 00:00:00')"
  echo "  FROM k a CROSS JOIN k b WHERE a.i < $((rows / 1000));"
  echo "COMMIT;"
} >"$scratch/setup.sql"
(cd "$scratch" && isql-fb -q -b -user SYSDBA -i setup.sql) >/dev/null

declare -A queries=() meta=()
add() {  # add FAMILY WIDTH CHARSET CASE QUERY
  local key="$1,$2,$3,$4"
  queries[$key]=$5
  names+=("$key")
}
names=()
add numeric - - firebird_iif "SELECT SUM(IIF(x < y, x, y)) FROM bench_rows"
add numeric - - legacy_noop "SELECT SUM(NOOP_N(x, '<', y, x, y)) FROM bench_rows"
add numeric - - legacy_morvane "SELECT SUM(IF_NN(x, '<', y, x, y)) FROM bench_rows"
add numeric - - udr_noop "SELECT COUNT(UN_NN(x, '<', y, x, y)) FROM bench_rows"
add numeric - - udr_morvane "SELECT SUM(UDR_IF_NN(x, '<', y, x, y)) FROM bench_rows"
add timestamp - - firebird_iif "SELECT COUNT(IIF(t < u, t, u)) FROM bench_rows"
add timestamp - - legacy_noop "SELECT COUNT(NOOP_T(t, '<', u, t, u)) FROM bench_rows"
add timestamp - - legacy_morvane "SELECT COUNT(IF_TT(t, '<', u, t, u)) FROM bench_rows"
add timestamp - - udr_noop "SELECT COUNT(UN_TT(t, '<', u, t, u)) FROM bench_rows"
add timestamp - - udr_morvane "SELECT COUNT(UDR_IF_TT(t, '<', u, t, u)) FROM bench_rows"
add string - - firebird_position "SELECT COUNT(IIF(POSITION('-7' IN s) > 0, s, NULL)) FROM bench_rows"
for w in "${widths[@]}"; do
  for cs in NONE UTF8; do
    [ "$cs" = UTF8 ] && [ "$w" -gt 8191 ] && continue
    for f in udr_noop:UN_SS udr_morvane:U_SS legacy_noop:LN_SS legacy_morvane:L_SS; do
      IFS=: read -r case name <<<"$f"
      [[ $case == legacy_* ]] && [ "$cs" = UTF8 ] && [ "$w" -gt 8191 ] && continue
      add string "$w" "$cs" "$case" "SELECT COUNT(${name}_${w}_$cs('-7', '\$', s, s, NULL)) FROM bench_rows"
    done
  done
done

# Each query's time as the engine reports it (isql's statistics), so that
# starting isql and attaching count in none of them.
declare -A best=()
for run in 1 2 3 4 5; do
  for key in "${names[@]}"; do
    printf 'SET STATS ON;\n%s;\n' "${queries[$key]}" |
      isql-fb -q -user SYSDBA "$scratch/bench.fdb" >"$scratch/out" 2>&1
    grep -q "Statement failed" "$scratch/out" && { cat "$scratch/out"; exit 1; }
    us=$(awk -F'= *' '/^Elapsed time/ { printf "%d", $2 * 1000000 }' "$scratch/out")
    if [ -z "${best[$key]:-}" ] || [ "$us" -lt "${best[$key]}" ]; then best[$key]=$us; fi
  done
done
echo "engine,family,width,charset,case,us_per_row" >"$output"
for key in "${names[@]}"; do
  awk -v e="$engine" -v k="$key" -v us="${best[$key]}" -v n="$rows" \
    'BEGIN { printf "%s,%s,%.3f\n", e, k, us / n }' | tee -a "$output"
done
