#!/usr/bin/env bash
# arm64_sysroot.sh RELEASE - prints the path of a folder that holds Debian
# RELEASE's arm64 Firebird packages and everything they depend on (its C
# library among them), unpacked with dpkg -x: bookworm gives Firebird 3.0,
# trixie 4.0.  qemu-aarch64-static -L FOLDER runs the engine's tools from
# it on this machine.  Made once and kept in MORVANE_ARM64_CACHE (default
# /var/cache/morvane/arm64), made anew once a week; delete it to do so
# sooner.
#
# The packages are fetched with a private apt state of their own (arm64
# package lists, an empty list of installed packages), so that the
# machine's own apt configuration and architectures stay as they are.
# Links that point into /etc or elsewhere by an absolute path would reach
# this machine's files, not the folder's: they become copies of what they
# name inside the folder.
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 1 ] || { echo "usage: arm64_sysroot.sh bookworm|trixie" >&2; exit 2; }
release=$1
case "$release" in
  bookworm) packages=(firebird3.0-server firebird3.0-utils) ;;
  trixie) packages=(firebird4.0-server firebird4.0-utils libib-util) ;;
  *) echo "arm64_sysroot.sh: RELEASE must be bookworm or trixie, not '$release'" >&2; exit 2 ;;
esac
"$here/deps.sh" arm64 >&2

mirror=${MORVANE_MIRROR:-$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
  /etc/apt/sources.list.d/*.sources 2>/dev/null |
  grep -oE '(deb|URIs:)[[:space:]]+https?://[^[:space:]]+/debian/?([[:space:]]|$)' |
  awk 'NR == 1 {print $2}' || true)}
mirror=${mirror:-http://deb.debian.org/debian}

cache=${MORVANE_ARM64_CACHE:-/var/cache/morvane/arm64}
key=$(printf '%s\n' "$release" "${packages[*]}" "$mirror" 3 | sha256sum | cut -c1-12)
sysroot="$cache/$release-$key"
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ -n "$(find "$sysroot/.complete" -mtime +7 2>/dev/null)" ]; then rm -f "$sysroot/.complete"; fi
if [ ! -f "$sysroot/.complete" ]; then
  echo "arm64_sysroot.sh: making Debian $release's arm64 Firebird in $sysroot" >&2
  rm -rf --one-file-system "$sysroot" "$sysroot.apt"
  apt_dir="$sysroot.apt"
  mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/preferences.d" \
    "$apt_dir/sources.list.d"
  : >"$apt_dir/state/status"
  echo "deb [arch=arm64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $release main" \
    >"$apt_dir/sources.list"
  apt=(apt-get -q -o "Dir::State=$apt_dir/state" -o "Dir::State::status=$apt_dir/state/status"
    -o "Dir::Cache=$apt_dir/cache" -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" -o "Dir::Etc::Preferences=$apt_dir/preferences"
    -o "Dir::Etc::PreferencesParts=$apt_dir/preferences.d" -o APT::Architecture=arm64
    -o APT::Architectures=arm64 -o APT::Install-Recommends=false)
  log="$cache/$release-$key.log"
  { "${apt[@]}" update && "${apt[@]}" install --download-only -y "${packages[@]}"; } >"$log" 2>&1 ||
    { tail -20 "$log"; exit 1; }
  mkdir -p "$sysroot.new"
  for deb in "$apt_dir"/cache/archives/*.deb; do
    dpkg -x "$deb" "$sysroot.new"
    basename "$deb" >>"$sysroot.new/.packages"
  done
  # Debian 13's packages put everything under /usr, where a merged root
  # links /lib to it; the programs still name /lib/ld-linux-aarch64.so.1.
  for dir in lib bin sbin; do
    [ -e "$sysroot.new/$dir" ] || ln -s "usr/$dir" "$sysroot.new/$dir"
  done
  # First every absolute link made relative, so that a chain of them stays
  # inside; then each of them replaced by a copy of what it names.
  find "$sysroot.new" -type l -lname '/*' >"$sysroot.new/.absolute-links"
  while IFS= read -r link; do
    ln -sfn "$(realpath -s -m --relative-to="$(dirname "$link")" "$sysroot.new$(readlink "$link")")" "$link"
  done <"$sysroot.new/.absolute-links"
  while IFS= read -r link; do
    if [ -e "$link" ] && [ ! -d "$link" ]; then
      cp -aL "$link" "$link.copy" && mv -f "$link.copy" "$link"
    elif [ ! -e "$link" ]; then
      rm -f "$link"
    fi
  done <"$sysroot.new/.absolute-links"
  rm -f "$sysroot.new/.absolute-links"
  # The packages' maintainer scripts do not run: a file that they make and
  # a configuration includes (4.0's service-port.conf, the server's port)
  # is missing, and the line that includes it is left out (the server's
  # defaults); the engine would look for it in this machine's /etc.
  find "$sysroot.new" -name firebird.conf -type f | while IFS= read -r conf; do
    sed -n 's/^include[[:space:]]\{1,\}\([^[:space:]/]*\)[[:space:]]*$/\1/p' "$conf" | while IFS= read -r name; do
      [ -e "$(dirname "$conf")/$name" ] || sed -i "s|^include[[:space:]]*${name}[[:space:]]*\$|# &|" "$conf"
    done
  done
  rm -rf "$apt_dir"
  mv "$sysroot.new" "$sysroot"
  touch "$sysroot/.complete"
fi
flock -u 9
echo "$sysroot"
