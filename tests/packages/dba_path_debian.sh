#!/usr/bin/env bash
# dba_path_debian.sh VERSION - run by install.sh as root, in a network
# namespace of its own, in a Debian root that holds the package and
# Debian's Firebird VERSION server: the DBA's path on that server as Debian
# ships it.  Its firebird.conf keeps every setting but gains the README's
# UdfAccess line at the top; /etc/hosts is as Debian's installer writes it
# (debian_hosts: localhost on 127.0.0.1 and ::1); the server is started by Debian's init
# script (fbguard as the user firebird, what its service runs); SYSDBA's
# login comes from Debian's own password file.  The commands are those of
# the README and docs/upgrade.md, read from the package's copies of them (the
# code block after each "<!-- dba path: NAME -->" mark, and the README's
# two switch commands), with the version in their paths made VERSION:
#  - a first database for each module, declared, all nine called;
#  - the legacy one, with a UNIQUE expression index on IF_NN, backed up,
#    restored with every index off, checked online with fbstat, rehearsed,
#    switched and its indexes built: the file is the server's, the index
#    active, used and enforced, and all nine answer as before.
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
version=$1
docs=/usr/share/doc/morvane-common
data=/var/lib/firebird/$version/data
status=0
fail() { echo "$1"; status=1; }

ip link set lo up
cp "$here/debian_hosts" /etc/hosts

doc_block() {  # doc_block FILE NAME: the lines of the code block after the mark NAME, for VERSION
  local lines
  lines=$(awk -v mark="<!-- dba path: $2 -->" '
    index($0, mark) { found = 1; next }
    found && /^ *```/ { if (inside) exit; inside = 1; next }
    inside { sub(/^ +/, ""); print }' "$1" |
    sed -E "s|firebird/[0-9]+\.[0-9]+/|firebird/$version/|g; s|localhost:|$address:|g")
  [ -n "$lines" ] || { echo "$(basename "$1") has no code block after <!-- dba path: $2 -->" >&2; return 1; }
  echo "$lines"
}
run_lines() {  # run_lines LINES: each line shown, run in this shell, its output indented; stops at a failure
  local line log
  log=$(mktemp)
  while IFS= read -r line; do
    echo "\$ $line"
    if ! eval "$line" >"$log" 2>&1; then
      sed 's/^/    /' "$log"
      fail "failed: $line"
      return 1
    fi
    sed 's/ *$//; /^$/d; s/^/    /' "$log"
  done <<<"$1"
}
query() {  # query DATABASE SQL: the rows, with no heading
  { echo "SET HEADING OFF; $2" | isql-fb -q "$1" 2>&1 || true; } | sed 's/ *$//; /^$/d'
}

# The one edit the README asks of firebird.conf, at its top.
conf=/etc/firebird/$version/firebird.conf
udf_line=$(grep -m1 -E '^UdfAccess = ' "$docs/README.md")
{ echo "$udf_line"; cat "$conf"; } >/tmp/firebird.conf
cat /tmp/firebird.conf >"$conf"
echo "== Debian's Firebird $version server, its firebird.conf as shipped but for '$udf_line'"
grep -E '^[[:space:]]*(RemoteBindAddress|RemoteServicePort|include)' "$conf" | sed 's/^/  firebird.conf: /' || true
# The port the server's own settings give: firebird.conf, or the file it
# includes (Debian 13's 3.0 takes 3051, beside 4.0 on 3050); Firebird takes
# the first value it reads.
port=$({ cat "$conf" /etc/firebird/"$version"/service-port.conf 2>/dev/null || true; } |
  sed -nE 's/^[[:space:]]*RemoteServicePort[[:space:]]*=[[:space:]]*([0-9]+).*/\1/p' | sed -n 1p)
port=${port:-3050}
# The address the documents write, as the README says for that port.
address=localhost
[ "$port" = 3050 ] || address=localhost/$port
# Debian 13's tools are one wrapper that runs the newest installed
# version's unless this names one, as the README says to set it.
export FIREBIRD_VERSION=$version
trap '/etc/init.d/firebird$version stop >/dev/null 2>&1 || true' EXIT
/etc/init.d/firebird"$version" start
for _ in $(seq 1 150); do
  [ -z "$(ss -Hltn "sport = :$port")" ] || break
  sleep 0.2
done
listening=$(ss -Hltn "sport = :$port" | awk '{print $4}' | paste -sd ' ')
[ -n "$listening" ] || { fail "the server did not listen on port $port within 30 s"; exit 1; }
echo "server: as the user $(stat -c %U "/proc/$(pidof -s firebird)"), listening on $listening"

work=$(mktemp -d)
cd "$work"
# shellcheck source=calls.sh
. "$here/calls.sh"

echo "== the README: SYSDBA's login, a first database, each module declared"
declare_block=$(doc_block "$docs/README.md" declare)
run_lines "$(grep -v '/declare\.sql' <<<"$declare_block" | sed 's|/database\.fdb|/udr.fdb|g')" || exit 1
run_lines "$(grep -v '/udr_declare\.sql' <<<"$declare_block" | sed 's|/database\.fdb|/old.fdb|g')" || exit 1
calls_answer isql-fb "$address:$data/udr.fdb" "udr module" || status=1
# Why the documents say localhost: where the server listens on [::1]
# alone, 127.0.0.1 finds no server.
if [[ "$listening" != *127.0.0.1* ]]; then
  refusal=$(query "127.0.0.1${address#localhost}:$data/udr.fdb" "SELECT 1 FROM RDB\$DATABASE;")
  grep -q "Unable to complete network request" <<<"$refusal" || fail "127.0.0.1: was not refused: $refusal"
  echo "127.0.0.1${address#localhost}:$data/udr.fdb: $(grep -m1 Unable <<<"$refusal")"
fi
calls_answer isql-fb "$address:$data/old.fdb" "legacy module" || status=1

echo "== docs/upgrade.md: an old database onto the UDR module, through the server"
isql-fb -q -b "$address:$data/old.fdb" <<'SQL'
CREATE TABLE amounts (id INTEGER NOT NULL PRIMARY KEY, n DOUBLE PRECISION);
CREATE UNIQUE INDEX amounts_size ON amounts COMPUTED BY (IF_NN(n, '<', 0, -n, n));
INSERT INTO amounts VALUES (1, 1);
INSERT INTO amounts VALUES (2, -2);
COMMIT;
SQL
run_lines "$(doc_block "$docs/docs/upgrade.md" backup)" || exit 1
run_lines "$(doc_block "$docs/docs/upgrade.md" restore)" || exit 1
owner=$(stat -c '%U:%G' "$data/database.fdb")
[ "$owner" = firebird:firebird ] || fail "restored through the server, the file is $owner's"
online_block=$(doc_block "$docs/docs/upgrade.md" online)
run_lines "$online_block" || exit 1
attributes=$(eval "$online_block")
if ! grep -q Attributes <<<"$attributes" || grep -qE 'shutdown|maintenance' <<<"$attributes"; then
  fail "fbstat -h does not show the restored database online: $attributes"
fi
switch=$(grep -E '^isql-fb .*/(rehearse_switch_to_udr|switch_to_udr)\.sql /path/to/database\.fdb$' "$docs/README.md" |
  sed "s|/path/to/database\.fdb|$address:$data/database.fdb|")
[ "$(wc -l <<<"$switch")" -eq 2 ] || fail "the README's rehearsal and switch commands were not found: $switch"
run_lines "$switch" || exit 1
run_lines "$(doc_block "$docs/docs/upgrade.md" activate)" || exit 1

database=$address:$data/database.fdb
inactive=$(query "$database" "SELECT 'inactive ' || COUNT(*) FROM RDB\$INDICES WHERE RDB\$INDEX_INACTIVE <> 0;")
udr=$(query "$database" "SELECT 'udr ' || COUNT(*) FROM RDB\$FUNCTIONS WHERE RDB\$ENGINE_NAME = 'UDR' AND RDB\$FUNCTION_NAME STARTING 'IF_';")
plan=$(query "$database" "SET PLAN; SELECT id FROM amounts WHERE IF_NN(n, '<', 0, -n, n) = 2;")
duplicate=$(query "$database" "INSERT INTO amounts VALUES (3, 2);")
if [ "$inactive" = "inactive 0" ] && [ "$udr" = "udr 9" ] && grep -q "INDEX (AMOUNTS_SIZE)" <<<"$plan" &&
   grep -qE '^ *2$' <<<"$plan" && grep -q "attempt to store duplicate value" <<<"$duplicate"; then
  echo "switched: $udr functions; every index active; $(grep PLAN <<<"$plan"); a duplicate key refused"
else
  fail "after the switch and activate_indexes.sql: $inactive; $udr; $plan; $duplicate"
fi
calls_answer isql-fb "$database" "switched database" || status=1
exit $status
