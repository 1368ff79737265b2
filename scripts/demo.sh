#!/usr/bin/env bash
# demo.sh - builds both modules and shows the nine functions at work inside
# the embedded Firebird engine of this machine's Debian release (the newest
# it packages: 3.0 on Debian 12, 4.0 on Debian 13), through each module in
# turn, in a scratch folder that is removed after.
# Installs what it needs (Firebird and build tools) from Debian's archive.
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."
[ $# -eq 0 ] || { echo "usage: scripts/demo.sh (it takes no options)" >&2; exit 2; }

scripts/deps.sh build firebird
# shellcheck source=firebird_versions.sh
. scripts/firebird_versions.sh
version=$(fb_release_version "$(fb_host_release)")

build=build/demo
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The same showcase through each module: the legacy one as DECLARE EXTERNAL
# FUNCTION loads it, then the UDR one, with legacy functions off.
for module in legacy udr; do
  if [ $module = legacy ]; then
    echo "== morvane.so, the legacy module, declared by sql/declare.sql"
    eval "$(UDF_DIR=$build scripts/fbroot.sh "$scratch/$module")"
    declarations=sql/declare.sql
  else
    echo "== libmorvane_udr.so, the UDR module, declared by sql/udr_declare.sql (UdfAccess = None)"
    eval "$(UDR_DIR=$build scripts/fbroot.sh "$scratch/$module")"
    declarations=sql/udr_declare.sql
  fi
  {
    echo "CREATE DATABASE '$scratch/$module.fdb' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;"
    echo "SET ECHO OFF;"
    cat "$declarations" demo/showcase.sql
  } >"$scratch/$module.sql"
  scripts/firebird.sh "$version" isql-fb -q -m -user SYSDBA -i "$scratch/$module.sql"
done
