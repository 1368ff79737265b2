#!/usr/bin/env bash
# interrupted.sh BUILD_DIR [TARGET] - interrupts switch_to_udr.sql (TARGET
# udr, the default), or switch_to_psql.sql (psql), on a real server
# (the engine that isql-fb belongs to) at several moments, and checks that
# every index still enforces what it did, that validation finds nothing,
# that every answer is the one before, and that a second run completes.
#
# The database: ROWS rows (default 100000) and two expression indexes
# that reach a legacy IF_SS, one of them UNIQUE.  Each interruption runs on
# a fresh copy of it:
#   isql killed (SIGKILL) or interrupted (SIGINT), and the server killed
#   (SIGKILL, then started again), each at several delays after the start,
#   which fall before and after the COMMIT of the declarations;
#   the engine killed with isql in its own process, just after isql says
#   "-- committing:", while that COMMIT runs;
#   another connection holding an insert into the table, not committed;
#   another connection that inserts into the table while the switch runs.
# Legacy functions stay on, so that whichever declaration is left, rows go
# on being inserted through the indexes.  After each: a row with a key the
# UNIQUE index holds is refused, both indexes answer through a plan that
# names them, gfix -v -full reports nothing that a sweep does not clear
# (what it reports is shown with
# the server log's lines of that validation), the answers of both index
# expressions for every row are the ones from before, and the switch run
# again exits 0 with both indexes agreeing with the switched IF_SS.  Both
# targets run the declarations' ALTERs (and, for the PSQL edition, the
# CREATE EXCEPTION before them) in the same one transaction.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
sql=$here/../../sql
switch=switch_to_${2:-udr}.sql
rows=${ROWS:-100000}
server=${FIREBIRD_SERVER:-/usr/sbin/firebird}
. "$here/../server.sh"

engine=$(isql-fb -z 2>/dev/null | grep -oE '[VT][0-9]+\.[0-9]+' | sed -n 1p | tr -d VT)
scratch=$(mktemp -d)
other_pid=
cleanup() {
  [ -z "$other_pid" ] || kill "$other_pid" 2>/dev/null || true
  stop_server
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/legacy" "$scratch/udr"
cp "$build/morvane.so" "$scratch/legacy/"
cp "$build/libmorvane_udr.so" "$scratch/udr/"
port=$(free_port)
eval "$(PORT=$port UDF_DIR=$scratch/legacy UDR_DIR=$scratch/udr "$here/../../scripts/fbroot.sh" "$scratch/root")"
one_run_password

unique="IF_SS(s, '<', 'k5', s, 'z' || s)"
plain="IF_SS(s, '\$', 'k1234', 'in', 'out')"
(
  cd "$scratch"
  echo "CREATE DATABASE '$scratch/root/security.fdb' USER 'SYSDBA';" | isql-fb -q
  printf "CREATE USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$ISC_PASSWORD" |
    isql-fb -q "$scratch/root/security.fdb"
  isql-fb -q -b <<SQL
CREATE DATABASE '$scratch/pristine.fdb';
DECLARE EXTERNAL FUNCTION IF_SS CSTRING(255), CSTRING(10), CSTRING(255), CSTRING(255), CSTRING(255) RETURNS CSTRING(255) ENTRY_POINT 'IF_SS' MODULE_NAME 'morvane';
COMMIT;
CREATE TABLE big (id INTEGER NOT NULL PRIMARY KEY, s VARCHAR(20));
COMMIT;
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
BEGIN
  WHILE (i < $rows) DO
  BEGIN
    INSERT INTO big VALUES (:i, 'k' || :i);
    i = i + 1;
  END
END^
SET TERM ; ^
COMMIT;
CREATE UNIQUE INDEX big_x ON big COMPUTED BY ($unique);
CREATE INDEX big_y ON big COMPUTED BY ($plain);
COMMIT;
SQL
) >"$scratch/setup.log" 2>&1 || { cat "$scratch/setup.log"; exit 1; }

start_server "$server" "$scratch/server.log" "$port"
remote() { echo "127.0.0.1/$port:$scratch/$1.fdb"; }
isql() { isql-fb -q "$@"; }

# What the two index expressions answer for every row, read without them.
answers() {  # answers NAME
  isql "$(remote "$1")" <<SQL 2>&1 | grep -o "answers .*" || true
SELECT 'answers ' || COUNT(*) || ' ' || SUM(MOD(HASH($unique), 1000003)) || ' ' ||
       SUM(MOD(HASH($plain), 1000003)) FROM big PLAN (big NATURAL);
SQL
}
before=$(answers pristine)
[ -n "$before" ] || { echo "the fixture answers nothing"; exit 1; }
echo "$rows rows; $before"

status=0
fail() { echo "  FAULT: $1"; status=1; }

# Every index enforces and answers as before; validation finds nothing.
sound() {  # sound NAME
  local name=$1 out
  out=$(echo "INSERT INTO big (id, s) VALUES (-1, 'k1');" | isql "$(remote "$name")" 2>&1 || true)
  grep -qiE "violation of PRIMARY or UNIQUE KEY|attempt to store duplicate" <<<"$out" ||
    fail "$name: a second row with the key of 'k1' was not refused by BIG_X: $out"
  out=$(isql "$(remote "$name")" <<SQL 2>&1 || true
SELECT 'found ' || COUNT(*) FROM big WHERE $unique = 'k1' PLAN (big INDEX (big_x));
SELECT 'found ' || COUNT(*) FROM big WHERE $plain = 'in' PLAN (big INDEX (big_y));
SQL
  )
  [ "$(grep -o "found [0-9]*" <<<"$out" | tr '\n' ' ')" = "found 1 found $inside " ] ||
    fail "$name: the indexes do not answer through their plans: $out"
  validated "$name"
  [ "$(answers "$name")" = "$before" ] || fail "$name: answers $(answers "$name"), not $before"
}

# gfix -v -full finds nothing that a sweep does not clear.  What it finds
# is shown as it says it, then as the server log has it (which table,
# index, page or record), each index also by its name.  Before 5.0 the
# validation reports an index entry removed with a deleted record's
# versions, on disk before that record's own page, as "missing entries
# for record" until that record is collected (5.0 counts no such record),
# and it repairs orphan and pointer pages a kill leaves as warnings; the
# same findings come after a kill with no switch at all.  So there a
# finding is followed by a sweep, which collects every record version no
# transaction can see any more, and a validation: what is left then (an
# index lacking a row that is there) fails.  On 5.0 and later only the
# warnings of pages the validation repairs go that way; an error fails at
# once.
validated() {  # validated NAME
  local out
  out=$(gfix -v -full -user SYSDBA "$(remote "$1")" 2>&1 || true)
  [ -n "$out" ] || return 0
  echo "  $1: gfix -v -full reports:"
  sed 's/^/    /' <<<"$out"
  validation_log "$1" | sed 's/^/    server log: /'
  if [ "${engine%%.*}" -ge 5 ] && grep -qiE "number of [^:]*errors" <<<"$out"; then
    fail "$1: gfix -v -full reports errors on Firebird $engine (above)"
    return 0
  fi
  gfix -sweep -user SYSDBA "$(remote "$1")" 2>&1 | sed 's/^/    gfix -sweep: /' || true
  out=$(gfix -v -full -user SYSDBA "$(remote "$1")" 2>&1 || true)
  if [ -z "$out" ]; then
    echo "  $1: after gfix -sweep, gfix -v -full reports nothing: what it found was awaiting collection"
  elif ! grep -v -E "^Summary of validation errors|database page warnings|^$" <<<"$out" | grep -q . &&
       ! validation_log "$1" |
         grep -v -E "^Validation (started|finished)|^Warning: Page [0-9]+ is an orphan$|^\(it holds no lines of this validation\)$" |
         grep -q .; then
    # Pages the killed transaction had written and that no record points
    # at (the bodies of the PSQL edition fill pages of their own): free
    # space lost until gfix -mend, no data, as after any kill.  Where the
    # server's log holds no line of it (a server whose log is elsewhere),
    # gfix's summary alone tells: the engine counts only an orphan page, or
    # a page whose SCN differs from the SCN page's, as a database page
    # warning, and neither is data.
    echo "  $1: after gfix -sweep, only orphan pages are left: space the killed transaction wrote, no data"
  else
    fail "$1: after gfix -sweep, gfix -v -full still reports:"
    sed 's/^/    /' <<<"$out"
    validation_log "$1" | sed 's/^/    server log: /'
  fi
}

# The server log's lines of the last validation of database NAME.
validation_log() {  # validation_log NAME
  local indexes
  indexes=$(echo "SELECT 'index ' || TRIM(RDB\$RELATION_NAME) || ' ' || RDB\$INDEX_ID || ' ' || TRIM(RDB\$INDEX_NAME) FROM RDB\$INDICES;" |
    isql "$(remote "$1")" 2>&1 | grep "^index " || true)
  # A log that cannot be read (an older fbsvcmgr, say) stops nothing.
  { fbsvcmgr "127.0.0.1/$port:service_mgr" action_get_fb_log 2>&1 || true; } |
    awk -v db="Database: $scratch/$1.fdb" -v indexes="$indexes" '
      BEGIN {
        RS = ""; FS = "\n"
        n = split(indexes, rows, "\n")
        for (i = 1; i <= n; i++) { split(rows[i], f, " "); name[f[2] " " f[3]] = f[4] }
      }
      {
        where = $2; sub(/^[ \t]+/, "", where)
        if (where != db) next
        line = $3
        for (i = 4; i <= NF; i++) line = line " " $i
        sub(/^[ \t]+/, "", line)
        if (line ~ /^Validation started/) k = 0
        # "Index 2 ... in table RDB$FUNCTION_ARGUMENTS (15)": the index by
        # its number in that table.
        if (line ~ /Index [0-9]+ .* in table [^ ]+ \(/) {
          id = line; sub(/^.*Index /, "", id); sub(/ .*/, "", id)
          table = line; sub(/^.* in table /, "", table); sub(/ .*/, "", table)
          if ((table " " id) in name) line = line " [index " name[table " " id] "]"
        }
        kept[++k] = line
      }
      END {
        for (i = 1; i <= k; i++) print kept[i]
        if (k == 0) print "(it holds no lines of this validation)"
      }'
}

inside=$(echo "SELECT 'inside ' || COUNT(*) FROM big WHERE $plain = 'in' PLAN (big NATURAL);" |
  isql "$(remote pristine)" | grep -o "inside [0-9]*" | cut -d' ' -f2)

# How far the interrupted run got, as the catalogue and isql's output show.
state() {  # state NAME LOG
  local legacy
  legacy=$(echo "SELECT 'legacy ' || COUNT(*) FROM RDB\$FUNCTIONS WHERE RDB\$LEGACY_FLAG = 1;" |
    isql "$(remote "$1")" 2>&1 | grep -o "legacy [0-9]*" || echo "legacy ?")
  echo "$([ "$legacy" = "legacy 0" ] && echo switched || echo "not switched"), last line:" \
    "$(sed 's/ *$//; /^$/d' "$2" | tail -1 | cut -c1-90)"
}

# The server goes on with the statement of a killed isql until it ends;
# validation and the second run wait for its connection to go.
alone() {  # alone NAME
  for _ in $(seq 1 240); do
    echo "SELECT 'others ' || COUNT(*) FROM MON\$ATTACHMENTS WHERE MON\$ATTACHMENT_ID <> CURRENT_CONNECTION AND COALESCE(MON\$SYSTEM_FLAG, 0) = 0;" |
      isql "$(remote "$1")" 2>&1 | grep -q "others 0" && return 0
    sleep 0.5
  done
  fail "$1: another connection is still attached after 2 minutes"
}

# After an interruption: sound, then run again, then sound.
verdict() {  # verdict NAME
  sound "$1"
  second_run "$1"
  sound "$1"
}

second_run() {  # second_run NAME
  local log=$scratch/$1.again.log
  if isql -i "$sql/$switch" "$(remote "$1")" >"$log" 2>&1 &&
     [ "$(grep -c "^index agrees with the UDR module: BIG_[XY] ($rows row(s))" "$log")" = 2 ]; then
    echo "  second run: completed, both indexes agree"
  else
    fail "$1: the second run did not complete: $(sed 's/ *$//; /^$/d' "$log" | tail -5)"
  fi
}

point() {  # point NAME DELAY SIGNAL isql|server
  local name=$1 delay=$2 signal=$3 whom=$4 pid
  cp "$scratch/pristine.fdb" "$scratch/$name.fdb"
  isql-fb -q -i "$sql/$switch" "$(remote "$name")" >"$scratch/$name.log" 2>&1 &
  pid=$!
  sleep "$delay"
  if [ "$whom" = isql ]; then
    kill "-$signal" "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  else
    kill "-$signal" "$server_pid"
    wait "$server_pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    start_server "$server" "$scratch/server.log" "$port"
  fi
  alone "$name"
  echo "== $whom $signal after $delay s: $(state "$name" "$scratch/$name.log")"
  verdict "$name"
  rm -f "$scratch/$name.fdb"
}

for delay in 0.05 0.2 1.5; do
  point "isql_kill_$delay" "$delay" KILL isql
done
for delay in 0.3 1.5; do
  point "isql_int_$delay" "$delay" INT isql
done
for delay in 0.05 0.2 1.5; do
  point "server_kill_$delay" "$delay" KILL server
done

# The engine killed in the COMMIT of the declarations: isql on the file
# itself, with the engine in its own process, killed as soon as it prints
# "-- committing:", a few milliseconds before that COMMIT ends, or just
# after, while the check's first reads collect the old declaration's rows.
# COMMIT_KILLS (seconds after that line; default "0 0.004 0.008") sets the
# delays, so that a run can kill at many moments there.
for delay in ${COMMIT_KILLS:-0 0.004 0.008}; do
  name=engine_commit_$delay
  cp "$scratch/pristine.fdb" "$scratch/$name.fdb"
  stdbuf -oL isql-fb -q -user SYSDBA -i "$sql/$switch" "$scratch/$name.fdb" >"$scratch/$name.log" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null && ! grep -q "^-- committing:" "$scratch/$name.log"; do sleep 0.001; done
  sleep "$delay"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "== the engine killed $delay s after \"-- committing:\": $(state "$name" "$scratch/$name.log")"
  verdict "$name"
  rm -f "$scratch/$name.fdb"
done

# Another connection, fed through a pipe.
other_open() {  # other_open NAME
  rm -f "$scratch/other.in"
  mkfifo "$scratch/other.in"
  isql "$(remote "$1")" <"$scratch/other.in" >"$scratch/other.log" 2>&1 &
  other_pid=$!
  exec 7>"$scratch/other.in"
}
other() { echo "$1" >&7; }
other_close() {
  other "COMMIT;"
  exec 7>&-
  wait "$other_pid" || true
  other_pid=
}

# An insert not committed: the switch is refused and changes nothing.
name=writer_holding
cp "$scratch/pristine.fdb" "$scratch/$name.fdb"
other_open "$name"
other "INSERT INTO big (id, s) VALUES (-2, 'held'); SELECT 'inserted' || '.' FROM RDB\$DATABASE;"
for _ in $(seq 1 100); do grep -q "inserted\." "$scratch/other.log" && break; sleep 0.1; done
isql -i "$sql/$switch" "$(remote "$name")" >"$scratch/$name.log" 2>&1 || true
other "DELETE FROM big WHERE id = -2;"
other_close
echo "== another connection holding an insert: $(state "$name" "$scratch/$name.log")"
verdict "$name"

# Inserts that go on while the switch runs; each commits at once.
name=writer_during
cp "$scratch/pristine.fdb" "$scratch/$name.fdb"
isql -i "$sql/$switch" "$(remote "$name")" >"$scratch/$name.log" 2>&1 &
pid=$!
sleep 0.3
other_open "$name"
for i in $(seq 1 40); do
  other "INSERT INTO big (id, s) VALUES ($((rows + i)), 'k$((rows + i))'); COMMIT;"
  sleep 0.1
done
other "DELETE FROM big WHERE id > $rows;"
other_close
wait "$pid" || true
alone "$name"
echo "== another connection inserting meanwhile: $(state "$name" "$scratch/$name.log")"
verdict "$name"

[ "$status" = 0 ] && echo "every interruption left the indexes sound and the answers the same"
exit $status
