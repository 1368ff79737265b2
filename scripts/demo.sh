#!/usr/bin/env bash
# demo.sh - builds the module and shows the nine functions at work inside
# the embedded Firebird engine, in a scratch folder that is removed after.
# Installs what it needs (Firebird 3.0 and build tools) from Debian's archive.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 0 ] || { echo "usage: scripts/demo.sh (it takes no options)" >&2; exit 2; }

scripts/deps.sh build firebird

build=build/demo
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
scripts/fbroot.sh "$scratch/root" "$build"
export FIREBIRD="$scratch/root" FIREBIRD_LOCK="$scratch/root/lock" FIREBIRD_TMP="$scratch"

{
  echo "CREATE DATABASE '$scratch/demo.fdb' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;"
  echo "SET ECHO OFF;"
  cat sql/declare.sql demo/showcase.sql
} >"$scratch/run.sql"
isql-fb -q -m -user SYSDBA -i "$scratch/run.sql"
