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
#  - legacy functions only in a mixed-case, quoted schema, onto the UDR
#    module and onto the PSQL edition (its exception made in that schema);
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
#  - check_indexes.sql, which the switch ends with, over functions on the
#    UDR module: same-named tables and indexes in PUBLIC and APP, each
#    checked on its own rows; an index of APP over an unqualified F, which
#    is APP's (PUBLIC's F answers otherwise), and one over a function of
#    another schema; a mixed-case, quoted schema; all read from a
#    connection whose search path is another, which is the same after;
#  - a table of APP that another index, over another module's legacy
#    function, keeps from being read: named, not read;
#  - an index of APP whose keys the UDR module does not give (its function
#    altered under it), beside a same-named one of PUBLIC that agrees:
#    APP's is caught, and the command the report gives makes it anew;
#  - in each restored database, after the switch and activate_indexes.sql,
#    a same-named table and index in the added schema over a function of
#    PUBLIC: every index agrees.
# Skipped (77) on an engine without schemas.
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
  sed 's/ *$//; /^$/d; /^After line [0-9]* in file/d; /^-At block line/d; /^-At sub procedure "STOP"/d; /^At block line/d' \
    "$scratch/report.log"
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
udr_nn() {  # udr_nn NAME: IF_NN on the UDR module, as the switch leaves it
  echo "CREATE FUNCTION $1 (LEFT_VALUE DOUBLE PRECISION, OP VARCHAR(10), RIGHT_VALUE DOUBLE PRECISION,
  THEN_VALUE DOUBLE PRECISION, ELSE_VALUE DOUBLE PRECISION) RETURNS DOUBLE PRECISION
  EXTERNAL NAME 'morvane_udr!IF_NN!legacy:VVVVV' ENGINE UDR;"
}
udr_ss() {  # udr_ss NAME NULLS: IF_SS on the UDR module
  echo "FUNCTION $1 (LEFT_VALUE VARCHAR(30), OP VARCHAR(10), RIGHT_VALUE VARCHAR(30),
  THEN_VALUE VARCHAR(30), ELSE_VALUE VARCHAR(30)) RETURNS VARCHAR(30)
  EXTERNAL NAME 'morvane_udr!IF_SS!legacy:$2' ENGINE UDR;"
}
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

  # The same, onto the PSQL edition: a body raises the exception of its
  # own function's schema, which the switch makes there.
  create quoted_schema_psql <<SQL
CREATE SCHEMA "Mixed ""q";
DECLARE EXTERNAL FUNCTION "Mixed ""q".if_nn $nn ENTRY_POINT 'IF_NN' MODULE_NAME 'morvane';
CREATE VIEW "Mixed ""q".v (answer) AS SELECT "Mixed ""q".if_nn(1, '<', 2, 10, 20) FROM RDB\$DATABASE;
SQL
  report switch_to_psql.sql "$database"
  rows "$database" "SELECT 'view ' || answer FROM \"Mixed \"\"q\".v;
    SELECT 'exception in ' || TRIM(RDB\$SCHEMA_NAME) FROM RDB\$EXCEPTIONS WHERE RDB\$EXCEPTION_NAME = 'MORVANE_NOT_FINITE';"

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

  # The check, over functions on the UDR module in four schemas.
  create check_agrees <<SQL
CREATE SCHEMA app;
CREATE SCHEMA lib;
CREATE SCHEMA "Mixed ""q";
$(udr_nn if_nn)
$(udr_nn app.if_nn)
$(udr_nn lib.if_nn)
$(udr_nn '"Mixed ""q".if_nn')
SET TERM ^ ;
CREATE FUNCTION f (a DOUBLE PRECISION) RETURNS DOUBLE PRECISION AS BEGIN RETURN -a; END^
CREATE FUNCTION app.f (a DOUBLE PRECISION) RETURNS DOUBLE PRECISION AS BEGIN RETURN if_nn(a, '>', 1, a, 0); END^
SET TERM ; ^
CREATE TABLE t (a DOUBLE PRECISION);
CREATE TABLE app.t (a DOUBLE PRECISION);
CREATE TABLE "Mixed ""q"."t q" ("a" DOUBLE PRECISION);
COMMIT;
INSERT INTO t VALUES (1);
INSERT INTO t VALUES (3);
INSERT INTO app.t VALUES (1);
INSERT INTO app.t VALUES (2);
INSERT INTO app.t VALUES (3);
INSERT INTO "Mixed ""q"."t q" VALUES (5);
COMMIT;
CREATE INDEX i ON t COMPUTED BY (if_nn(a, '<', 2, 10, 20));
CREATE INDEX app.i ON app.t COMPUTED BY (if_nn(a, '<', 2, 30, 40));
CREATE INDEX app.by_f ON app.t COMPUTED BY (f(a));
CREATE INDEX app.by_lib ON app.t COMPUTED BY (lib.if_nn(a, '=', 3, 1, 0));
CREATE INDEX "Mixed ""q"."I q" ON "Mixed ""q"."t q" COMPUTED BY (if_nn("a", '>', 4, 1, 0));
SQL
  printf '%s\n' 'SET SEARCH_PATH TO "Mixed ""q", LIB;' "INPUT $sql/check_indexes.sql;" \
    "SELECT 'search path after: ' || RDB\$GET_CONTEXT('SYSTEM', 'SEARCH_PATH') FROM RDB\$DATABASE;" >"$scratch/check.sql"
  report "$scratch/check.sql" "$database" "check_indexes.sql, search path \"Mixed \"\"q\", LIB"

  # A table of APP whose other index calls another module's legacy
  # function, which does not load: it is not read, and the report names
  # that function with its schema.
  create check_blocked <<SQL
CREATE SCHEMA app;
DECLARE EXTERNAL FUNCTION app.if_nn $nn ENTRY_POINT 'IF_NN' MODULE_NAME 'morvane';
DECLARE EXTERNAL FUNCTION app.other_nn $nn ENTRY_POINT 'IF_NN' MODULE_NAME 'other';
CREATE TABLE app.w (a DOUBLE PRECISION);
CREATE INDEX app.w_nn ON app.w COMPUTED BY (if_nn(a, '<', 2, 1, 0));
CREATE INDEX app.w_other ON app.w COMPUTED BY (other_nn(a, '<', 2, 1, 0));
SQL
  report switch_to_udr.sql "$database"

  # APP.UX holds the keys IF_SS gave before it was altered to answer NULL
  # for NULL; PUBLIC.UX, of the same name, the keys its function gives.
  create check_disagrees <<SQL
CREATE SCHEMA app;
CREATE $(udr_ss if_ss VVVVV)
CREATE $(udr_ss app.if_ss VVVVV)
CREATE TABLE u (code VARCHAR(20));
CREATE TABLE app.u (code VARCHAR(20));
COMMIT;
INSERT INTO u VALUES ('a');
INSERT INTO u VALUES (NULL);
INSERT INTO app.u VALUES ('a');
INSERT INTO app.u VALUES ('c');
INSERT INTO app.u VALUES (NULL);
COMMIT;
CREATE UNIQUE INDEX ux ON u COMPUTED BY (CAST(if_ss(code, '<', 'b', code, 'zz') AS VARCHAR(30)));
CREATE UNIQUE INDEX app.ux ON app.u COMPUTED BY (CAST(if_ss(code, '<', 'b', code, 'zz') AS VARCHAR(30)));
COMMIT;
ALTER $(udr_ss app.if_ss NNNNN)
SQL
  report check_indexes.sql "$database"
  rows "$database" 'ALTER INDEX "APP"."UX" INACTIVE; ALTER INDEX "APP"."UX" ACTIVE; COMMIT;'
  report check_indexes.sql "$database" "check_indexes.sql, APP.UX made anew"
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
  # A backup and answers an earlier build left, older than the fixture or
  # answers.sql, are not compared with today's answers.
  stale=
  for input in "$here"/fixture*.sql "$here/answers.sql"; do
    [ "$backup" -nt "$input" ] || stale=1
  done
  if [ -n "$stale" ]; then
    echo "$name from $from: not restored, its backup is older than the fixture or answers.sql (run the upgrade suites on $from again)"
    continue
  fi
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
      # Then a table and an index of the names of PUBLIC's in the added
      # schema, over PUBLIC's IF_SS, now switched: checked with the rest.
      echo "CREATE TABLE extra.data (s1 VARCHAR(255), s2 VARCHAR(255)); COMMIT;
        INSERT INTO extra.data SELECT s1, s2 FROM public.data; COMMIT;
        CREATE INDEX extra.data_contains ON extra.data COMPUTED BY (public.if_ss(s1, '\$', s2, 'in', 'out')); COMMIT;" |
        isql "$restored"
      report check_indexes.sql "$restored"
    } >"$log" 2>&1
    grep -E "^-- (committed|refused|not committed)|^not built|^isql exit|EXTRA|^checked" "$log" |
      sed "s/^/$name from $from to $target: /"
    if ! grep -q "^-- committed: " "$log" || grep -q "^not built" "$log" || grep -q "^isql exit status: not 0" "$log" ||
      ! grep -q '^index agrees with the UDR module: "EXTRA"."DATA_CONTAINS" ([1-9]' "$log" ||
      ! grep '^checked: ' "$log" | tail -n 1 | grep -q ' agree, 0 not checked, 0 disagree$'; then
      cat "$log"
      echo "$name from $from to $target: the switch, activate_indexes.sql or check_indexes.sql failed"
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
