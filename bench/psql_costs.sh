#!/usr/bin/env bash
# psql_costs.sh - what the ways a PSQL block can keep a list of keys cost,
# in the embedded engine that isql-fb belongs to (run it through
# scripts/firebird.sh VERSION): each is one isql run over N keys of about
# 20 bytes, and prints "case,N,seconds,database MB".  blob_append grows a
# BLOB by one key at a time (b = b || k), which copies it into a new
# temporary BLOB each time: quadratic in time, and the database file grows
# by every copy until the transaction ends, so it runs at 1,000 and 3,000
# only; chunk_append gathers keys in a VARCHAR(32000) and adds each full
# one to the BLOB; list_agg makes the list with LIST() in one statement;
# blob_pieces reads such a list back in pieces by SUBSTRING; group_by sorts
# twice N keys, as a step of a walk that sorts its finds with what it
# reached before does; bit_marks sets N bits in a set of 4,096 bytes, one
# OVERLAY each; empty_loop is the cost of producing the keys.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
eval "$(UDF_DIR= UDR_DIR= "$here/scripts/fbroot.sh" "$scratch/root")"
echo "CREATE DATABASE '$scratch/m.fdb' DEFAULT CHARACTER SET UTF8;" | isql-fb -q -user SYSDBA >/dev/null
run() {  # run CASE N SQL: the seconds of one isql run of the block SQL
  local start end size
  start=$(date +%s.%N)
  printf 'SET TERM ^ ;\n%s^\nSET TERM ; ^\nCOMMIT;\n' "$3" | isql-fb -q -b -user SYSDBA "$scratch/m.fdb" >"$scratch/out" 2>&1 || { cat "$scratch/out"; exit 1; }
  end=$(date +%s.%N)
  size=$(stat -c %s "$scratch/m.fdb")
  awk -v n="$1" -v k="$2" -v s="$start" -v e="$end" -v z="$size" 'BEGIN { printf "%s,%d,%.3f,%d\n", n, k, e - s, z / 1048576 }'
}
echo "case,keys,seconds,database_mb"
# N keys, made by a procedure.
printf 'SET TERM ^ ;\nCREATE PROCEDURE gen (n INTEGER) RETURNS (k VARCHAR(40) CHARACTER SET OCTETS) AS DECLARE i INTEGER = 0; BEGIN WHILE (i < n) DO BEGIN k = _OCTETS %s || i; i = i + 1; SUSPEND; END END^\nSET TERM ; ^\nCOMMIT;\n' "'15:10:ROUTINE_X_'" | isql-fb -q -b -user SYSDBA "$scratch/m.fdb"
for n in 1000 3000; do
  run blob_append $n "EXECUTE BLOCK AS DECLARE b BLOB SUB_TYPE BINARY = ''; DECLARE k VARCHAR(40) CHARACTER SET OCTETS; BEGIN FOR SELECT k FROM gen($n) INTO k DO b = b || k || x'00'; END"
done
for n in 10000 30000 100000; do
  run empty_loop $n "EXECUTE BLOCK AS DECLARE k VARCHAR(40) CHARACTER SET OCTETS; BEGIN FOR SELECT k FROM gen($n) INTO k DO BEGIN END END"
  run chunk_append $n "EXECUTE BLOCK AS DECLARE b BLOB SUB_TYPE BINARY = ''; DECLARE t VARCHAR(32000) CHARACTER SET OCTETS = ''; DECLARE k VARCHAR(40) CHARACTER SET OCTETS; BEGIN FOR SELECT k FROM gen($n) INTO k DO BEGIN IF (OCTET_LENGTH(t) + 41 > 32000) THEN BEGIN b = b || t; t = ''; END t = t || k || x'00'; END b = b || t; END"
  run list_agg $n "EXECUTE BLOCK AS DECLARE b BLOB SUB_TYPE BINARY; BEGIN SELECT LIST(k || x'00', '') FROM gen($n) INTO b; END"
  run blob_pieces $n "EXECUTE BLOCK AS DECLARE b BLOB SUB_TYPE BINARY; DECLARE p VARCHAR(32000) CHARACTER SET OCTETS; DECLARE r INTEGER = 0; DECLARE l INTEGER; BEGIN SELECT LIST(k || x'00', '') FROM gen($n) INTO b; l = OCTET_LENGTH(b); WHILE (r < l) DO BEGIN p = SUBSTRING(b FROM r + 1 FOR 30000); r = r + 30000; END END"
  run bit_marks $n "EXECUTE BLOCK AS DECLARE s VARCHAR(4096) CHARACTER SET OCTETS; DECLARE i INTEGER = 0; DECLARE b INTEGER; BEGIN s = LPAD(_OCTETS '', 4096, x'00'); WHILE (i < $n) DO BEGIN b = BIN_SHR(MOD(i, 32768), 3) + 1; s = OVERLAY(s PLACING CAST(ASCII_CHAR(BIN_OR(ASCII_VAL(SUBSTRING(s FROM b FOR 1)), BIN_SHL(1, BIN_AND(i, 7)))) AS CHAR(1) CHARACTER SET OCTETS) FROM b FOR 1); i = i + 1; END END"
  run group_by $n "EXECUTE BLOCK AS DECLARE k VARCHAR(40) CHARACTER SET OCTETS; BEGIN FOR SELECT k FROM (SELECT k, 1 AS f FROM gen($n) UNION ALL SELECT k, 0 FROM gen($n)) GROUP BY k HAVING MIN(f) = 1 INTO k DO BEGIN END END"
done
