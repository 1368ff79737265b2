#!/usr/bin/env bash
# deps.sh [--list RELEASE] GROUP... - installs, from Debian's archive, the
# packages that the named groups of work need and that are not installed
# yet; with --list, prints those of Debian RELEASE, comma-separated, instead.
#   build     compiler and CMake          test      GoogleTest
#   firebird  every Firebird the release packages (firebird-versions.txt),
#             with its tools, ib_util and headers
#   headers   Firebird's headers alone, which the UDR module is built with
#   mingw     MinGW-w64 and Firebird's headers, to build the Windows DLLs
#   windows   mingw's, with Wine and GoogleTest to test them
#   bench     Google Benchmark, plotting  check     sanitizers, fuzzer, analysers
#   root      debootstrap, for Debian roots of other releases
#   package   what CPack's Debian packages need (file, dpkg-shlibdeps)
#   lintian   Debian's package checker
#   drivers   what the drivers of the driver test run on: PHP's
#             PDO_Firebird, Perl's DBD::Firebird, Qt 6's QIBASE, SOCI's
#             Firebird backend
#   clients   drivers', with what builds the Qt and SOCI programs, and Free
#             Pascal's SQLdb
#   firebird-tarball
#             what Firebird's release tarball's installer needs in a root
#             of the release (it refuses without tommath and tomcrypt, and
#             looks for a running server with ps; icu-devtools brings the
#             release's ICU), the tests' own tools, and the release's own
#             client library, through which the drivers reach the server
#             over TCP as applications on that release do
#   aarch64   cross compiler for 64-bit ARM Linux and Firebird's headers
#   arm64     aarch64's, with qemu and GoogleTest to test its programs
set -euo pipefail
# shellcheck source=firebird_versions.sh
. "$(dirname "$0")/firebird_versions.sh"
list=
if [ "${1:-}" = --list ]; then
  list=$2
  shift 2
fi
release=${list:-$(fb_host_release)}

mingw=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 firebird-dev)
aarch64=(g++-aarch64-linux-gnu firebird-dev file)
drivers=(php-cli php-interbase libdbd-firebird-perl libqt6sql6-ibase libsoci-firebird4.0)
packages=()
for group in "$@"; do
  case "$group" in
    build) packages+=(cmake make g++ binutils) ;;
    test) packages+=(libgtest-dev) ;;
    firebird)
      for version in $(fb_versions); do
        if fb_packaged_by "$version" | grep -qx "$release"; then
          packages+=("firebird$version-server" "firebird$version-utils")
        fi
      done
      packages+=(libib-util firebird-dev libboost-dev iproute2)
      ;;
    headers) packages+=(firebird-dev) ;;
    mingw) packages+=("${mingw[@]}") ;;
    windows) packages+=("${mingw[@]}" googletest wine wine32:i386 wine64 unzip) ;;
    bench) packages+=(libbenchmark-dev python3-matplotlib bc) ;;
    check) packages+=(clang libclang-rt-dev clang-tidy cppcheck valgrind) ;;
    root) packages+=(debootstrap mount iproute2) ;;
    package) packages+=(file dpkg-dev) ;;
    lintian) packages+=(lintian) ;;
    drivers) packages+=("${drivers[@]}") ;;
    clients) packages+=("${drivers[@]}" qt6-base-dev libsoci-dev fp-compiler fp-units-db fp-units-fcl) ;;
    firebird-tarball) packages+=(libtommath1 libtomcrypt1 icu-devtools libncurses6 procps cmake iproute2
                                 libfbclient2) ;;
    aarch64) packages+=("${aarch64[@]}") ;;
    arm64) packages+=("${aarch64[@]}" qemu-user-static googletest) ;;
    *) echo "deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

if [ -n "$list" ]; then
  (IFS=,; echo "${packages[*]}")
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep "install ok installed" >/dev/null || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
for p in "${missing[@]}"; do
  if [[ "$p" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -x i386 >/dev/null; then
    "${sudo[@]}" dpkg --add-architecture i386
  fi
done
echo "installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
