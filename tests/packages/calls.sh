# calls.sh - sourced by the package tests: call_both_modules ISQL URL_PREFIX
# SQL_DIR [MODULES] makes a database for each module (legacy and udr, or
# those MODULES names) at URL_PREFIX<module>.fdb (over a running server,
# or a path for the embedded engine), declares the functions with that
# module's script from SQL_DIR, and checks the answers of all nine
# (calls_answer).  Returns non-zero when a module answers otherwise.
call_both_modules() {
  local isql=$1 prefix=$2 sql_dir=$3 modules=${4:-legacy udr} module script database status=0 logs
  logs=$(mktemp -d)
  for module in $modules; do
    script=$sql_dir/declare.sql
    [ $module = udr ] && script=$sql_dir/udr_declare.sql
    database="$prefix$module.fdb"
    echo "CREATE DATABASE '$database'; COMMIT;" | "$isql" -q >"$logs/create.log" 2>&1 ||
      { cat "$logs/create.log"; return 1; }
    "$isql" -q -b -i "$script" "$database" >"$logs/declare.log" 2>&1 || { cat "$logs/declare.log"; return 1; }
    calls_answer "$isql" "$database" "$module module" || status=1
  done
  rm -rf "$logs"
  return $status
}

# calls_answer ISQL DATABASE LABEL: calls all nine in DATABASE (calls.sql)
# and compares the answers with calls.out.
calls_answer() {
  local isql=$1 database=$2 label=$3 here out engine status=0
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  out=$(mktemp)
  "$isql" -q -i "$here/calls.sql" "$database" >"$out" 2>&1 || true
  if diff -u "$here/calls.out" "$out"; then
    engine=$(echo "SELECT 'engine ' || rdb\$get_context('SYSTEM', 'ENGINE_VERSION') FROM RDB\$DATABASE;" |
      "$isql" -q "$database" | grep -o "engine [0-9.]*")
    echo "$label, $engine: all nine answer as expected:" \
      "$(grep -E "^IF_" "$out" | tr -s ' ' | paste -sd ';' | sed 's/;/; /g')"
  else
    echo "$label: answers differ"
    status=1
  fi
  rm -f "$out"
  return $status
}

# call_udr_errors ISQL DATABASE: errors leave the UDR module through the
# C++ runtime (the tarball's, linked into it): a value longer than the
# declared result, and a declaration it refuses; both must reach the client
# and the engine must answer on.  DATABASE is one call_both_modules made
# for the UDR module.
call_udr_errors() {
  local isql=$1 database=$2 logs status=0
  logs=$(mktemp -d)
  cat >"$logs/errors.sql" <<'SQL'
CREATE FUNCTION NARROW_SS (a VARCHAR(10), op VARCHAR(2), b VARCHAR(10), t VARCHAR(10), e VARCHAR(10))
  RETURNS VARCHAR(2) EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
CREATE FUNCTION WRONG_SS (a INTEGER, op VARCHAR(2), b VARCHAR(10), t VARCHAR(10), e VARCHAR(10))
  RETURNS VARCHAR(10) EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
COMMIT;
SELECT NARROW_SS('a', '=', 'a', 'long', 'x') FROM RDB$DATABASE;
SELECT WRONG_SS(1, '=', 'a', 'b', 'c') FROM RDB$DATABASE;
SELECT 'still answering' FROM RDB$DATABASE;
SQL
  "$isql" -q -i "$logs/errors.sql" "$database" >"$logs/errors.log" 2>&1 || true
  if grep -q "string right truncation" "$logs/errors.log" &&
     grep -q "must be declared with argument 1" "$logs/errors.log" && grep -q "still answering" "$logs/errors.log"; then
    echo "udr module: errors raised through its own runtime reach the client; the engine answers on"
  else
    cat "$logs/errors.log"
    echo "udr module: errors did not come back as expected"
    status=1
  fi
  rm -rf "$logs"
  return $status
}
