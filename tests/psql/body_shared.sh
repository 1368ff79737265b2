#!/usr/bin/env bash
# body_shared.sh SQL_DIR - psql_body, the routine that writes the PSQL
# edition's bodies, stands in psql_declare.sql and in switch_to_udr.sql
# (an isql script cannot bring a file into a PSQL block): both must hold
# it to the byte, or a switched function would differ from a declared one
# and the switch would no longer know the declared ones as its own.
set -euo pipefail
routine() { sed -n '/^  -- The body of one of the nine as a PSQL function/,/^  END$/p' "$1/$2"; }
declared=$(routine "$1" psql_declare.sql)
switched=$(routine "$1" switch_to_udr.sql)
if [ -z "$declared" ] || ! grep -q "DECLARE FUNCTION psql_body" <<<"$declared"; then
  echo "psql_declare.sql: no psql_body routine found"
  exit 1
fi
if [ "$declared" != "$switched" ]; then
  diff <(echo "$declared") <(echo "$switched") || true
  echo "psql_body differs between psql_declare.sql and switch_to_udr.sql"
  exit 1
fi
echo "psql_body: the same in both scripts ($(wc -l <<<"$declared") lines)"

# declarations, the reading of the catalogue that tells the nine's
# declarations (the PSQL edition's by its mark) apart, stands in the
# switch and in check_indexes.sql for the same reason: the check must count
# as switched exactly what the switch switched.
listed() { awk '/^  DECLARE PROCEDURE declarations \(/{p=1} p{print} p&&/^  END$/{exit}' "$1/$2"; }
switch_list=$(listed "$1" switch_to_udr.sql)
check_list=$(listed "$1" check_indexes.sql)
if [ -z "$switch_list" ] || [ "$switch_list" != "$check_list" ]; then
  diff <(echo "$switch_list") <(echo "$check_list") || true
  echo "declarations differs between switch_to_udr.sql and check_indexes.sql"
  exit 1
fi
echo "declarations: the same in both scripts ($(wc -l <<<"$switch_list") lines)"
