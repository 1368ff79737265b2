#!/usr/bin/env bash
# reach.sh BUILD_DIR - which expression indexes the switch finds reaching a
# legacy function, in the engine that isql-fb belongs to, where the way
# there is long or odd: procedures that call each other in a cycle, a chain
# of forty, and views so many and so long-named that the switch's set of
# reached objects runs out of room where their keys go; packages that call
# each other in a cycle, and a computed column reached both directly and
# through another (objects the walk keeps by key, not by number).  Beside
# them, a cycle that reaches nothing, whose index the switch must leave
# alone.  The rehearsal must name exactly the indexes that reach IF_NN.
set -euo pipefail
unset CDPATH
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
sql=$here/../../sql
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=../engine_tools.sh
. "$here/../engine_tools.sh"
engine_tools "$scratch/tools"
mkdir -p "$scratch/legacy" "$scratch/udr"
cp "$build/morvane.so" "$scratch/legacy/"
cp "$build/libmorvane_udr.so" "$scratch/udr/"
# Made with the legacy module at hand, rehearsed with legacy functions off.
engine_root() { eval "$(UDF_DIR=$1 UDR_DIR=$scratch/udr "$here/../../scripts/fbroot.sh" "$scratch/root")"; }
engine_root "$scratch/legacy"

cat >"$scratch/create.sql" <<SQL
CREATE DATABASE '$scratch/reach.fdb' DEFAULT CHARACTER SET UTF8;
DECLARE EXTERNAL FUNCTION IF_NN DOUBLE PRECISION, CSTRING(10), DOUBLE PRECISION, DOUBLE PRECISION,
  DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IF_NN' MODULE_NAME 'morvane';
CREATE TABLE data (n DOUBLE PRECISION);
COMMIT;
SET TERM ^ ;
-- PING and PONG call each other, and PONG calls IF_NN; TICK and TOCK call
-- each other and nothing else.
CREATE PROCEDURE ping (x DOUBLE PRECISION) RETURNS (y DOUBLE PRECISION) AS BEGIN y = x; END^
CREATE PROCEDURE pong (x DOUBLE PRECISION) RETURNS (y DOUBLE PRECISION) AS
BEGIN
  EXECUTE PROCEDURE ping (x - 1) RETURNING_VALUES y;
  y = IF_NN(y, '<', 0, 0, y);
END^
ALTER PROCEDURE ping (x DOUBLE PRECISION) RETURNS (y DOUBLE PRECISION) AS
BEGIN
  y = x;
  IF (x > 0) THEN EXECUTE PROCEDURE pong (x) RETURNING_VALUES y;
END^
CREATE PROCEDURE tick (x DOUBLE PRECISION) RETURNS (y DOUBLE PRECISION) AS BEGIN y = x; END^
CREATE PROCEDURE tock (x DOUBLE PRECISION) RETURNS (y DOUBLE PRECISION) AS
BEGIN
  EXECUTE PROCEDURE tick (x - 1) RETURNING_VALUES y;
END^
ALTER PROCEDURE tick (x DOUBLE PRECISION) RETURNS (y DOUBLE PRECISION) AS
BEGIN
  y = x;
  IF (x > 0) THEN EXECUTE PROCEDURE tock (x) RETURNING_VALUES y;
END^
CREATE FUNCTION through_cycle (x DOUBLE PRECISION) RETURNS DOUBLE PRECISION AS
  DECLARE y DOUBLE PRECISION;
BEGIN
  EXECUTE PROCEDURE ping (x) RETURNING_VALUES y;
  RETURN y;
END^
CREATE FUNCTION through_other_cycle (x DOUBLE PRECISION) RETURNS DOUBLE PRECISION AS
  DECLARE y DOUBLE PRECISION;
BEGIN
  EXECUTE PROCEDURE tick (x) RETURNING_VALUES y;
  RETURN y;
END^
-- PK_A and PK_B call each other, and PK_B calls IF_NN.
CREATE PACKAGE pk_a AS BEGIN FUNCTION f (x DOUBLE PRECISION) RETURNS DOUBLE PRECISION; END^
CREATE PACKAGE pk_b AS BEGIN FUNCTION f (x DOUBLE PRECISION) RETURNS DOUBLE PRECISION; END^
CREATE PACKAGE BODY pk_a AS
BEGIN
  FUNCTION f (x DOUBLE PRECISION) RETURNS DOUBLE PRECISION AS BEGIN RETURN IIF(x > 0, pk_b.f(x - 1), x); END
END^
CREATE PACKAGE BODY pk_b AS
BEGIN
  FUNCTION f (x DOUBLE PRECISION) RETURNS DOUBLE PRECISION AS
  BEGIN
    RETURN IIF(x > 0, pk_a.f(x - 1), IF_NN(x, '<', 0, 0, x));
  END
END^
-- A chain: STEP_0 calls IF_NN, each STEP_i calls STEP_(i-1) (below).
CREATE FUNCTION step_0 (x DOUBLE PRECISION) RETURNS DOUBLE PRECISION AS
BEGIN
  RETURN IF_NN(x, '<', 0, 0, x);
END^
SET TERM ; ^
COMMIT;
ALTER TABLE data ADD c1 COMPUTED BY (IF_NN(n, '<', 0, 0, n));
COMMIT;
ALTER TABLE data ADD c2 COMPUTED BY (c1 + IF_NN(n, '>', 0, 1, 2));
COMMIT;
CREATE INDEX data_computed_twice ON data COMPUTED BY (c2);
CREATE INDEX data_package_cycle ON data COMPUTED BY (pk_a.f(n));
CREATE INDEX data_cycle ON data COMPUTED BY (through_cycle(n));
CREATE INDEX data_other_cycle ON data COMPUTED BY (through_other_cycle(n));
SQL
isql-fb -q -b -user SYSDBA -i "$scratch/create.sql" >"$scratch/create.log" 2>&1 ||
  { cat "$scratch/create.log"; exit 1; }

# 140 views of 31-character names (the longest 3.0 takes) whose keys, as the
# switch makes them, all fall in the same region of its set, more than it
# holds; the last ten by name each lead to an index through a function of
# their own.
cat >"$scratch/names.sql" <<'SQL'
SET TERM ^ ;
EXECUTE BLOCK RETURNS (name VARCHAR(63)) AS
  DECLARE k INTEGER = 0;
  DECLARE made INTEGER = 0;
  DECLARE reached_key VARCHAR(600) CHARACTER SET OCTETS;
BEGIN
  WHILE (made < 140) DO
  BEGIN
    name = 'FULL_REGION_' || LPAD(k, 19, '0');
    reached_key = '0:' || OCTET_LENGTH(name) || ':' || name;
    IF (MOD(HASH(reached_key), 31) = 0 AND MOD(HASH(reached_key), 7) = 0) THEN
    BEGIN
      SUSPEND;
      made = made + 1;
    END
    k = k + 1;
  END
END^
SQL
{
  echo "SET TERM ^ ;"
  for i in $(seq 1 40); do
    echo "CREATE FUNCTION step_$i (x DOUBLE PRECISION) RETURNS DOUBLE PRECISION AS"
    echo "BEGIN RETURN step_$((i - 1))(x); END^"
  done
  echo "COMMIT^"
  echo "SET TERM ; ^"
  echo "CREATE INDEX data_chain ON data COMPUTED BY (step_40(n));"
  i=0
  isql-fb -q -user SYSDBA -i "$scratch/names.sql" "$scratch/reach.fdb" | grep -o 'FULL_REGION_[0-9]*' |
    while read -r name; do
      echo "CREATE VIEW $name (n) AS SELECT n FROM data WHERE IF_NN(n, '<', 0, 1, 2) = 1;"
      if [ "$i" -ge 130 ]; then
        echo "COMMIT;"
        echo "SET TERM ^ ;"
        echo "CREATE FUNCTION last_$i RETURNS DOUBLE PRECISION AS BEGIN RETURN (SELECT COUNT(*) FROM $name); END^"
        echo "SET TERM ; ^"
        echo "COMMIT;"
        echo "CREATE INDEX data_last_$i ON data COMPUTED BY (n + last_$i());"
      fi
      i=$((i + 1))
    done
  echo "COMMIT;"
} >"$scratch/more.sql"
isql-fb -q -b -user SYSDBA -i "$scratch/more.sql" "$scratch/reach.fdb" >"$scratch/create.log" 2>&1 ||
  { cat "$scratch/create.log"; exit 1; }

engine_root ""
(cd "$sql" && isql-fb -q -user SYSDBA -i rehearse_switch_to_udr.sql "$scratch/reach.fdb") >"$scratch/rehearsal.log" 2>&1 ||
  { cat "$scratch/rehearsal.log"; exit 1; }
# An engine with schemas names each index with its own ("PUBLIC"."DATA_CHAIN").
sed -n 's/^would check index: \("PUBLIC"[.]"\([A-Z0-9_]*\)"\|\([A-Z0-9_]*\)\) *$/\2\3/p' "$scratch/rehearsal.log" >"$scratch/named"
{
  echo DATA_CHAIN
  echo DATA_COMPUTED_TWICE
  echo DATA_CYCLE
  echo DATA_PACKAGE_CYCLE
  for i in $(seq 130 139); do echo "DATA_LAST_$i"; done
} | sort >"$scratch/expected"
if diff -u "$scratch/expected" <(sort "$scratch/named"); then
  echo "reach on Firebird $(isql-fb -z 2>/dev/null | grep -oE 'V[0-9]+\.[0-9]+' | sed -n 1p):" \
    "the rehearsal names the $(grep -c . "$scratch/expected") indexes that reach IF_NN, and not DATA_OTHER_CYCLE"
else
  echo "reach: the rehearsal names other indexes than those that reach IF_NN (above)"
  exit 1
fi
