#!/usr/bin/env bash
# firebird_arm64.sh VERSION COMMAND... - runs COMMAND, from the project
# root, on the 64-bit ARM embedded engine of Firebird VERSION, emulated by
# qemu-aarch64-static (no binfmt handler is needed or registered):
#   3.0  Debian 12's arm64 packages;   4.0  Debian 13's arm64 packages;
# each unpacked into a folder of its own by arm64_sysroot.sh.  COMMAND
# finds the engine through FIREBIRD_TOOLS, FIREBIRD_LAUNCHER (see
# tests/engine_tools.sh) and FIREBIRD_ENGINE_DIR (see scripts/fbroot.sh),
# which is what the engine tests of a cross build need:
#   scripts/firebird_arm64.sh 3.0 ctest --test-dir build/arm64 -L engine
# FIREBIRD_ARM64_ROOT names another such folder to use (a copy of it that
# a package was put into).
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: firebird_arm64.sh 3.0|4.0 COMMAND..." >&2; exit 2; }
version=$1
shift
case "$version" in
  3.0) sysroot=${FIREBIRD_ARM64_ROOT:-$(scripts/arm64_sysroot.sh bookworm)}; tools=$sysroot/usr/bin ;;
  # Debian 13's /usr/bin/isql-fb is a wrapper that resets FIREBIRD to the
  # system's root; the real tools are in /usr/lib/firebird/4.0/bin.
  4.0) sysroot=${FIREBIRD_ARM64_ROOT:-$(scripts/arm64_sysroot.sh trixie)}; tools=$sysroot/usr/lib/firebird/4.0/bin ;;
  *) echo "firebird_arm64.sh: VERSION must be 3.0 or 4.0, not '$version'" >&2; exit 2 ;;
esac
case "$sysroot" in
  *[[:space:]]*) echo "firebird_arm64.sh: $sysroot: the launcher takes no blanks in the path" >&2; exit 2 ;;
esac
exec /usr/bin/env FIREBIRD_TOOLS="$tools" FIREBIRD_LAUNCHER="qemu-aarch64-static -L $sysroot" \
  FIREBIRD_ENGINE_DIR="$sysroot/usr/lib/aarch64-linux-gnu/firebird/$version" "$@"
