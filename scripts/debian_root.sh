#!/usr/bin/env bash
# debian_root.sh - Debian roots of other releases and architectures, each
# made once from the Debian mirror the host's apt sources name (or
# MORVANE_MIRROR), kept in a cache and made anew once it is a week old, so
# that its packages follow Debian's updates (delete the cache to do it
# sooner):
#
# debian_root.sh [--packages P,Q] [--prepare CMD] [--key TEXT] [--net]
#                [--bind DIR]... [--cd DIR] RELEASE COMMAND...
#   Runs COMMAND as root inside a throw-away copy of a Debian RELEASE root
#   (bookworm, trixie, ...): a minimal debootstrap root with PACKAGES
#   installed and, after them, the shell command CMD run once inside it
#   (with the binds, in a network namespace of its own), kept in
#   MORVANE_ROOT_CACHE (default /var/cache/morvane/roots).  TEXT joins the
#   template's key: what CMD installs from outside the root (a checksum)
#   goes there, so that a new file makes a new template.  Each DIR is bound
#   into the root at its own path, so builds and sources keep their names
#   there; COMMAND starts in the folder --cd names (else /).  Words
#   NAME=VALUE at the start of COMMAND are set in its environment, which
#   holds nothing else but HOME, LANG, TERM and PATH.
#   The run has mount and PID namespaces of its own: /proc and /dev are
#   mounted only there, every process still running when COMMAND ends is
#   ended with it, and no mount outlives the run.  The network is the
#   host's, so servers started inside must bind loopback ports only; with
#   --net the run has a network namespace of its own with only the loopback
#   device up.
#
# debian_root.sh --project [--or-older] RELEASE COMMAND...
#   Runs COMMAND, in the project folder, on Debian RELEASE: here when this
#   machine runs RELEASE (or, with --or-older, an older release), else as
#   above in a root of RELEASE holding its packages of scripts/deps.sh's
#   build, test, firebird and package groups, with the project folder bound
#   at its own path.  What is built on a release loads on it and on later
#   ones, not on earlier ones:
#     scripts/debian_root.sh --project --or-older bookworm cmake -S . -B build/deb12
#
# debian_root.sh --unpacked ARCH --packages P,Q RELEASE
#   Prints the path of a folder that holds Debian RELEASE's ARCH packages P,
#   Q and everything they depend on (its C library among them), unpacked
#   with dpkg -x, kept in MORVANE_UNPACKED_CACHE/ARCH (default
#   /var/cache/morvane/ARCH): qemu-CPU-static -L FOLDER runs its programs on
#   this machine.  The packages are fetched with a private apt state (ARCH
#   package lists, an empty list of installed packages), so that the
#   machine's own apt configuration and architectures stay as they are.
#   Links that point into /etc or elsewhere by an absolute path would reach
#   this machine's files, not the folder's: they become copies of what they
#   name inside the folder.
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)

usage() {
  echo "usage: debian_root.sh [--packages P,Q] [--prepare CMD] [--key TEXT] [--net] [--bind DIR]... [--cd DIR]" \
    "RELEASE COMMAND... | --project [--or-older] RELEASE COMMAND... | --unpacked ARCH --packages P,Q RELEASE" >&2
  exit 2
}
# An option's value follows it, and is no option itself.
needs_value() {  # needs_value "$@": the option, then what follows it
  if [ $# -lt 2 ] || [[ "$2" == --* ]]; then
    echo "debian_root.sh: $1 needs a value" >&2
    usage
  fi
}
folder() {  # folder OPTION VALUE: the full path of an existing folder
  if [ -z "$2" ] || [ ! -d "$2" ]; then echo "debian_root.sh: $1 '$2' is no folder" >&2; exit 2; fi
  (cd "$2" && pwd)
}

packages="" prepare="" key_text="" net=false binds=() cd_dir="" project=false or_older=false unpacked=""
while [ $# -gt 0 ]; do
  case "$1" in
    --packages) needs_value "$@"; packages=$2; shift 2 ;;
    --prepare) needs_value "$@"; prepare=$2; shift 2 ;;
    --key) needs_value "$@"; key_text=$2; shift 2 ;;
    --net) net=true; shift ;;
    --bind) needs_value "$@"; binds+=("$(folder "$1" "$2")"); shift 2 ;;
    --cd) needs_value "$@"; cd_dir=$(folder "$1" "$2"); shift 2 ;;
    --project) project=true; shift ;;
    --or-older) or_older=true; shift ;;
    --unpacked) needs_value "$@"; unpacked=$2; shift 2 ;;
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
  exec chroot "$root" /usr/bin/env -i -C "${cd_dir:-/}" HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
fi

if [ -n "$unpacked" ]; then
  if [ $# -ne 1 ] || [ -z "$packages" ]; then usage; fi
else
  [ $# -ge 2 ] || usage
fi
release=$1
shift

if $project; then
  # shellcheck source=firebird_versions.sh
  . "$here/firebird_versions.sh"
  number=$(fb_release_number "$release")
  [ -n "$number" ] || { echo "debian_root.sh: RELEASE must be one of $(fb_releases | paste -sd ' '), not '$release'" >&2; exit 2; }
  host=$(fb_host_release)
  project_dir=$(cd "$here/.." && pwd)
  if [ "$host" = "$release" ] || { $or_older && [ "$(fb_release_number "$host")" -lt "$number" ]; }; then
    cd "$project_dir"
    exec /usr/bin/env "$@"
  fi
  packages=$("$here/deps.sh" --list "$release" build test firebird package)
  binds+=("$project_dir")
  cd_dir=$project_dir
fi

# The Debian mirror the host's apt sources name, unless MORVANE_MIRROR says.
mirror=${MORVANE_MIRROR:-$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
  /etc/apt/sources.list.d/*.sources 2>/dev/null |
  grep -oE '(deb|URIs:)[[:space:]]+https?://[^[:space:]]+/debian/?([[:space:]]|$)' |
  awk 'NR == 1 {print $2}' || true)}
mirror=${mirror:-http://deb.debian.org/debian}

# cached CACHE MAKER KEY-PART...: sets template to CACHE/RELEASE-KEY, the
# KEY a digest of RELEASE and the parts, which the function MAKER makes in
# $template.new (logging to $log; it returns non-zero where it fails) once,
# and again once it is a week old; a lock keeps parallel runs from racing.
cached() {
  local cache=$1 maker=$2 key
  shift 2
  key=$(printf '%s\n' "$release" "$@" | sha256sum | cut -c1-12)
  template=$cache/$release-$key log=$cache/$release-$key.log
  mkdir -p "$cache"
  exec 9>"$cache/.lock"
  flock 9
  if [ -n "$(find "$template/.complete" -mtime +7 2>/dev/null)" ]; then rm -f "$template/.complete"; fi
  if [ ! -f "$template/.complete" ]; then
    rm -rf --one-file-system "$template" "$template.new"
    : >"$log"
    "$maker" || { tail -20 "$log"; exit 1; }
    mv "$template.new" "$template"
    touch "$template/.complete"
  fi
  flock -u 9
}

# Debian RELEASE's ARCH packages, unpacked.
make_unpacked() {
  echo "debian_root.sh: making Debian $release's $unpacked ${packages//,/ } in $template" >&2
  local apt_dir=$template.new.apt deb link
  rm -rf --one-file-system "$apt_dir"
  mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/preferences.d" \
    "$apt_dir/sources.list.d" "$template.new"
  : >"$apt_dir/state/status"
  echo "deb [arch=$unpacked signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $release main" \
    >"$apt_dir/sources.list"
  local apt=(apt-get -q -o "Dir::State=$apt_dir/state" -o "Dir::State::status=$apt_dir/state/status"
    -o "Dir::Cache=$apt_dir/cache" -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" -o "Dir::Etc::Preferences=$apt_dir/preferences"
    -o "Dir::Etc::PreferencesParts=$apt_dir/preferences.d" -o "APT::Architecture=$unpacked"
    -o "APT::Architectures=$unpacked" -o APT::Install-Recommends=false)
  # shellcheck disable=SC2086
  { "${apt[@]}" update && "${apt[@]}" install --download-only -y ${packages//,/ }; } >>"$log" 2>&1 || return 1
  for deb in "$apt_dir"/cache/archives/*.deb; do
    dpkg -x "$deb" "$template.new" || return 1
    basename "$deb" >>"$template.new/.packages"
  done
  # Debian 13's packages put everything under /usr, where a merged root
  # links /lib to it; the programs still name /lib/ld-linux-aarch64.so.1.
  for dir in lib bin sbin; do
    [ -e "$template.new/$dir" ] || ln -s "usr/$dir" "$template.new/$dir"
  done
  # First every absolute link made relative, so that a chain of them stays
  # inside; then each of them replaced by a copy of what it names.
  find "$template.new" -type l -lname '/*' >"$apt_dir/absolute-links"
  while IFS= read -r link; do
    ln -sfn "$(realpath -s -m --relative-to="$(dirname "$link")" "$template.new$(readlink "$link")")" "$link"
  done <"$apt_dir/absolute-links"
  while IFS= read -r link; do
    if [ -e "$link" ] && [ ! -d "$link" ]; then
      cp -aL "$link" "$link.copy" && mv -f "$link.copy" "$link" || return 1
    elif [ ! -e "$link" ]; then
      rm -f "$link"
    fi
  done <"$apt_dir/absolute-links"
  # The packages' maintainer scripts do not run: a file that they make and
  # a configuration includes (4.0's service-port.conf, the server's port)
  # is missing, and the line that includes it is left out (the server's
  # defaults); the engine would look for it in this machine's /etc.
  find "$template.new" -name firebird.conf -type f | while IFS= read -r conf; do
    sed -n 's/^include[[:space:]]\{1,\}\([^[:space:]/]*\)[[:space:]]*$/\1/p' "$conf" | while IFS= read -r name; do
      [ -e "$(dirname "$conf")/$name" ] || sed -i "s|^include[[:space:]]*${name}[[:space:]]*\$|# &|" "$conf"
    done
  done
  rm -rf "$apt_dir"
}
if [ -n "$unpacked" ]; then
  cached "${MORVANE_UNPACKED_CACHE:-/var/cache/morvane}/$unpacked" make_unpacked "${packages//,/ }" "$mirror" 3
  echo "$template"
  exit 0
fi

[ "$(id -u)" -eq 0 ] || { echo "debian_root.sh: must run as root (chroot, mounts)" >&2; exit 1; }
"$here/deps.sh" root
# A mount namespace that keeps its mounts to itself.  Inside a chroot whose
# / is not a mount point the propagation cannot be changed; that outer
# namespace is private already, so leave it as it is.
unshare_args=(--mount --pid --fork --kill-child)
unshare --mount true 2>/dev/null || unshare_args+=(--propagation unchanged)
inside_args=()
for dir in "${binds[@]}"; do inside_args+=(--bind "$dir"); done
if [ -n "$cd_dir" ]; then inside_args+=(--cd "$cd_dir"); fi

# A debootstrap root of RELEASE with the packages, then CMD run in it.
make_root() {
  echo "debian_root.sh: making a $release root in $template (${packages:-no extra packages})" >&2
  debootstrap --variant=minbase "$release" "$template.new" "$mirror" >>"$log" 2>&1 || return 1
  echo "exit 101" >"$template.new/usr/sbin/policy-rc.d"
  chmod +x "$template.new/usr/sbin/policy-rc.d"
  if [ -n "$packages" ]; then
    # shellcheck disable=SC2086
    unshare "${unshare_args[@]}" "$0" --inside "$template.new" /bin/sh -c \
      "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
         --no-install-recommends ${packages//,/ } >/dev/null && apt-get clean" >>"$log" 2>&1 || return 1
  fi
  if [ -n "$prepare" ]; then
    # What CMD starts ends with its PID namespace, and listens on no
    # network but its own.
    unshare "${unshare_args[@]}" --net "$0" --net "${inside_args[@]}" --inside "$template.new" \
      /bin/sh -c "$prepare" >>"$log" 2>&1 || return 1
    for dir in "${binds[@]}"; do rmdir -p --ignore-fail-on-non-empty "$template.new$dir" 2>/dev/null || true; done
  fi
}
cached "${MORVANE_ROOT_CACHE:-/var/cache/morvane/roots}" make_root "$packages" "$mirror" 2 "$prepare" "$key_text"

run=$(mktemp -d "${TMPDIR:-/var/tmp}/morvane-$release.XXXXXX")
cleanup() {
  # The namespace's mounts ended with it; remove only what is on this disk.
  if ! grep -q " $run/" /proc/self/mounts; then rm -rf --one-file-system "$run"; fi
}
trap cleanup EXIT
cp -a "$template" "$run/root"
status=0
net_args=()
if $net; then net_args=(--net); fi
unshare "${unshare_args[@]}" "${net_args[@]}" "$0" "${net_args[@]}" "${inside_args[@]}" \
  --inside "$run/root" "$@" || status=$?
exit $status
