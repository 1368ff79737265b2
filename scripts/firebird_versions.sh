# firebird_versions.sh - sourced by the scripts: reads firebird-versions.txt,
# the table of Firebird versions, Debian releases and architectures, and
# answers questions about it.
#   fb_versions                every Firebird version, oldest first
#   fb_releases                every Debian release, oldest first
#   fb_release_number RELEASE  12 for bookworm
#   fb_older                   each older release's row: RELEASE NUMBER VERSION
#   fb_arches                  every architecture, this machine's first
#   fb_triplet ARCH            x86_64-linux-gnu for amd64
#   fb_emulated ARCH           true where ARCH's engines run under qemu
#   fb_packaged_by VERSION     the Debian releases that package VERSION
#   fb_tarball VERSION         the release tarball's file name, or nothing
#   fb_release_version RELEASE the newest version RELEASE packages
#   fb_release_versions RELEASE every version RELEASE packages, oldest first
#   fb_host_release            this machine's release (it must be in the table)
#   fb_engine_dir VERSION [ARCH]
#                              the engine's folder, as its installation lays
#                              it out (for this machine's architecture, or
#                              ARCH's)
#   fb_debian_path VERSION [ROOT]
#                              where Debian's programs of VERSION (isql-fb,
#                              gbak, gfix, firebird) are, as a PATH (in the
#                              Debian root folder ROOT)
#   fb_debian_program VERSION PROGRAM [ROOT]
#                              the first PROGRAM on that PATH
#   fb_udr_only VERSION        true where the row ends in udr-only: legacy
#                              external functions are not called on VERSION
fb_table=$(dirname "${BASH_SOURCE[0]}")/../firebird-versions.txt

fb_rows() {  # fb_rows KIND: the rows of one kind, without it and without udr-only
  awk -v kind="$1" '$1 == kind {$1 = ""; if ($NF == "udr-only") $NF = ""; $0 = $0; $1 = $1; print}' "$fb_table"
}
fb_versions() { fb_rows firebird | awk '{print $1}'; }
fb_releases() { fb_rows debian | awk '{print $1}'; }
fb_release_number() { fb_rows debian | awk -v r="$1" '$1 == r {print $2}'; }
fb_older() { fb_rows older; }
fb_arches() { fb_rows arch | awk '{print $1}'; }
fb_triplet() { fb_rows arch | awk -v a="$1" '$1 == a {print $2}'; }
fb_emulated() { fb_rows arch | awk -v a="$1" '$1 == a && $NF == "emulated" {found = 1} END {exit !found}'; }
fb_packaged_by() {
  fb_rows firebird | awk -v v="$1" '$1 == v && $2 == "debian" {for (i = 3; i <= NF; i++) print $i}'
}
fb_tarball() { fb_rows firebird | awk -v v="$1" '$1 == v && $2 == "tarball" {print $3}'; }
fb_release_version() {
  fb_rows firebird | awk -v r="$1" '$2 == "debian" {for (i = 3; i <= NF; i++) if ($i == r) v = $1} END {print v}'
}
fb_release_versions() {
  fb_rows firebird | awk -v r="$1" '$2 == "debian" {for (i = 3; i <= NF; i++) if ($i == r) print $1}'
}
fb_host_release() {
  local release
  release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
  if [ -z "$release" ] || [ -z "$(fb_release_number "$release")" ]; then
    echo "this machine runs ${release:-no Debian release}; the project is tested on $(fb_releases | paste -sd ' ')" >&2
    return 1
  fi
  echo "$release"
}
fb_engine_dir() {
  if [ -n "$(fb_tarball "$1")" ]; then
    echo /opt/firebird
  else
    echo "/usr/lib/$(fb_triplet "${2:-$(fb_arches | sed -n 1p)}")/firebird/$1"
  fi
}
# From Debian 13 on, isql-fb and firebird in /usr/bin and /usr/sbin are a
# wrapper that resets FIREBIRD to the system's root; each version's real
# programs are in /usr/lib/firebird/VERSION/bin.
fb_debian_path() { echo "${2:-}/usr/lib/firebird/$1/bin:${2:-}/usr/bin:${2:-}/usr/sbin"; }
fb_debian_program() {
  local dir
  for dir in $(fb_debian_path "$1" "${3:-}" | tr : ' '); do
    if [ -x "$dir/$2" ]; then echo "$dir/$2"; return 0; fi
  done
  return 1
}
fb_udr_only() {
  awk -v v="$1" '$1 == "firebird" && $2 == v && $NF == "udr-only" {found = 1} END {exit !found}' "$fb_table"
}
