#!/usr/bin/env bash
# run.sh MODULE_DIR DECLARE_SQL INPUT EXPECTED OUTPUT_DIR [FIREBIRD_CONF_LINE...]
# Runs one SQL test file in the embedded engine against a fresh database in
# which DECLARE_SQL has declared the functions, and diffs what isql prints
# with EXPECTED.  The output and the diff stay in OUTPUT_DIR.
set -euo pipefail
module_dir=$1 declare_sql=$2 input=$3 expected=$4 output_dir=$5
shift 5
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$input" .sql)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$here/../../scripts/fbroot.sh" "$scratch/root" "$module_dir"
for line in "$@"; do echo "$line" >>"$scratch/root/firebird.conf"; done
export FIREBIRD="$scratch/root" FIREBIRD_LOCK="$scratch/root/lock" FIREBIRD_TMP="$scratch"

{
  echo "SET ECHO OFF;"
  echo "CREATE DATABASE '$scratch/test.fdb' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;"
  cat "$declare_sql" "$here/fixture.sql"
  echo "SET ECHO ON;"
  cat "$input"
} >"$scratch/run.sql"

mkdir -p "$output_dir"
actual="$output_dir/$name.out"
# The line numbers of failed statements depend on the declarations read
# first, and the engine names the kind of function in its error context
# ("-UDF: IF_SS" for legacy ones only); both are left out.
(cd "$scratch" && isql-fb -q -m -user SYSDBA -i run.sql 2>&1 || true) |
  sed -E -e 's/^(At|After) line [0-9]+ in file .*$/\1 a line of the test/' -e '/^-UDF: /d' >"$actual"
if diff -u "$expected" "$actual" >"$output_dir/$name.diff"; then
  rm -f "$output_dir/$name.diff"
  echo "$name: output matches"
else
  cat "$output_dir/$name.diff"
  echo "$name: output differs from $expected (kept in $actual)"
  exit 1
fi
