#!/usr/bin/env bash
# engine.sh BUILD_DIR OUTPUT.csv - times queries over a million rows in the
# embedded engine: IF_NN and IF_SS through the legacy module, through the
# UDR module, a do-nothing legacy function, and Firebird's own IIF and
# POSITION.  Writes "case,seconds" rows: the fastest of five runs, taken in
# turns so that a slow spell of the machine falls on every case alike.
set -euo pipefail
build=$(cd "$1" && pwd)
output=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Both modules in one folder: legacy ones by UdfAccess, the UDR one by plugins.conf.
mkdir -p "$scratch/modules"
cp "$build/morvane.so" "$build/bench/morvane_noop.so" "$build/libmorvane_udr.so" "$scratch/modules/"
UDR_DIR="$scratch/modules" "$here/../scripts/fbroot.sh" "$scratch/root" "$scratch/modules"
sed -i "s|^UdfAccess = None|UdfAccess = Restrict $scratch/modules|" "$scratch/root/firebird.conf"
export FIREBIRD="$scratch/root" FIREBIRD_LOCK="$scratch/root/lock" FIREBIRD_TMP="$scratch"

cd "$scratch"
{ echo "CREATE DATABASE '$scratch/bench.fdb';"; cat "$here/../sql/declare.sql" "$here/engine_declare.sql" "$here/engine.sql"; } >setup.sql
isql-fb -q -b -user SYSDBA -i setup.sql >/dev/null

declare -A queries=(
  [numeric_morvane_legacy]="SELECT SUM(IF_NN(x, '<', y, x, y)) FROM rows1m"
  [numeric_morvane_udr]="SELECT SUM(UDR_IF_NN(x, '<', y, x, y)) FROM rows1m"
  [numeric_noop_legacy]="SELECT SUM(NOOP_N(x, '<', y, x, y)) FROM rows1m"
  [numeric_firebird_iif]="SELECT SUM(IIF(x < y, x, y)) FROM rows1m"
  [string_morvane_legacy]="SELECT COUNT(IF_SS('-7', '\$', s, s, NULL)) FROM rows1m"
  [string_morvane_udr]="SELECT COUNT(UDR_IF_SS('-7', '\$', s, s, NULL)) FROM rows1m"
  [string_noop_legacy]="SELECT COUNT(NOOP_S('-7', '\$', s, s, NULL)) FROM rows1m"
  [string_firebird_position]="SELECT COUNT(IIF(POSITION('-7' IN s) > 0, s, NULL)) FROM rows1m"
)
names=(numeric_firebird_iif numeric_noop_legacy numeric_morvane_legacy numeric_morvane_udr
       string_firebird_position string_noop_legacy string_morvane_legacy string_morvane_udr)
declare -A best=()
for run in 1 2 3 4 5; do
  for name in "${names[@]}"; do
    start=$(date +%s.%N)
    echo "${queries[$name]};" | isql-fb -q -user SYSDBA "$scratch/bench.fdb" >/dev/null
    end=$(date +%s.%N)
    seconds=$(echo "$end - $start" | bc -l)
    if [ -z "${best[$name]:-}" ] || [ "$(echo "$seconds < ${best[$name]}" | bc -l)" = 1 ]; then
      best[$name]=$seconds
    fi
  done
done
echo "case,seconds" >"$output"
for name in "${names[@]}"; do printf '%s,%.3f\n' "$name" "${best[$name]}" | tee -a "$output"; done
