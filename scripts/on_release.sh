#!/usr/bin/env bash
# on_release.sh [--or-older] RELEASE COMMAND... - runs COMMAND, from the
# project root, on Debian RELEASE: here when this machine runs RELEASE (or,
# with --or-older, an older release), else as root in a root of RELEASE
# that debian_root.sh makes and caches, holding that release's packages of
# scripts/deps.sh's build, test, firebird and package groups, with the
# project folder bound at its own path.  What is built on a release loads
# on it and on later ones, not on earlier ones.
#   scripts/on_release.sh --or-older bookworm cmake -S . -B build/deb12
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."
# shellcheck source=firebird_versions.sh
. scripts/firebird_versions.sh
or_older=false
if [ "${1:-}" = --or-older ]; then or_older=true; shift; fi
[ $# -ge 2 ] || { echo "usage: on_release.sh [--or-older] RELEASE COMMAND..." >&2; exit 2; }
release=$1
shift
number=$(fb_release_number "$release")
[ -n "$number" ] || { echo "on_release.sh: RELEASE must be one of $(fb_releases | paste -sd ' '), not '$release'" >&2; exit 2; }
host=$(fb_host_release)
if [ "$host" = "$release" ] || { $or_older && [ "$(fb_release_number "$host")" -lt "$number" ]; }; then
  exec "$@"
fi
exec scripts/debian_root.sh --packages "$(scripts/deps.sh --list "$release" build test firebird package)" \
  --bind "$PWD" "$release" /bin/sh -c 'cd "$1" && shift && exec "$@"' sh "$PWD" "$@"
