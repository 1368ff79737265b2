#!/usr/bin/env bash
# run.sh BUILD_DIR OUTPUT_DIR - upgrades old databases in place from the
# legacy module to the UDR module, in the engine that isql-fb belongs to,
# and checks that every answer stays the same.
#
# For a UTF8 database in dialect 3 and a WIN1252 database in dialect 1:
# the fixture declares the functions the legacy way and uses them in every
# kind of object; answers.sql records every answer through the legacy
# module; then, with legacy functions off (UdfAccess = None, no legacy
# module at hand), switch_to_udr.sql switches the database, answers.sql
# runs again, and the two outputs must be identical; a second switch must
# change nothing.  A switch that cannot load the UDR module must
# change nothing either.  On Firebird 3.0 each database is also backed up into
# OUTPUT_DIR/3.0; on 4.0 those backups are restored with legacy functions
# off, switched, their indexes activated, and must answer as they did on 3.0.
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
output=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
sql=$here/../../sql
engine=$(isql-fb -z 2>/dev/null | grep -oE 'V[0-9]+\.[0-9]+' | sed -n 1p | tr -d V)
out="$output/$engine"
rm -rf "$out"
mkdir -p "$out"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/legacy" "$scratch/udr"
cp "$build/morvane.so" "$scratch/legacy/"
cp "$build/libmorvane_udr.so" "$scratch/udr/"
UDR_DIR="$scratch/udr" "$here/../../scripts/fbroot.sh" "$scratch/root" "$scratch/legacy"
export FIREBIRD="$scratch/root" FIREBIRD_LOCK="$scratch/root/lock" FIREBIRD_TMP="$scratch"
legacy_on() { sed -i "s|^UdfAccess = .*|UdfAccess = Restrict $scratch/legacy|" "$FIREBIRD/firebird.conf"; }
legacy_off() { sed -i "s|^UdfAccess = .*|UdfAccess = None|" "$FIREBIRD/firebird.conf"; }
isql() { isql-fb -q -user SYSDBA -ch UTF8 "$@"; }

answers() {  # answers DATABASE OUTPUT
  (cd "$scratch" && isql -i "$here/answers.sql" "$1" 2>&1 || true) |
    sed -E 's/^(At|After) line [0-9]+ in file .*$/\1 a line of answers.sql/' >"$2"
}

switch() {  # switch DATABASE REPORT
  isql -i "$sql/switch_to_udr.sql" "$1" >"$2" 2>&1 || { cat "$2"; echo "switch failed"; return 1; }
  sed -i 's/ *$//; /^$/d' "$2"
}

status=0
same() {  # same WHAT EXPECTED ACTUAL
  if diff -u "$2" "$3" >"$3.diff"; then
    echo "$1: identical answers ($(grep -c . "$2") lines)"
  else
    cat "$3.diff"
    echo "$1: answers differ"
    status=1
  fi
}

for db in utf8:3 win1252:1; do
  IFS=: read -r charset dialect <<<"$db"
  name="${charset}_dialect$dialect"
  database="$scratch/$name.fdb"
  legacy_on
  {
    echo "SET SQL DIALECT $dialect;"
    echo "CREATE DATABASE '$database' DEFAULT CHARACTER SET $charset;"
    cat "$here/fixture.sql"
  } >"$scratch/create.sql"
  isql -b -i "$scratch/create.sql" >"$scratch/create.log" 2>&1 ||
    { cat "$scratch/create.log"; exit 1; }
  answers "$database" "$out/$name.legacy.out"
  grep -q "module name or entrypoint" "$out/$name.legacy.out" &&
    { echo "$name: the legacy module did not answer"; cat "$out/$name.legacy.out" | head; exit 1; }
  if [ "$engine" = 3.0 ]; then
    gbak -b -user SYSDBA "$database" "$out/$name.fbk"
  fi

  # With no UDR module where the engine looks, the switch fails
  # and every declaration stays legacy.
  sed -i "s|path = $scratch/udr|path = $scratch/empty|" "$FIREBIRD/plugins.conf"
  mkdir -p "$scratch/empty"
  if isql -i "$sql/switch_to_udr.sql" "$database" >"$out/$name.failed.txt" 2>&1; then
    echo "$name: the switch succeeded without the UDR module"; status=1
  fi
  legacy_count() {
    echo "SELECT 'legacy ' || COUNT(*) FROM RDB\$FUNCTIONS WHERE RDB\$LEGACY_FLAG = 1;" |
      isql "$database" | grep -o "legacy [0-9]*"
  }
  if [ "$(legacy_count)" = "legacy 33" ]; then
    echo "$name: a switch that cannot load the UDR module changes nothing ($(grep -m1 "UDR module not loaded" "$out/$name.failed.txt"))"
  else
    echo "$name: a failed switch left $(legacy_count) declarations legacy, not 33"; status=1
  fi
  sed -i "s|path = $scratch/empty|path = $scratch/udr|" "$FIREBIRD/plugins.conf"

  legacy_off
  switch "$database" "$out/$name.switch.txt"
  echo "== $name on Firebird $engine: switch_to_udr.sql reports"
  cat "$out/$name.switch.txt"
  # A Windows server's declaration, by full path and in capitals, cannot be
  # called here before the switch; after it, it answers as IF_SS does.
  d_ss=$(echo "SELECT 'D_SS ' || D_SS('cd', '\$', 'abcd', 'inside', 'outside') FROM RDB\$DATABASE;" |
    isql "$database" 2>&1 | grep -o "D_SS [a-z]*" || true)
  if grep -q "^switched: D_SS (IF_SS" "$out/$name.switch.txt" && [ "$d_ss" = "D_SS inside" ]; then
    echo "$name: a declaration naming C:\\...\\MORVANE.DLL is switched and answers"
  else
    echo "$name: the declaration naming MORVANE.DLL by a Windows path was not switched ($d_ss)"; status=1
  fi
  answers "$database" "$out/$name.udr.out"
  same "$name on $engine, legacy module then UDR module" "$out/$name.legacy.out" "$out/$name.udr.out"
  switch "$database" "$out/$name.again.txt"
  if grep -q "^switched" "$out/$name.again.txt" || ! grep -q "^nothing to switch" "$out/$name.again.txt"; then
    cat "$out/$name.again.txt"
    echo "$name: a second switch changed something"
    status=1
  else
    echo "$name: a second switch changes nothing"
  fi

  # The restore path: a 3.0 backup made with the legacy module, restored
  # here with legacy functions off.
  backup="$output/3.0/$name.fbk"
  if [ "$engine" != 3.0 ]; then
    [ -f "$backup" ] || { echo "no 3.0 backup at $backup: run the Firebird 3.0 suite first"; exit 1; }
    restored="$scratch/$name.restored.fdb"
    echo "== $name: 3.0 backup restored on $engine with legacy functions off"
    echo "\$ gbak -c -i $(basename "$backup") $(basename "$restored")"
    gbak -c -i -user SYSDBA "$backup" "$restored" 2>&1 | sed 's/^/  /' || true
    switch "$restored" "$out/$name.restored.switch.txt"
    grep -c "^switched" "$out/$name.restored.switch.txt" | sed 's/^/switch_to_udr.sql: switched /'
    echo "\$ isql -i activate_indexes.sql"
    isql -i "$sql/activate_indexes.sql" "$restored" 2>&1 | sed 's/ *$//; /^$/d; s/^/  /'
    # Needed where gbak left the database shut down; with -i it is online.
    echo "\$ gfix -online normal"
    gfix -online normal -user SYSDBA "$restored" 2>&1 | sed 's/^/  /' || true
    answers "$restored" "$out/$name.restored.out"
    same "$name, 3.0 legacy answers against the restored and switched database on $engine" \
      "$output/3.0/$name.legacy.out" "$out/$name.restored.out"
  fi
done
exit $status
