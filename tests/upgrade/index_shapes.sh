#!/usr/bin/env bash
# index_shapes.sh BUILD_DIR - check_indexes.sql on indexes of every shape
# that reaches a switched function, in the engine that isql-fb belongs to,
# from connections in several character sets.  Each database is made with
# the legacy module at hand, switched with ALTER FUNCTION ... ENGINE UDR
# (as switch_to_udr.sql does), and checked with legacy functions off; each
# case below names a database, the connection's character set and a line
# its report must hold whole (folded rows joined again), and the exit
# status.  Then the check must catch an index whose keys the UDR module
# would not make.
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
engine=$(isql-fb -z 2>/dev/null | grep -oE 'V[0-9]+\.[0-9]+' | sed -n 1p | tr -d V)
mkdir -p "$scratch/legacy" "$scratch/udr"
cp "$build/morvane.so" "$scratch/legacy/"
# Another module's legacy function: the same code under another name.
cp "$build/morvane.so" "$scratch/legacy/other_udf.so"
cp "$build/libmorvane_udr.so" "$scratch/udr/"
engine_root() { eval "$(UDF_DIR=$1 UDR_DIR=$scratch/udr "$here/../../scripts/fbroot.sh" "$scratch/root")"; }
failed=0
fail() { echo "index_shapes: $*"; failed=1; }

nn="DOUBLE PRECISION, CSTRING(10), DOUBLE PRECISION, DOUBLE PRECISION, DOUBLE PRECISION"
declare_legacy() {  # the nine's two used here, and IF_NS left legacy
  cat <<SQL
DECLARE EXTERNAL FUNCTION IF_NN $nn RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IF_NN' MODULE_NAME 'morvane';
DECLARE EXTERNAL FUNCTION IF_SS CSTRING(30), CSTRING(10), CSTRING(30), CSTRING(30), CSTRING(30)
  RETURNS CSTRING(30) ENTRY_POINT 'IF_SS' MODULE_NAME 'morvane';
DECLARE EXTERNAL FUNCTION IF_NS DOUBLE PRECISION, CSTRING(10), DOUBLE PRECISION, CSTRING(30), CSTRING(30)
  RETURNS CSTRING(30) ENTRY_POINT 'IF_NS' MODULE_NAME 'morvane';
DECLARE EXTERNAL FUNCTION OTHER_NN $nn RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IF_NN' MODULE_NAME 'other_udf';
COMMIT;
SQL
}
switched() {  # switched NULLS: IF_NN and IF_SS onto the UDR module
  cat <<SQL
ALTER FUNCTION IF_NN (LEFT_VALUE DOUBLE PRECISION, OP VARCHAR(10), RIGHT_VALUE DOUBLE PRECISION,
  THEN_VALUE DOUBLE PRECISION, ELSE_VALUE DOUBLE PRECISION) RETURNS DOUBLE PRECISION
  EXTERNAL NAME 'morvane_udr!IF_NN!legacy:VVVVV' ENGINE UDR;
ALTER FUNCTION IF_SS (LEFT_VALUE VARCHAR(30), OP VARCHAR(10), RIGHT_VALUE VARCHAR(30),
  THEN_VALUE VARCHAR(30), ELSE_VALUE VARCHAR(30)) RETURNS VARCHAR(30)
  EXTERNAL NAME 'morvane_udr!IF_SS!legacy:$1' ENGINE UDR;
COMMIT;
SQL
}

# A table of codes whose string CAST index is the one a connection in
# another character set than the database's cannot name in a plan.
casts() {  # casts: the table every database has
  cat <<'SQL'
CREATE TABLE U (ID INTEGER, CODE VARCHAR(20), N DOUBLE PRECISION);
COMMIT;
INSERT INTO U VALUES (1, 'a', 1);
INSERT INTO U VALUES (2, 'c', -1);
INSERT INTO U VALUES (3, NULL, 2);
COMMIT;
CREATE UNIQUE INDEX UX ON U COMPUTED BY (CAST(IF_SS(CODE, '<', 'b', CODE, 'zz') AS VARCHAR(30)));
COMMIT;
SQL
}

make_db() {  # make_db NAME CHARSET DIALECT MORE_SQL
  { echo "SET SQL DIALECT $3;"
    echo "CREATE DATABASE '$scratch/$1.fdb' DEFAULT CHARACTER SET $2;"
    declare_legacy
    casts
    echo "$4"; } >"$scratch/$1.sql"
  isql-fb -q -b -user SYSDBA -ch UTF8 -i "$scratch/$1.sql" >"$scratch/$1.log" 2>&1 ||
    { cat "$scratch/$1.log"; exit 1; }
}

long=$(printf ' + 0e0%.0s' $(seq 1 450))
shapes=$(cat <<SQL
CREATE TABLE T (ID INTEGER, N DOUBLE PRECISION, CODE VARCHAR(20),
  C COMPUTED BY (IF_SS(CODE, '=', 'a', 'first', 'other')),
  "Größe€" COMPUTED BY (IF_NN(N, '<', 0e0, 0e0, N)));
COMMIT;
INSERT INTO T VALUES (1, 1, 'a');
INSERT INTO T VALUES (2, -2, 'b');
INSERT INTO T VALUES (3, 3, NULL);
COMMIT;
CREATE VIEW V1 (ID, ANSWER) AS SELECT ID, IF_NN(N, '>', 0e0, 1e0, 0e0) FROM T;
CREATE VIEW V2 (ID, ANSWER) AS SELECT ID, ANSWER FROM V1;
SET TERM ^ ;
CREATE FUNCTION THROUGH_VIEWS (X INTEGER) RETURNS DOUBLE PRECISION AS
BEGIN
  RETURN (SELECT ANSWER FROM V2 WHERE ID = :X);
END^
SET TERM ; ^
COMMIT;
CREATE INDEX T_CASE ON T COMPUTED BY (CASE WHEN N > 0 THEN IF_SS(CODE, '=', 'a', 'x', 'y') ELSE 'neg' END);
CREATE INDEX T_SEVERAL ON T COMPUTED BY (IF_NN(N, '>', 0e0, N, 0e0) + IF_NN(N, '<', 0e0, N, 0e0));
CREATE INDEX T_COMPUTED ON T COMPUTED BY (C);
CREATE DESCENDING INDEX T_DESC ON T COMPUTED BY (IF_NN(N, '>', 1e0, N, 1e0));
CREATE INDEX T_VIEWS ON T COMPUTED BY (THROUGH_VIEWS(ID));
CREATE INDEX T_LONG ON T COMPUTED BY (IF_NN(N, '>', 0e0, N, 0e0)$long);
CREATE INDEX "Größe_ß" ON T COMPUTED BY ("Größe€");
CREATE INDEX "Индекс" ON T COMPUTED BY (IF_NN(N, '<', 1e0, N, 1e0));
COMMIT;
CREATE TABLE TL (N DOUBLE PRECISION);
COMMIT;
CREATE INDEX T_LEFT ON TL COMPUTED BY (IF_NS(N, '>', 0e0, 'pos', 'neg'));
COMMIT;
SQL
)
# 5.0: partial indexes, the condition written after WHERE as one may.
if [ "$engine" = 5.0 ]; then
  shapes+=$'\n'"CREATE INDEX P_BRACKET ON T COMPUTED BY (IF_NN(N, '>', 0e0, N, 0e0)) WHERE(ID > 1);"
  shapes+=$'\n'"CREATE INDEX P_LINE ON T COMPUTED BY (IF_NN(N, '>', 0e0, N, 0e0)) WHERE"$'\n'"ID > 1;"
  shapes+=$'\n'"CREATE INDEX P_TAB ON T COMPUTED BY (IF_NN(N, '>', 0e0, N, 0e0)) WHERE"$'\t'"ID > 1;"
  shapes+=$'\n'"CREATE INDEX P_CONDITION ON T (ID) WHERE IF_NN(N, '>', 0e0, 1e0, 0e0) = 1;"
  shapes+=$'\n'"COMMIT;"
fi
others=$(cat <<'SQL'
CREATE TABLE W (ID INTEGER, N DOUBLE PRECISION);
COMMIT;
INSERT INTO W VALUES (1, 1);
COMMIT;
CREATE INDEX W_NN ON W COMPUTED BY (IF_NN(N, '>', 0e0, N, 0e0));
CREATE INDEX W_OTHER ON W COMPUTED BY (OTHER_NN(N, '>', 0e0, N, 0e0));
COMMIT;
SQL
)

engine_root "$scratch/legacy"
make_db utf8 UTF8 3 "$shapes"
make_db win1252 WIN1252 3 ""
make_db none NONE 3 ""
make_db dialect1 WIN1252 1 ""
make_db others UTF8 3 "$others"
engine_root ""
for db in utf8 win1252 none dialect1 others; do
  switched VVVVV | isql-fb -q -b -user SYSDBA "$scratch/$db.fdb" >"$scratch/$db.log" 2>&1 ||
    { cat "$scratch/$db.log"; exit 1; }
done

check() {  # check DATABASE CHARSET: the report's lines, whole, in UTF8, then the exit status
  local status=0 encoding
  case $2 in WIN1252) encoding=CP1252 ;; *) encoding=UTF-8 ;; esac
  (cd "$sql" && timeout -s KILL 60 isql-fb -q -user SYSDBA -ch "$2" -i check_indexes.sql "$scratch/$1.fdb") \
    >"$scratch/check.out" 2>&1 || status=$?
  iconv -f "$encoding" -t UTF8 "$scratch/check.out" | sed 's/ *$//' |
    awk '/^  [^ ]/ { line = line " " substr($0, 3); next } { if (line != "") print line; line = $0 } END { print line }'
  case $status in
    137) echo "isql did not end: killed 60 s after it started" ;;
    *) echo "exit $status" ;;
  esac
}

agree="index agrees with the UDR module:"
shape_count=$([ "$engine" = 5.0 ] && echo 12 || echo 8)
uncast() {  # the reason a plan cannot name a string CAST's index: none left
  echo "index not checked: UX: the engine does not read it"
}
# DATABASE CHARSET | a line the report holds whole (a * matches any text)
cases=$(cat <<EOF
utf8 NONE|$agree UX (3 row(s))
utf8 NONE|$agree T_CASE (3 row(s))
utf8 NONE|$agree T_SEVERAL (3 row(s))
utf8 NONE|$agree T_COMPUTED (3 row(s))
utf8 NONE|$agree T_DESC (3 row(s))
utf8 NONE|$agree T_VIEWS (3 row(s))
utf8 NONE|$agree T_LONG (3 row(s))
utf8 NONE|$agree Größe_ß (3 row(s))
utf8 NONE|index not checked: T_LEFT: it reaches a legacy declaration of the nine that is not switched (yet); nothing was read; switch_to_udr.sql switches it or says why not
utf8 NONE|exit 0
utf8 UTF8|$agree UX (3 row(s))
utf8 UTF8|$agree Größe_ß (3 row(s))
utf8 UTF8|$agree Индекс (3 row(s))
utf8 WIN1252|$agree UX (3 row(s))
utf8 WIN1252|$agree Größe_ß (3 row(s))
utf8 WIN1252|$agree T_LONG (3 row(s))
utf8 WIN1252|index not checked: the name whose UTF8 bytes are D098D0BDD0B4D0B5D0BAD181: its name, its table's or its expression holds characters this connection's character set (WIN1252) cannot carry (*); nothing was read; run check_indexes.sql again with isql -ch UTF8
utf8 WIN1252|checked: $shape_count index(es) agree, 2 not checked, 0 disagree (a not checked index is not known to agree: see above)
utf8 WIN1252|exit 0
win1252 NONE|$agree UX (3 row(s))
win1252 WIN1252|$agree UX (3 row(s))
win1252 UTF8|$agree UX (3 row(s))
win1252 UTF8|checked: 1 index(es) agree, 0 not checked, 0 disagree
none NONE|$agree UX (3 row(s))
none UTF8|$agree UX (3 row(s))
dialect1 NONE|$agree UX (3 row(s))
dialect1 WIN1252|$agree UX (3 row(s))
others NONE|$agree UX (3 row(s))
others NONE|index not checked: W_NN: its table W cannot be read here: a query of it compiles every index and computed column of it, and one calls OTHER_NN (module other_udf), which does not load here (a call of it fails: *); index W_OTHER calls OTHER_NN (module other_udf); nothing was read and its keys are not verified; until that function loads (legacy functions off, or its module missing), a statement that writes or searches the table fails, and on some servers never ends; once it loads, run check_indexes.sql again, or at a quiet time, ALTER INDEX "W_NN" INACTIVE; ALTER INDEX "W_NN" ACTIVE; makes it anew
others NONE|exit 0
EOF
)
if [ "$engine" = 5.0 ]; then
  cases+=$'\n'"utf8 NONE|$agree P_BRACKET (2 row(s))"
  cases+=$'\n'"utf8 NONE|$agree P_LINE (2 row(s))"
  cases+=$'\n'"utf8 NONE|$agree P_TAB (2 row(s))"
  cases+=$'\n'"utf8 NONE|$agree P_CONDITION (2 row(s))"
fi

last=
while IFS='|' read -r run line; do
  if [ "$run" != "$last" ]; then
    # shellcheck disable=SC2086
    check $run >"$scratch/report"
    last=$run
  fi
  pattern=$(printf '%s' "$line" | sed 's/[][\.^$/*]/\\&/g; s/\\\*/.*/g')
  grep -qx -- "$pattern" "$scratch/report" || { fail "$run: no line: $line"; sed 's/^/  /' "$scratch/report"; }
done <<<"$cases"

# An index whose keys the UDR module would not make: IF_SS declared with
# the NULL keyword everywhere answers NULL where UX holds an empty string.
switched NNNNN | isql-fb -q -b -user SYSDBA "$scratch/none.fdb" >"$scratch/none.log" 2>&1 ||
  { cat "$scratch/none.log"; exit 1; }
check none NONE >"$scratch/report"
for line in "index disagrees with the UDR module: UX: 1 of 3 row(s) are not found through it by the value the UDR module gives them; at a quiet time, ALTER INDEX \"UX\" INACTIVE; ALTER INDEX \"UX\" ACTIVE; makes it anew" \
  "checked: 0 index(es) agree, 0 not checked, 1 disagree"; do
  grep -qxF -- "$line" "$scratch/report" || { fail "wrong module: no line: $line"; sed 's/^/  /' "$scratch/report"; }
done
grep -qx "exit 0" "$scratch/report" && fail "wrong module: isql exits 0 where an index disagrees"
grep -qE "Context variable '?an index disagrees with the UDR module \(see above\)'? is not found in namespace '?SYSTEM" "$scratch/report" ||
  { fail "wrong module: the stop does not say what it is"; sed 's/^/  /' "$scratch/report"; }

# The command the report gives makes the index anew with the UDR module.
echo 'ALTER INDEX "UX" INACTIVE; ALTER INDEX "UX" ACTIVE; COMMIT;' |
  isql-fb -q -b -user SYSDBA "$scratch/none.fdb" >"$scratch/none.log" 2>&1 || { cat "$scratch/none.log"; exit 1; }
check none NONE >"$scratch/report"
grep -qxF "$agree UX (3 row(s))" "$scratch/report" ||
  { fail "wrong module: the index made anew does not agree"; sed 's/^/  /' "$scratch/report"; }

[ "$failed" = 0 ] && echo "index shapes on Firebird $engine: every index checked truly, from every connection"
exit "$failed"
