#!/usr/bin/env bash
# debian_root.sh [--packages P,Q] [--prepare CMD] [--key TEXT] [--net] [--bind DIR]...
#                RELEASE COMMAND...
# Runs COMMAND as root inside a throw-away Debian RELEASE root (bookworm,
# trixie): a minimal debootstrap root with PACKAGES installed and, after
# them, the shell command CMD run once inside it (with the binds, in a
# network namespace of its own), made once and kept in MORVANE_ROOT_CACHE
# (default /var/cache/morvane/roots), then copied afresh for every run and
# removed after it.  TEXT joins the template's key: what CMD installs from
# outside the root (a checksum) goes there, so that a new file makes a new
# template.  Each DIR is bound into the root at its own path, so builds and
# sources keep their names there.  Templates are made anew once a week;
# delete the cache to do it sooner.
#
# The run has mount and PID namespaces of its own: /proc and /dev are
# mounted only there, every process still running when COMMAND ends is
# ended with it, and no mount outlives the run.  The network is the host's,
# so servers started inside must bind loopback ports only; with --net the
# run has a network namespace of its own with only the loopback device up.
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)

usage() {
  echo "usage: debian_root.sh [--packages P,Q] [--prepare CMD] [--key TEXT] [--net] [--bind DIR]... RELEASE COMMAND..." >&2
  exit 2
}
# An option's value follows it, and is no option itself.
needs_value() {  # needs_value "$@": the option, then what follows it
  if [ $# -lt 2 ] || [[ "$2" == --* ]]; then
    echo "debian_root.sh: $1 needs a value" >&2
    usage
  fi
}

packages="" prepare="" key_text="" net=false binds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --packages) needs_value "$@"; packages=$2; shift 2 ;;
    --prepare) needs_value "$@"; prepare=$2; shift 2 ;;
    --key) needs_value "$@"; key_text=$2; shift 2 ;;
    --net) net=true; shift ;;
    --bind)
      needs_value "$@"
      if [ -z "$2" ] || [ ! -d "$2" ]; then echo "debian_root.sh: --bind '$2' is no folder" >&2; exit 2; fi
      binds+=("$(cd "$2" && pwd)"); shift 2 ;;
    --*) [ "$1" = --inside ] && break
      echo "debian_root.sh: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done

# Second stage, inside the namespaces: mount, enter, run.
if [ "${1:-}" = "--inside" ]; then
  root=$2
  shift 2
  if $net; then ip link set lo up; fi
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  for dir in "${binds[@]}"; do
    mkdir -p "$root$dir"
    mount --rbind "$dir" "$root$dir"
  done
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
fi

[ $# -ge 2 ] || usage
release=$1
shift
[ "$(id -u)" -eq 0 ] || { echo "debian_root.sh: must run as root (chroot, mounts)" >&2; exit 1; }
"$here/deps.sh" root

# A mount namespace that keeps its mounts to itself.  Inside a chroot whose
# / is not a mount point the propagation cannot be changed; that outer
# namespace is private already, so leave it as it is.
unshare_args=(--mount --pid --fork --kill-child)
unshare --mount true 2>/dev/null || unshare_args+=(--propagation unchanged)

# The Debian mirror the host's apt sources name, unless MORVANE_MIRROR says.
mirror=${MORVANE_MIRROR:-$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
  /etc/apt/sources.list.d/*.sources 2>/dev/null |
  grep -oE '(deb|URIs:)[[:space:]]+https?://[^[:space:]]+/debian/?([[:space:]]|$)' |
  awk 'NR == 1 {print $2}' || true)}
mirror=${mirror:-http://deb.debian.org/debian}

cache=${MORVANE_ROOT_CACHE:-/var/cache/morvane/roots}
key=$(printf '%s\n' "$release" "$packages" "$mirror" 2 "$prepare" "$key_text" | sha256sum | cut -c1-12)
template="$cache/$release-$key"
mkdir -p "$cache"

# Makes the template once, and again once it is a week old so that its
# packages follow Debian's updates; a lock keeps parallel runs from racing.
exec 9>"$cache/.lock"
flock 9
if [ -n "$(find "$template/.complete" -mtime +7 2>/dev/null)" ]; then rm -f "$template/.complete"; fi
if [ ! -f "$template/.complete" ]; then
  echo "debian_root.sh: making a $release root in $template (${packages:-no extra packages})" >&2
  rm -rf --one-file-system "$template" "$template.new"
  debootstrap --variant=minbase "$release" "$template.new" "$mirror" >"$cache/$release-$key.log" 2>&1 ||
    { tail -20 "$cache/$release-$key.log"; exit 1; }
  echo "exit 101" >"$template.new/usr/sbin/policy-rc.d"
  chmod +x "$template.new/usr/sbin/policy-rc.d"
  if [ -n "$packages" ]; then
    # shellcheck disable=SC2086
    unshare "${unshare_args[@]}" "$0" --inside "$template.new" /bin/sh -c \
      "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
         --no-install-recommends ${packages//,/ } >/dev/null && apt-get clean" \
      >>"$cache/$release-$key.log" 2>&1 || { tail -20 "$cache/$release-$key.log"; exit 1; }
  fi
  if [ -n "$prepare" ]; then
    # What CMD starts ends with its PID namespace, and listens on no
    # network but its own.
    bind_args=()
    for dir in "${binds[@]}"; do bind_args+=(--bind "$dir"); done
    unshare "${unshare_args[@]}" --net "$0" --net "${bind_args[@]}" --inside "$template.new" \
      /bin/sh -c "$prepare" >>"$cache/$release-$key.log" 2>&1 ||
      { tail -20 "$cache/$release-$key.log"; exit 1; }
    for dir in "${binds[@]}"; do rmdir -p --ignore-fail-on-non-empty "$template.new$dir" 2>/dev/null || true; done
  fi
  mv "$template.new" "$template"
  touch "$template/.complete"
fi
flock -u 9

run=$(mktemp -d "${TMPDIR:-/var/tmp}/morvane-$release.XXXXXX")
cleanup() {
  # The namespace's mounts ended with it; remove only what is on this disk.
  if ! grep -q " $run/" /proc/self/mounts; then rm -rf --one-file-system "$run"; fi
}
trap cleanup EXIT
cp -a "$template" "$run/root"
status=0
bind_args=()
for dir in "${binds[@]}"; do bind_args+=(--bind "$dir"); done
net_args=()
if $net; then net_args=(--net); fi
unshare "${unshare_args[@]}" "${net_args[@]}" "$0" "${net_args[@]}" "${bind_args[@]}" \
  --inside "$run/root" "$@" || status=$?
exit $status
