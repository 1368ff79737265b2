#!/usr/bin/env bash
# run.sh DECLARE_SQL INPUT EXPECTED OUTPUT_DIR [FIREBIRD_CONF_LINE...]
# Runs one SQL test file in the embedded engine against a fresh database in
# which DECLARE_SQL has declared the functions, and diffs what isql prints
# with EXPECTED (or the one in a folder named for the engine's version
# beside it).  The output and the diff stay in OUTPUT_DIR.  The modules
# come from UDF_DIR and UDR_DIR (see scripts/fbroot.sh).
set -euo pipefail
unset CDPATH
declare_sql=$1 input=$2 expected=$3 output_dir=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$input" .sql)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=../engine_tools.sh
. "$here/../engine_tools.sh"
engine_tools "$scratch/tools"
eval "$("$here/../../scripts/fbroot.sh" "$scratch/root" "$@")"
# Where an engine words its errors otherwise (6.0 wraps a module's refusal
# of a declaration in its own metadata error, under another SQLSTATE, and
# names functions with their schema), its expected output is in a folder
# named for its version beside EXPECTED.
version=$(isql-fb -z 2>/dev/null | grep -oE '[VT][0-9]+\.[0-9]+' | sed -n 1p | tr -d VT)
own=$(dirname "$expected")/$version/$(basename "$expected")
[ -z "$version" ] || [ ! -f "$own" ] || expected=$own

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
