#!/usr/bin/env bash
# firebird4.sh COMMAND... - runs COMMAND, from the project root, on
# Firebird 4.0: Debian 13's, in a Debian 13 root that debian_root.sh makes
# and caches, with the project folder bound in at its own path.  isql-fb,
# gbak and gfix on the PATH, FIREBIRD_ENGINE_DIR and FIREBIRD_SERVER are
# 4.0's, so the scripts that make private roots and start servers use it.
# Modules built here on Debian 12 load unchanged there.
#   scripts/firebird4.sh ctest --test-dir build/release -L engine
set -euo pipefail
cd "$(dirname "$0")/.."

# The engine, its tools and what the tests call (ctest, ss for free ports).
packages=firebird4.0-server,firebird4.0-utils,libib-util,cmake,iproute2
# Debian 13's isql-fb and firebird in /usr/bin and /usr/sbin reset FIREBIRD
# to the system root; the real binaries are in /usr/lib/firebird/4.0/bin.
exec scripts/debian_root.sh --packages "$packages" --bind "$PWD" trixie \
  /usr/bin/env PATH=/usr/lib/firebird/4.0/bin:/usr/bin:/bin:/usr/sbin:/sbin \
  FIREBIRD_ENGINE_DIR=/usr/lib/x86_64-linux-gnu/firebird/4.0 \
  FIREBIRD_SERVER=/usr/lib/firebird/4.0/bin/firebird \
  /bin/sh -c 'cd "$1" && shift && exec "$@"' sh "$PWD" "$@"
