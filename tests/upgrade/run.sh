#!/usr/bin/env bash
# run.sh BUILD_DIR OUTPUT_DIR [TARGET] - upgrades old databases in place
# from the legacy module to the UDR module (TARGET udr, the default) or to
# the PSQL edition (psql), in the engine that isql-fb belongs to, and
# checks that every answer stays the same and that the switch
# (switch_to_TARGET.sql) reports exactly what it did.
#
# For a UTF8 database in dialect 3 and a WIN1252 database in dialect 1:
# the fixture declares the functions the legacy way and uses them in every
# kind of object; answers.sql records every answer through the legacy
# module.  Then, each report compared whole with expected/NAME.txt: the
# rehearsal, whose output (the plan) is saved beside check_indexes.sql; a
# user who may not run it, refused, and the same user with the role
# RDB$ADMIN; a switch that cannot load the UDR module, and one refused
# while another connection is attached, once as it is and once holding a
# function, which the saved plan meets in its COMMIT at once (each changes
# nothing, and the other connection goes on); with legacy functions off
# (UdfAccess = None, no legacy module at hand), the switch, which checks
# every index that reaches a switched function, and the saved plan run on
# a copy, which must leave the same catalogue and answers; a second
# switch, which finds nothing and checks them again; and the check naming
# an index whose keys the UDR module would not make.  answers.sql then runs
# again and must print the same; the declarations left alone are unchanged
# and still answer through the legacy module.  Each database is also
# backed up into OUTPUT_DIR/VERSION (schemas.sh restores them on 6.0); on
# 4.0 and 5.0 the 3.0 backups are restored with legacy functions off, switched, their indexes
# activated, and must answer as they did on 3.0.  Last, a database whose
# ON CONNECT trigger calls a legacy function is switched through an
# attachment that fires no database triggers, and names that could make a
# line of the plan read otherwise are shown safely.
#
# With the PSQL edition as the target the reports are compared with
# expected/NAME.psql.txt, the switch needs no module (so that case is not
# run), IF_SS declared on the UDR module is switched onto the PSQL edition
# twice (with NULL everywhere, then as the legacy declaration was), and at
# the end switch_to_udr.sql moves every function back onto the UDR module:
# the answers must stay those of the legacy module after each.
set -euo pipefail
unset CDPATH
build=$(cd "$1" && pwd)
mkdir -p "$2"
output=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
sql=$here/../../sql
target=${3:-udr}
switch=switch_to_$target.sql
rehearse=rehearse_switch_to_$target.sql
suffix=${target/udr/}
suffix=${suffix:+.$suffix}

scratch=$(mktemp -d)
other_pid=
cleanup() {
  [ -z "$other_pid" ] || kill "$other_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# shellcheck source=../engine_tools.sh
. "$here/../engine_tools.sh"
engine_tools "$scratch/tools"
engine=$(isql-fb -z 2>/dev/null | grep -oE '[VT][0-9]+\.[0-9]+' | sed -n 1p | tr -d VT)
out="$output/$engine$suffix"
rm -rf "$out"
mkdir -p "$out"
mkdir -p "$scratch/legacy" "$scratch/udr" "$scratch/empty"
cp "$build/morvane.so" "$scratch/legacy/"
cp "$build/libmorvane_udr.so" "$scratch/udr/"
# SuperClassic: a second process can attach to the same database, as
# another connection of a server would.
engine_root() {  # engine_root UDF_DIR UDR_DIR
  eval "$(UDF_DIR=$1 UDR_DIR=$2 "$here/../../scripts/fbroot.sh" "$scratch/root" "ServerMode = SuperClassic")"
}
legacy_on() { engine_root "$scratch/legacy" "$scratch/udr"; }
legacy_off() { engine_root "" "$scratch/udr"; }
isql() { isql-fb -q -user SYSDBA -ch UTF8 "$@"; }

answers() {  # answers DATABASE OUTPUT
  (cd "$scratch" && isql -i "$here/answers.sql" "$1" 2>&1 || true) |
    sed -E 's/^(At|After) line [0-9]+ in file .*$/\1 a line of answers.sql/' >"$2"
}

# What a script printed (its rows: statements, comments and report lines),
# with isql's exit status as a last line; the engine's messages, which
# differ between versions, are kept apart.
report() {  # report SCRIPT DATABASE [TITLE [ISQL_OPTION...]]
  local status=0 script=$1 database=$2 title=${3:-$1}
  shift $(($# < 3 ? $# : 3))
  [[ $script = /* ]] || script=$sql/$script
  echo "== $title"
  timeout 120 isql-fb -q -user SYSDBA -ch UTF8 "$@" -i "$script" "$database" \
    >"$scratch/report.log" 2>"$scratch/report.err" || status=$?
  sed 's/ *$//; /^$/d' "$scratch/report.log"
  echo "isql exit status: $([ $status = 0 ] && echo 0 || echo "not 0")"
  # The engine's reason, from the lines after isql's "Statement failed".
  sed -n '/^Statement failed/,$p' "$scratch/report.err" | grep -E "in use|not loaded|UDR" |
    sed -n '1{s/^-//;p}' >"$scratch/report.reason" || true
}

legacy_count() {  # legacy_count DATABASE
  echo "SELECT 'legacy ' || COUNT(*) FROM RDB\$FUNCTIONS WHERE RDB\$LEGACY_FLAG = 1;" |
    isql "$1" | grep -o "legacy [0-9]*"
}

# The declarations the switch must leave alone, as the catalogue holds
# them, and a call of the one that can be called here.
left_alone() {  # left_alone DATABASE
  { isql "$1" 2>&1 || true; } <<'SQL' | sed 's/ *$//; /^$/d'
SET HEADING OFF;
SELECT TRIM(RDB$FUNCTION_NAME) || ' ' || RDB$LEGACY_FLAG || ' ' || TRIM(RDB$MODULE_NAME) || ' ' ||
       TRIM(RDB$ENTRYPOINT) || ' ' || RDB$RETURN_ARGUMENT
  FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME STARTING WITH 'X_' ORDER BY 1;
SELECT 'X_PARAM answers ' || X_PARAM(CAST('2026-01-01 00:00:00' AS TIMESTAMP), '<',
       CAST('2026-01-02 00:00:00' AS TIMESTAMP), 8) FROM RDB$DATABASE;
SQL
}

# The declarations and indexes as the catalogue holds them: each function,
# each argument's type, and each index's state.
catalogue() {  # catalogue DATABASE
  isql "$1" <<'SQL' | sed 's/ *$//; /^$/d'
SET HEADING OFF;
SELECT TRIM(TRAILING FROM RDB$FUNCTION_NAME) || ' | ' || COALESCE(RDB$LEGACY_FLAG, '-') || ' ' ||
       COALESCE(TRIM(RDB$ENGINE_NAME), '-') || ' ' || COALESCE(TRIM(RDB$ENTRYPOINT), '-') || ' ' ||
       COALESCE(TRIM(RDB$MODULE_NAME), '-') || ' ' || COALESCE(RDB$RETURN_ARGUMENT, '-')
  FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$FUNCTION_NAME;
SELECT TRIM(TRAILING FROM a.RDB$FUNCTION_NAME) || ' | ' || a.RDB$ARGUMENT_POSITION || ' ' ||
       COALESCE(TRIM(a.RDB$ARGUMENT_NAME), '-') || ' ' || COALESCE(a.RDB$MECHANISM, '-') || ' ' ||
       COALESCE(a.RDB$FIELD_TYPE, f.RDB$FIELD_TYPE, '-') || ' ' ||
       COALESCE(a.RDB$FIELD_LENGTH, f.RDB$FIELD_LENGTH, '-') || ' ' ||
       COALESCE(a.RDB$CHARACTER_SET_ID, f.RDB$CHARACTER_SET_ID, '-') || ' ' || COALESCE(a.RDB$NULL_FLAG, '-')
  FROM RDB$FUNCTION_ARGUMENTS a LEFT JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = a.RDB$FIELD_SOURCE
  ORDER BY a.RDB$FUNCTION_NAME, a.RDB$ARGUMENT_POSITION;
SELECT TRIM(TRAILING FROM RDB$INDEX_NAME) || ' | ' || COALESCE(RDB$INDEX_INACTIVE, 0)
  FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$INDEX_NAME;
SQL
}

# Another connection of the same database, fed statements through a pipe.
other_open() {  # other_open DATABASE
  rm -f "$scratch/other.in"
  mkfifo "$scratch/other.in"
  isql "$1" <"$scratch/other.in" >"$scratch/other.log" 2>&1 &
  other_pid=$!
  exec 7>"$scratch/other.in"
  other "SELECT 'attached' || '.' FROM RDB\$DATABASE;"
  for _ in $(seq 1 300); do
    grep -q "attached\." "$scratch/other.log" && return 0
    sleep 0.1
  done
  echo "the other connection did not attach"
  cat "$scratch/other.log"
  return 1
}
other() { echo "$1" >&7; }
other_close() {  # other_close: commits, and waits for the connection's end
  other "COMMIT;"
  exec 7>&-
  wait "$other_pid" || true
  other_pid=
}

# A later engine restores the 3.0 backups and compares with 3.0's answers,
# both left in OUTPUT_DIR/3.0 by a run of this script on 3.0.  Where they
# are missing, or older than the fixture, answers.sql or a module, and a
# Firebird 3.0 is installed beside this engine (Debian 13's), that run is
# made here first; elsewhere (a root of a release tarball, an emulated
# engine) the 3.0 run must come first, as scripts/test.sh engine makes it.
backups_current() {
  local backup input
  for backup in "$output"/3.0/{utf8_dialect3,win1252_dialect1}.fbk; do
    for input in "$here"/fixture*.sql "$here/answers.sql" "$build/morvane.so" "$build/libmorvane_udr.so"; do
      [ "$backup" -nt "$input" ] || return 1
    done
  done
}
if [ "$engine" != 3.0 ] && ! backups_current; then
  if [ -z "${FIREBIRD_TOOLS:-}${FIREBIRD_LAUNCHER:-}" ] &&
     "$here/../../scripts/firebird.sh" 3.0 isql-fb -z 2>/dev/null | grep -qE '[VT]3[.]0'; then
    echo "== the 3.0 backups and answers, made first by this script on the Firebird 3.0 beside $engine"
    "$here/../../scripts/firebird.sh" 3.0 bash "$here/run.sh" "$build" "$output" >"$scratch/oldest.log" 2>&1 ||
      { cat "$scratch/oldest.log"; echo "the run on Firebird 3.0 failed"; exit 1; }
    tail -n 1 "$scratch/oldest.log"
  else
    echo "no current 3.0 backups in $output/3.0 and no Firebird 3.0 here: run this test on 3.0 first" \
      "(scripts/test.sh engine $engine does)"
    exit 1
  fi
fi

status=0
fail() { echo "$1"; status=1; }
same() {  # same WHAT EXPECTED ACTUAL
  if diff -u "$2" "$3" >"$3.diff"; then
    echo "$1: identical ($(grep -c . "$2") lines)"
  else
    cat "$3.diff"
    fail "$1: differs"
  fi
}

for db in utf8:3 win1252:1; do
  IFS=: read -r charset dialect <<<"$db"
  name="${charset}_dialect$dialect"
  database="$scratch/$name.fdb"
  reports="$out/$name.reports.txt"
  legacy_on
  {
    echo "SET SQL DIALECT $dialect;"
    echo "CREATE DATABASE '$database' DEFAULT CHARACTER SET $charset;"
    cat "$here/fixture.sql"
    [ "$dialect" = 1 ] || cat "$here/fixture_dialect3.sql"
  } >"$scratch/create.sql"
  isql -b -i "$scratch/create.sql" >"$scratch/create.log" 2>&1 ||
    { cat "$scratch/create.log"; exit 1; }
  answers "$database" "$out/$name.legacy.out"
  if grep -q "module name or entrypoint" "$out/$name.legacy.out"; then
    echo "$name: the legacy module did not answer"
    head "$out/$name.legacy.out"
    exit 1
  fi
  # The calls of the nine are made in one block: one that stopped would
  # stop the same way after the switch, and compare equal.
  if grep -q "^-At block line" "$out/$name.legacy.out"; then
    echo "$name: answers.sql's calls of the nine stopped"
    grep -B4 "^-At block line" "$out/$name.legacy.out"
    exit 1
  fi
  left_alone "$database" >"$out/$name.left_alone.before"
  # Backed up on every engine, for the runs of later ones that restore it.
  gbak -b -user SYSDBA "$database" "$out/$name.fbk"

  {
    report "$rehearse" "$database"
    # That plan, saved beside check_indexes.sql, for the runs below.
    rm -rf "$scratch/plan"
    mkdir "$scratch/plan"
    cp "$sql/check_indexes.sql" "$scratch/plan/"
    cp "$scratch/report.log" "$scratch/plan/plan.sql"

    # Who may run it: a user who is neither SYSDBA nor the owner is
    # refused, in words; with the role RDB$ADMIN the same user is not.
    echo "GRANT RDB\$ADMIN TO bob; COMMIT;" | isql "$database"
    as_bob() {  # as_bob [-role ROLE]: the first line of BOB's rehearsal
      (cd "$sql" && timeout 120 isql-fb -q -user BOB "$@" -ch UTF8 -i "$rehearse" "$database" 2>&1) |
        sed 's/ *$//' | grep -m1 -E '^(-- refused|-- The plan|Context variable)' || true
    }
    echo "rehearsal as BOB: $(as_bob)"
    echo "rehearsal as BOB with the role RDB\$ADMIN: $(as_bob -role 'RDB$ADMIN')"
    echo "REVOKE RDB\$ADMIN FROM bob; COMMIT;" | isql "$database"

    # Failures that must change nothing.
    if [ "$target" = udr ]; then
      engine_root "$scratch/legacy" "$scratch/empty"
      report switch_to_udr.sql "$database" "switch_to_udr.sql, no UDR module where the engine looks"
      echo "COMMIT fails: $(cat "$scratch/report.reason"); $(legacy_count "$database")"
      legacy_on
    fi

    other_open "$database"
    other "INSERT INTO data (id, s1, s2, n1, n2, op) VALUES (100, 'a', 'b', 1, 2, '<');"
    report "$switch" "$database" "$switch, another connection attached"
    other_close
    echo "$(legacy_count "$database"); the other connection's row committed:" \
      "$(echo "SELECT 'rows ' || COUNT(*) FROM data WHERE id = 100;" | isql "$database" | grep -o "rows [0-9]*")"
    echo "DELETE FROM data WHERE id = 100; COMMIT;" | isql "$database"

    # A function in use elsewhere: the switch is refused, and the saved
    # plan, which does not ask, fails at its COMMIT at once, without
    # waiting; the other connection goes on.
    other_open "$database"
    other "SELECT IF_NN(1, '<', 2, 3, 4) FROM RDB\$DATABASE;"
    report "$switch" "$database" "$switch, IF_NN in use by another connection"
    report "$scratch/plan/plan.sql" "$database" "the rehearsal's plan, IF_NN in use by another connection"
    other "SELECT 'still answering ' || IF_NN(1, '<', 2, 3, 4) FROM RDB\$DATABASE;"
    other_close
    echo "COMMIT fails: $(cat "$scratch/report.reason"); $(legacy_count "$database");" \
      "the other connection: $(grep -o "still answering [0-9.E+]*" "$scratch/other.log" || echo "no answer")"

    # The saved plan, run on a copy, must leave it as the switch leaves
    # the database.
    legacy_off
    cp "$database" "$scratch/$name.plan.fdb"
    report "$switch" "$database"
    report "$scratch/plan/plan.sql" "$scratch/$name.plan.fdb" "the rehearsal's plan, saved and run on a copy"
    catalogue "$database" >"$out/$name.switched.catalogue"
    catalogue "$scratch/$name.plan.fdb" >"$out/$name.plan.catalogue"
    answers "$scratch/$name.plan.fdb" "$out/$name.plan.out"
    report "$switch" "$database" "$switch again"

    # An index whose keys the UDR module would not make: IF_SS declared
    # with the NULL keyword everywhere answers NULL where the keys of
    # DATA_COMPUTED hold an empty string.  The check names the index, and
    # passes again once the declaration is back.
    ss_args="LEFT_VALUE VARCHAR(255), OP VARCHAR(10), RIGHT_VALUE VARCHAR(255), THEN_VALUE VARCHAR(255), ELSE_VALUE VARCHAR(255)"
    ss_declare() { echo "ALTER FUNCTION IF_SS ($ss_args) RETURNS VARCHAR(255) EXTERNAL NAME 'morvane_udr!IF_SS!legacy:$1' ENGINE UDR; COMMIT;"; }
    ss_declare NNNNN | isql "$database"
    report "$switch" "$database" "$switch, IF_SS declared with NULL everywhere"
    ss_declare VVVVV | isql "$database"
    if [ "$target" = psql ]; then
      # From the UDR module as the legacy declaration was, then every
      # function back onto the UDR module, each with its NULL convention.
      report "$switch" "$database" "$switch, IF_SS on the UDR module"
      answers "$database" "$out/$name.psql.out"
      report switch_to_udr.sql "$database" "switch_to_udr.sql, back from the PSQL edition"
    fi
  } >"$reports"
  echo "== $name on Firebird $engine: what $switch reported"
  cat "$reports"
  same "$name on $engine, the switch's reports" "$here/expected/$name$suffix.txt" "$reports"
  [ "$target" = udr ] || same "$name on $engine, answers of the legacy module, then of the PSQL edition" \
    "$out/$name.legacy.out" "$out/$name.psql.out"

  answers "$database" "$out/$name.udr.out"
  same "$name on $engine, answers of the legacy module, then of the UDR module" \
    "$out/$name.legacy.out" "$out/$name.udr.out"
  same "$name on $engine, the catalogue after the switch and after its saved plan" \
    "$out/$name.switched.catalogue" "$out/$name.plan.catalogue"
  same "$name on $engine, answers of the legacy module, then after the saved plan" \
    "$out/$name.legacy.out" "$out/$name.plan.out"
  grep -qE "ENGINE UDR;|DETERMINISTIC AS" "$scratch/plan/plan.sql" ||
    fail "$name: the rehearsal's plan holds no ALTER FUNCTION"
  # A Windows server's declaration, by full path and in capitals, cannot be
  # called here before the switch; after it, it answers as IF_SS does.
  d_ss=$(echo "SELECT 'D_SS ' || D_SS('cd', '\$', 'abcd', 'inside', 'outside') FROM RDB\$DATABASE;" |
    isql "$database" 2>&1 | grep -o "D_SS [a-z]*" || true)
  [ "$d_ss" = "D_SS inside" ] || fail "$name: D_SS, declared with C:\\...\\MORVANE.DLL, answers \"$d_ss\""
  if [ "$dialect" = 3 ]; then
    b_ss=$(echo "SELECT 'B_SS ' || \" B_SS\"('a', '=', 'a', 'same', 'other') FROM RDB\$DATABASE;" |
      isql "$database" 2>&1 | grep -o "B_SS [a-z]*" || true)
    [ "$b_ss" = "B_SS same" ] || fail "$name: \" B_SS\" answers \"$b_ss\" after the switch"
  fi
  # An index of 5.0 that holds only the rows its condition picks is read
  # with that condition.
  if [ "$engine" = 5.0 ]; then
    echo "CREATE INDEX data_partial ON data COMPUTED BY (IF_SS(s1, '<', s2, 'less', 'not less')) WHERE id > 3; COMMIT;" |
      isql "$database"
    partial=$(isql -i "$sql/$switch" "$database" 2>&1 | grep "^index .*DATA_PARTIAL" | sed 's/ *$//' || true)
    [ "$partial" = "index agrees with the UDR module: DATA_PARTIAL (9 row(s))" ] ||
      fail "$name: the partial index: $partial"
    echo "DROP INDEX data_partial; COMMIT;" | isql "$database"
  fi
  legacy_on
  left_alone "$database" >"$out/$name.left_alone.after"
  same "$name on $engine, the declarations left alone, and X_PARAM's answer" \
    "$out/$name.left_alone.before" "$out/$name.left_alone.after"
  legacy_off

  # The restore path: a 3.0 backup made with the legacy module, restored
  # here with legacy functions off: with every index inactive (gbak -i,
  # state 1), and as gbak leaves what it could not build (state 3 on 5.0).
  backup="$output/3.0/$name.fbk"
  if [ "$engine" != 3.0 ]; then
    for how in -i plain; do
      restored="$scratch/$name.restored$how.fdb"
      echo "== $name: 3.0 backup restored on $engine with legacy functions off"
      echo "\$ gbak -c ${how/plain/} $(basename "$backup") $(basename "$restored")"
      gbak -c ${how/plain/} -user SYSDBA "$backup" "$restored" 2>&1 | sed 's/^/  /' || true
      # Needed where gbak left the database shut down.
      gfix -online normal -user SYSDBA "$restored" 2>/dev/null || true
      inactive=$(echo "SELECT 'inactive ' || RDB\$INDEX_INACTIVE || ' ' || TRIM(RDB\$INDEX_NAME) FROM RDB\$INDICES WHERE COALESCE(RDB\$INDEX_INACTIVE, 0) <> 0 ORDER BY 1;" |
        isql "$restored" | grep -o "inactive .*" | sed 's/ *$//' || true)
      echo "  $(grep -c . <<<"$inactive") inactive: $(cut -d' ' -f2 <<<"$inactive" | sort | uniq -c | xargs echo) (count state)"
      [ "$how" = plain ] || {
        report "$switch" "$restored" >"$out/$name.restored.txt"
        same "$name, the switch's report on the restored database" \
          "$here/expected/$name.restored$suffix.txt" "$out/$name.restored.txt"
      }
      [ "$how" = -i ] || isql -i "$sql/$switch" "$restored" >/dev/null 2>&1 ||
        fail "$name: the switch failed on the database restored by plain gbak -c"
      echo "\$ isql -i activate_indexes.sql"
      isql -i "$sql/activate_indexes.sql" "$restored" >"$scratch/activate.log" 2>&1 ||
        fail "$name: activate_indexes.sql failed"
      sed 's/ *$//; /^$/d; s/^/  /' "$scratch/activate.log"
      built=$(grep -c "^built index: " "$scratch/activate.log" || true)
      left=$(echo "SELECT 'left ' || COUNT(*) FROM RDB\$INDICES WHERE COALESCE(RDB\$INDEX_INACTIVE, 0) <> 0;" |
        isql "$restored" | grep -o "left [0-9]*")
      [ "$built" = "$(grep -c . <<<"$inactive")" ] && [ "$left" = "left 0" ] ||
        fail "$name: activate_indexes.sql built $built index(es) of $(grep -c . <<<"$inactive"), $left inactive"
      answers "$restored" "$out/$name.restored.out"
      same "$name, 3.0 legacy answers against the restored and switched database on $engine" \
        "$output/3.0/$name.legacy.out" "$out/$name.restored.out"
    done
  fi
done

# A database whose ON CONNECT trigger calls a legacy function: with legacy
# functions off no attachment works, but one that fires no database
# triggers can switch it, and attachments work again.
database="$scratch/on_connect.fdb"
legacy_on
cat >"$scratch/on_connect.sql" <<SQL
CREATE DATABASE '$database';
DECLARE EXTERNAL FUNCTION IF_NN DOUBLE PRECISION, CSTRING(10), DOUBLE PRECISION, DOUBLE PRECISION, DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IF_NN' MODULE_NAME 'morvane';
CREATE TABLE attachments (answer DOUBLE PRECISION);
COMMIT;
SET TERM ^ ;
CREATE TRIGGER count_attachments ON CONNECT AS
BEGIN
  INSERT INTO attachments VALUES (IF_NN(1, '<', 2, 1, 0));
END^
SET TERM ; ^
COMMIT;
SQL
isql -b -i "$scratch/on_connect.sql" >"$scratch/create.log" 2>&1 || { cat "$scratch/create.log"; exit 1; }
legacy_off
attaches() { echo "SELECT 'attached ' || COUNT(*) FROM attachments;" | isql "$database" 2>&1 | grep -o "attached [0-9]*"; }
if attaches >/dev/null; then fail "on_connect: attached with legacy functions off before the switch"; fi
isql -nodbtriggers -i "$sql/$switch" "$database" >"$scratch/on_connect.log" 2>&1 ||
  { cat "$scratch/on_connect.log"; fail "on_connect: the switch with -nodbtriggers failed"; }
if [ "$(attaches)" = "attached 1" ]; then
  echo "on_connect: switched with -nodbtriggers; the ON CONNECT trigger calls the switched function"
else
  fail "on_connect: no attachment after the switch ($(attaches || true))"
fi

# Names that could make a line of the plan read otherwise than it shows:
# quotes and blanks where a statement folds (switched through the saved
# plan, which must run as it is), and a line feed followed by a statement
# (left alone, shown with '?' in a comment, and never run).
database="$scratch/names.fdb"
legacy_on
quotes=$(printf '""%.0s' $(seq 14))
cat >"$scratch/names.sql" <<SQL
CREATE DATABASE '$database' DEFAULT CHARACTER SET UTF8;
CREATE TABLE kept (id INTEGER);
DECLARE EXTERNAL FUNCTION "$quotes $quotes Q" CSTRING(255), CSTRING(10), CSTRING(255), CSTRING(255),
  CSTRING(255) RETURNS CSTRING(255) ENTRY_POINT 'IF_SS' MODULE_NAME 'morvane';
COMMIT;
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  EXECUTE STATEMENT 'DECLARE EXTERNAL FUNCTION "X' || ASCII_CHAR(10) || 'DROP TABLE kept;" CSTRING(255), CSTRING(10),
    CSTRING(255), CSTRING(255), CSTRING(255) RETURNS CSTRING(255) ENTRY_POINT ''IF_SS'' MODULE_NAME ''morvane''';
END^
SET TERM ; ^
COMMIT;
SQL
isql -b -i "$scratch/names.sql" >"$scratch/create.log" 2>&1 || { cat "$scratch/create.log"; exit 1; }
legacy_off
rm -rf "$scratch/plan"
mkdir "$scratch/plan"
cp "$sql/check_indexes.sql" "$scratch/plan/"
isql -i "$sql/$rehearse" "$database" >"$scratch/plan/plan.sql"
plan_status=0
isql -i "$scratch/plan/plan.sql" "$database" >"$scratch/names.log" 2>&1 || plan_status=$?
kept=$(echo "SELECT 'kept ' || COUNT(*) FROM kept;" | isql "$database" 2>&1 | grep -o "kept [0-9]*" || true)
if [ "$plan_status" = 0 ] && [ "$(legacy_count "$database")" = "legacy 1" ] && [ "$kept" = "kept 0" ] &&
   grep -q "^-- left alone: X?DROP TABLE kept;: its name holds a control character" "$scratch/plan/plan.sql"; then
  echo "names: the plan ran as it is; the name with a line feed was left alone, shown in a comment"
else
  cat "$scratch/plan/plan.sql" "$scratch/names.log"
  fail "names: plan exit status $plan_status, $(legacy_count "$database"), table: ${kept:-gone}"
fi

# The PSQL edition's functions go back onto the UDR module only as the
# edition wrote them: one whose body was changed under its first line, the
# edition's mark, is left alone, and the report says why; so is one whose
# mark names NULL rules that are not five letters N or V (a quote there
# would end the external name's text).  One an earlier release wrote, a
# body other than today's under a mark whose check is that body's, goes.
if [ "$target" = psql ]; then
  database="$scratch/edited.fdb"
  legacy_off
  { echo "CREATE DATABASE '$database' DEFAULT CHARACTER SET UTF8;"; cat "$sql/psql_declare.sql"; } >"$scratch/edited.sql"
  cat >>"$scratch/edited.sql" <<'SQL'
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE source BLOB SUB_TYPE TEXT;
  DECLARE body BLOB SUB_TYPE TEXT;
BEGIN
  SELECT RDB$FUNCTION_SOURCE FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = 'IF_SN' INTO source;
  body = SUBSTRING(source FROM POSITION(ASCII_CHAR(10) IN source) + 1);
  body = OVERLAY(body PLACING 'BEGIN' || ASCII_CHAR(10) || 'c = NULL;' || ASCII_CHAR(10) FROM POSITION('BEGIN' IN body) FOR 5);
  EXECUTE STATEMENT 'ALTER FUNCTION IF_SN (left_value VARCHAR(8191) CHARACTER SET NONE, op VARCHAR(255), ' ||
    'right_value VARCHAR(8191) CHARACTER SET NONE, then_value DOUBLE PRECISION, else_value DOUBLE PRECISION) ' ||
    'RETURNS DOUBLE PRECISION DETERMINISTIC AS ' || '-- morvane PSQL edition: IF_SN SQL NULL rules, check ' ||
    HASH(REPLACE(REPLACE(REPLACE(body, ' ', ''), ASCII_CHAR(10), ''), ASCII_CHAR(13), '')) || ASCII_CHAR(10) || body;
  SELECT RDB$FUNCTION_SOURCE FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = 'IF_NN' INTO source;
  EXECUTE STATEMENT 'ALTER FUNCTION IF_NN (left_value DOUBLE PRECISION, op VARCHAR(255), ' ||
    'right_value DOUBLE PRECISION, then_value DOUBLE PRECISION, else_value DOUBLE PRECISION) ' ||
    'RETURNS DOUBLE PRECISION DETERMINISTIC AS ' || REPLACE(source, 'RETURN v;', 'RETURN -v;');
  SELECT RDB$FUNCTION_SOURCE FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = 'IF_TT' INTO source;
  EXECUTE STATEMENT 'ALTER FUNCTION IF_TT (left_value TIMESTAMP, op VARCHAR(255), right_value TIMESTAMP, ' ||
    'then_value TIMESTAMP, else_value TIMESTAMP) RETURNS TIMESTAMP DETERMINISTIC AS ' ||
    REPLACE(source, 'SQL NULL rules', 'legacy:V''VVV');
END^
SET TERM ; ^
COMMIT;
SQL
  isql -b -i "$scratch/edited.sql" >"$scratch/create.log" 2>&1 || { cat "$scratch/create.log"; exit 1; }
  isql -i "$sql/switch_to_udr.sql" "$database" 2>&1 | sed 's/ *$//' >"$scratch/edited.log" || true
  if grep -qx -- "-- left alone: IF_NN: its body is not the one the PSQL edition writes for its" "$scratch/edited.log" &&
     grep -qx -- "-- left alone: IF_TT: its body is not the one the PSQL edition writes for its" "$scratch/edited.log" &&
     grep -qx -- "-- committed: 7 function(s) switched" "$scratch/edited.log"; then
    echo "edited: the PSQL functions whose body or mark was changed were left alone, the other seven switched, an earlier body among them"
  else
    cat "$scratch/edited.log"
    fail "edited: a PSQL function whose body or mark was changed was not told apart"
  fi
fi
exit $status
