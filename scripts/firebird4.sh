#!/usr/bin/env bash
# firebird4.sh BUILD_DIR [CTEST-ARGS...] - runs the suites that need a real
# engine (the SQL files against both modules, the server load test once per
# module) on Firebird 4.0: Debian 13's, in a Debian 13 root that
# debian_root.sh makes and caches.  The modules and the load client are the
# ones BUILD_DIR holds, built here on Debian 12: they load unchanged there.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
shift

# The engine, its tools and what the tests call (ctest, ss for free ports).
packages=firebird4.0-server,firebird4.0-utils,libib-util,cmake,iproute2
# Debian 13's isql-fb and firebird in /usr/bin and /usr/sbin reset FIREBIRD
# to the system root; the real binaries are in /usr/lib/firebird/4.0/bin.
exec scripts/debian_root.sh --packages "$packages" --bind "$PWD" --bind "$build" trixie \
  /usr/bin/env PATH=/usr/lib/firebird/4.0/bin:/usr/bin:/bin:/usr/sbin:/sbin \
  FIREBIRD_ENGINE_DIR=/usr/lib/x86_64-linux-gnu/firebird/4.0 \
  FIREBIRD_SERVER=/usr/lib/firebird/4.0/bin/firebird \
  ctest --test-dir "$build" -L engine --output-on-failure -j "$(nproc)" "$@"
