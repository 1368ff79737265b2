#!/usr/bin/env bash
# run.sh - the helper scripts refuse an option with no value, or an empty
# or missing folder, with a message and exit status 2, before they change
# anything, and test.sh a stage or version it does not know before it
# installs anything; and an exported CDPATH sends fbroot.sh to no other
# folder than the ones it is given.  Each refused command also lacks the
# arguments it would need to go on, so that a refusal that regresses stops
# at the usage check instead of making a Debian root.  Needs no engine and
# no root.
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../../scripts
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=../../scripts/firebird_versions.sh
. "$scripts/firebird_versions.sh"
versions=$(fb_versions)
emulated=$(for arch in $(fb_arches); do ! fb_emulated "$arch" || echo "$arch"; done | sed -n 1p)
tarball_version=$(for version in $versions; do [ -z "$(fb_tarball "$version")" ] || echo "$version"; done | sed -n 1p)
status=0
fail() { echo "$1"; status=1; }

# refused EXPECTED-MESSAGE COMMAND...: exits 2 and says EXPECTED-MESSAGE.
refused() {
  local expected=$1 code=0
  shift
  "$@" >"$scratch/out" 2>&1 </dev/null || code=$?
  if [ $code -eq 2 ] && grep -qF -- "$expected" "$scratch/out" && ! grep -q "unbound variable" "$scratch/out"; then
    echo "refused: ${*#"$scripts/"}: $(sed -n 1p "$scratch/out")"
  else
    fail "not refused as expected (exit $code, wanted 2 and \"$expected\"): $*"
    sed 's/^/  /' "$scratch/out"
  fi
}

for option in --packages --prepare --key --bind --cd --unpacked; do
  refused "$option needs a value" "$scripts/debian_root.sh" "$option"
  refused "$option needs a value" "$scripts/debian_root.sh" "$option" --net
done
for option in --bind --cd; do
  refused "$option '' is no folder" "$scripts/debian_root.sh" "$option" ""
  refused "$option '$scratch/none' is no folder" "$scripts/debian_root.sh" "$option" "$scratch/none"
done
refused "usage: debian_root.sh" "$scripts/debian_root.sh" --unpacked arm64 bookworm
# firebird.sh: an architecture the table does not know, or a version it
# has no engine of on that architecture.
refused "ARCH must be one of" "$scripts/firebird.sh" --arch nonesuch "$(sed -n 1p <<<"$versions")" true
refused "no Debian release packages" "$scripts/firebird.sh" --arch "$emulated" "$tarball_version" true
refused "usage: fbroot.sh" "$scripts/fbroot.sh" ""
# test.sh: a stage or version it does not know, or words after a stage.
for words in "nonesuch" "engine 9.9" "engine 3.0 more" "unit more" "all more"; do
  read -ra args <<<"$words"
  refused "usage: scripts/test.sh" "$scripts/test.sh" "${args[@]}"
done

# fbroot.sh given relative folders while CDPATH names a folder holding the
# same names: firebird.conf and the printed root must be the ones given.
mkdir -p "$scratch/engine/plugins" "$scratch/engine/intl" "$scratch/work/udf" \
  "$scratch/decoy/udf" "$scratch/decoy/root"
: >"$scratch/engine/plugins.conf"
(cd "$scratch/work" && CDPATH="$scratch/decoy" FIREBIRD_ENGINE_DIR="$scratch/engine" UDF_DIR=udf \
  "$scripts/fbroot.sh" root) >"$scratch/env" 2>&1 || { cat "$scratch/env"; fail "fbroot.sh failed under CDPATH"; }
if [ "$(cat "$scratch/work/root/firebird.conf" 2>/dev/null)" = "UdfAccess = Restrict $scratch/work/udf" ] &&
   grep -q "^export FIREBIRD=$scratch/work/root " "$scratch/env" && [ ! -e "$scratch/decoy/root/firebird.conf" ]; then
  echo "fbroot.sh under CDPATH: its firebird.conf is the one line, for the folders given"
else
  fail "fbroot.sh under CDPATH wrote elsewhere or more:"
  cat "$scratch/env" "$scratch/work/root/firebird.conf" 2>&1 | sed 's/^/  /'
fi
exit $status
