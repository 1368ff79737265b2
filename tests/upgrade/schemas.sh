#!/usr/bin/env bash
# schemas.sh BUILD_DIR OUTPUT_DIR - the switch to the UDR module and
# activate_indexes.sql on an engine whose catalogue holds schemas (6.0),
# which dies in any call of a legacy external function: nothing here calls
# one.  Legacy declarations, and the objects that use them, are made with
# legacy functions on over empty tables (making them calls nothing); every
# run after that has legacy functions off, and every answer comes through
# the UDR module.  Each report is compared whole with expected/schemas.txt:
#  - declare.sql refuses, and declares nothing;
#  - the same function legacy in PUBLIC and in APP: two objects, two
#    statements, each index on its own schema's function;
#  - legacy functions only in a mixed-case, quoted schema;
#  - a legacy APP.IF_SS beside a PSQL PUBLIC.IF_SS of the same name, and a
#    used legacy function of another module, which stays, with a warning;
#  - a legacy declaration of the module the switch cannot take, used by a
#    view: the rehearsal says it would refuse, the switch refuses and
#    changes nothing, and activate_indexes.sql builds nothing;
#  - same-named inactive indexes in two schemas, each built;
#  - the restore path: each backup an older engine's run made in
#    OUTPUT_DIR/VERSION (3.0's, 4.0's, 5.0's), restored with gbak -c -i, a schema
#    holding a PSQL IF_SS added, switched, its indexes activated; it must
#    answer as it did on the engine that made it, once switched onto the
#    UDR module and once onto the PSQL edition.  gbak -c without -i is
#    not run: it builds the expression indexes through legacy functions,
#    which kills this engine.
# check_indexes.sql, which the switch ends with, does not know schemas yet:
# what it prints here (its lines that name no schema, and its failure on
# the same-named indexes of two schemas) is recorded as it is, for the
# change that teaches it schemas to update.  Skipped (77) on an engine
# without schemas.
set -euo pipefail
unset CDPATH
build=$(cd "$1" && pwd)
mkdir -p "$2"
output=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
sql=$here/../../sql

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=../engine_tools.sh
. "$here/../engine_tools.sh"
engine_tools "$scratch/tools"
engine=$(isql-fb -z 2>/dev/null | grep -oE '[VT][0-9]+\.[0-9]+' | sed -n 1p | tr -d VT)
mkdir -p "$scratch/legacy" "$scratch/udr"
cp "$build/morvane.so" "$scratch/legacy/"
# A module of another name, for a function that is not the switch's.
cp "$build/morvane.so" "$scratch/legacy/other.so"
cp "$build/libmorvane_udr.so" "$scratch/udr/"
legacy_on() { eval "$(UDF_DIR=$scratch/legacy UDR_DIR=$scratch/udr "$here/../../scripts/fbroot.sh" "$scratch/root")"; }
legacy_off() { eval "$(UDF_DIR='' UDR_DIR=$scratch/udr "$here/../../scripts/fbroot.sh" "$scratch/root")"; }
isql() { isql-fb -q -user SYSDBA -ch UTF8 "$@"; }
legacy_off

probe="$scratch/probe.fdb"
echo "CREATE DATABASE '$probe'; COMMIT;" | isql >/dev/null
has=$(echo "SELECT 'schemas ' || COUNT(*) FROM RDB\$RELATION_FIELDS WHERE RDB\$RELATION_NAME = 'RDB\$FUNCTIONS' AND RDB\$FIELD_NAME = 'RDB\$SCHEMA_NAME';" |
  isql "$probe" | grep -o "schemas [0-9]")
if [ "$has" != "schemas 1" ]; then
  echo "skipped: Firebird $engine has no schemas"
  exit 77
fi

# What a script printed, with isql's exit status as a last line.
report() {  # report SCRIPT DATABASE [TITLE]
  local status=0
  echo "== ${3:-$1}"
  (cd "$sql" && timeout 120 isql -i "$1" "$2" >"$scratch/report.log" 2>&1) || status=$?
  sed 's/ *$//; /^$/d; /^After line [0-9]* in file/d; /^-At block line/d' "$scratch/report.log"
  echo "isql exit status: $([ $status = 0 ] && echo 0 || echo "not 0")"
}
# Rows of a query, one a line, blanks at the ends dropped.
rows() {  # rows DATABASE QUERY
  { echo "SET HEADING OFF;"; echo "$2"; } | isql "$1" 2>&1 | sed 's/ *$//; /^$/d'
}
legacy_count() {  # legacy_count DATABASE
  rows "$1" "SELECT 'legacy ' || COUNT(*) FROM RDB\$FUNCTIONS WHERE RDB\$LEGACY_FLAG = 1;"
}
# A new database of the cases below, made with legacy functions on.
create() {  # create NAME: SQL on stdin; the database's path in $database
  database="$scratch/$1.fdb"
  legacy_on
  { echo "CREATE DATABASE '$database' DEFAULT CHARACTER SET UTF8;"; cat; echo "COMMIT;"; } >"$scratch/create.sql"
  isql -b -i "$scratch/create.sql" >"$scratch/create.log" 2>&1 || { cat "$scratch/create.log" >&2; exit 1; }
  legacy_off
}
nn='DOUBLE PRECISION, CSTRING(10), DOUBLE PRECISION, DOUBLE PRECISION, DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE'
ss='CSTRING(20), CSTRING(10), CSTRING(20), CSTRING(20), CSTRING(20) RETURNS CSTRING(20)'

status=0
actual="$output/$engine/schemas.txt"
mkdir -p "$output/$engine"
{
  create declare </dev/null
  report declare.sql "$database"
  legacy_count "$database"

  # The same function legacy in two schemas, an index on each.
  create two_schemas <<SQL
CREATE SCHEMA app;
DECLARE EXTERNAL FUNCTION if_nn $nn ENTRY_POINT 'IF_NN' MODULE_NAME 'morvane';
DECLARE EXTERNAL FUNCTION app.if_nn $nn ENTRY_POINT 'IF_NN' MODULE_NAME 'morvane';
CREATE TABLE t (a DOUBLE PRECISION);
CREATE TABLE app.t (a DOUBLE PRECISION);
CREATE INDEX i ON t COMPUTED BY (if_nn(a, '<', 2, 10, 20));
CREATE INDEX app.i ON app.t COMPUTED BY (app.if_nn(a, '<', 2, 30, 40));
SQL
  report rehearse_switch_to_udr.sql "$database"
  report switch_to_udr.sql "$database"
  rows "$database" "INSERT INTO t VALUES (1); INSERT INTO app.t VALUES (3);
    SELECT 'PUBLIC ' || if_nn(a, '<', 2, 10, 20) FROM t WHERE if_nn(a, '<', 2, 10, 20) = 10 PLAN (t INDEX (i));
    SELECT 'APP ' || app.if_nn(a, '<', 2, 30, 40) FROM app.t WHERE app.if_nn(a, '<', 2, 30, 40) = 40 PLAN (app.t INDEX (app.i));"

  # Legacy functions only outside PUBLIC, in a schema whose name needs
  # quotes.
  create quoted_schema <<SQL
CREATE SCHEMA "Mixed ""q";
DECLARE EXTERNAL FUNCTION "Mixed ""q".if_ss $ss ENTRY_POINT 'IF_SS' MODULE_NAME 'morvane';
CREATE VIEW "Mixed ""q".v (answer) AS SELECT "Mixed ""q".if_ss('a', '=', 'a', 'same', 'other') FROM RDB\$DATABASE;
SQL
  report switch_to_udr.sql "$database"
  rows "$database" "SELECT 'view ' || answer FROM \"Mixed \"\"q\".v;"

  # A PSQL function of the same name in PUBLIC is not the legacy one.  A
  # used legacy function of another module stays, named in a warning.
  create psql_beside <<SQL
CREATE SCHEMA app;
DECLARE EXTERNAL FUNCTION app.if_ss $ss ENTRY_POINT 'IF_SS' MODULE_NAME 'morvane';
DECLARE EXTERNAL FUNCTION app.other $ss ENTRY_POINT 'IF_SS' MODULE_NAME 'other';
CREATE VIEW app.v (answer) AS SELECT app.other('a', '=', 'a', 'same', 'other') FROM RDB\$DATABASE;
SET TERM ^ ;
CREATE FUNCTION if_ss (a VARCHAR(20), b VARCHAR(10), c VARCHAR(20), d VARCHAR(20), e VARCHAR(20))
  RETURNS VARCHAR(20) AS BEGIN RETURN 'psql'; END^
SET TERM ; ^
SQL
  report switch_to_udr.sql "$database"
  rows "$database" "SELECT app.if_ss('a', '<', 'b', 'less', 'not less') || ' ' || if_ss('a', '<', 'b', 'x', 'y') FROM RDB\$DATABASE;"

  # A declaration the switch cannot take (RETURNS PARAMETER) that a view
  # uses: left legacy, the view's next call would kill the server.
  create stranded <<SQL
CREATE SCHEMA app;
DECLARE EXTERNAL FUNCTION app.if_nn $nn ENTRY_POINT 'IF_NN' MODULE_NAME 'morvane';
DECLARE EXTERNAL FUNCTION app.x_param TIMESTAMP, CSTRING(10), TIMESTAMP, DOUBLE PRECISION, DOUBLE PRECISION
  RETURNS PARAMETER 4 ENTRY_POINT 'IF_TN' MODULE_NAME 'morvane';
CREATE TABLE app.t (a DOUBLE PRECISION, b TIMESTAMP);
CREATE INDEX app.i ON app.t COMPUTED BY (app.if_nn(a, '<', 2, 30, 40));
CREATE VIEW app.v (answer) AS SELECT app.x_param(b, '<', b, a) FROM app.t;
ALTER INDEX app.i INACTIVE;
SQL
  report rehearse_switch_to_udr.sql "$database"
  report switch_to_udr.sql "$database"
  legacy_count "$database"
  report activate_indexes.sql "$database"

  # Same-named indexes in two schemas, both inactive: each is built.
  create two_indexes <<SQL
CREATE SCHEMA app;
CREATE TABLE t (a INTEGER);
CREATE TABLE app.t (a INTEGER);
CREATE INDEX i ON t (a);
CREATE INDEX app.i ON app.t (a);
ALTER INDEX i INACTIVE;
ALTER INDEX app.i INACTIVE;
SQL
  report activate_indexes.sql "$database"
  rows "$database" "SELECT TRIM(RDB\$SCHEMA_NAME) || '.' || TRIM(RDB\$INDEX_NAME) || ' inactive ' || COALESCE(RDB\$INDEX_INACTIVE, 0)
    FROM RDB\$INDICES WHERE RDB\$INDEX_NAME = 'I' ORDER BY 1;"
} >"$actual"
cat "$actual"
if diff -u "$here/expected/schemas.txt" "$actual" >"$actual.diff"; then
  echo "schemas on $engine, the reports: identical"
else
  cat "$actual.diff"
  echo "schemas on $engine, the reports: differ"
  status=1
fi

# The restore path, from each older engine's backups.
restored_any=
for backup in "$output"/*/*.fbk; do
  [ -f "$backup" ] || continue
  from=$(basename "$(dirname "$backup")")
  # A run with the PSQL edition as its target backs up the same fixture.
  [ "$from" != "$engine" ] && [ "${from%.psql}" = "$from" ] || continue
  name=$(basename "$backup" .fbk)
  for target in udr psql; do
    suffix=${target/udr/}
    suffix=${suffix:+.$suffix}
    restored="$scratch/$name.$from$suffix.fdb"
    restored_any=1
    log="$output/$engine/$name.from$from$suffix.txt"
    {
      echo "== $name: $from backup restored with gbak -c -i, a schema holding a PSQL IF_SS added"
      gbak -c -i -user SYSDBA "$backup" "$restored" 2>&1
      # The added schema's IF_SS takes the string arguments the restored
      # database's own declarations take.
      echo "CREATE SCHEMA extra; COMMIT; SET TERM ^ ;
        CREATE FUNCTION extra.if_ss (a VARCHAR(255), b VARCHAR(10), c VARCHAR(255), d VARCHAR(255), e VARCHAR(255))
          RETURNS VARCHAR(255) AS BEGIN RETURN 'extra'; END^ SET TERM ; ^ COMMIT;" | isql "$restored"
      report "switch_to_$target.sql" "$restored"
      report activate_indexes.sql "$restored"
    } >"$log" 2>&1
    grep -E "^-- (committed|refused|not committed)|^not built|^isql exit" "$log" | sed "s/^/$name from $from to $target: /"
    if ! grep -q "^-- committed: " "$log" || grep -q "^not built" "$log" || grep -q "^isql exit status: not 0" "$log"; then
      cat "$log"
      echo "$name from $from to $target: the switch or activate_indexes.sql failed"
      status=1
    fi
    (cd "$scratch" && isql -i "$here/answers.sql" "$restored" 2>&1 || true) |
      sed -E 's/^(At|After) line [0-9]+ in file .*$/\1 a line of answers.sql/' >"$output/$engine/$name.from$from$suffix.raw"
    # The engine names objects in its messages with their schema, in quotes
    # ("PUBLIC"."DATA", where 3.0 says DATA): only that wording is undone.
    sed -E '/^(Operation violates|-At )/{s/"PUBLIC"[.]//g; s/"([A-Z0-9_$]+)"/\1/g; s/trigger ([A-Z0-9_$]+)$/trigger '"'"'\1'"'"'/}' \
      "$output/$engine/$name.from$from$suffix.raw" >"$output/$engine/$name.from$from$suffix.out"
    if diff -u "$output/$from/$name.legacy.out" "$output/$engine/$name.from$from$suffix.out" >"$scratch/answers.diff"; then
      echo "$name: the answers of $from's legacy module, restored and switched to $target on $engine: identical"
    else
      cat "$scratch/answers.diff"
      echo "$name: the answers of $from's legacy module, restored and switched to $target on $engine: differ"
      status=1
    fi
  done
done
if [ -z "$restored_any" ]; then
  echo "no backup of an older engine in $output: run the upgrade suite on Firebird 3.0 first"
  status=1
fi
exit $status
