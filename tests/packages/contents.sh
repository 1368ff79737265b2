#!/usr/bin/env bash
# contents.sh OUT_DIR - checks what the release packages in OUT_DIR hold:
# each Windows zip its two DLLs (checked as PE modules: machine, exports,
# imports) and the SQL scripts; for each release of firebird-versions.txt
# and each architecture of ARCHES (default: amd64 arm64; the arm64 ones are
# made on the oldest release only), a firebird<V>-morvane for each
# Firebird version the release packages, with both modules in that
# version's folders, built for the architecture, and depending on its
# engine and on the release's morvane-common, which holds the SQL scripts
# and the documents (the README and docs/, where the README's links reach);
# and no file in two of these packages, which install side by side.
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/../.."
# shellcheck source=../../scripts/firebird_versions.sh
. scripts/firebird_versions.sh
out=$1
scripts="declare.sql drop.sql udr_declare.sql udr_declare_width.sql udr_drop.sql
         switch_to_udr.sql rehearse_switch_to_udr.sql check_indexes.sql activate_indexes.sql
         psql_declare.sql psql_drop.sql switch_to_psql.sql rehearse_switch_to_psql.sql"

for arch in x86 x64; do
  zip=$(ls "$out"/morvane-*-windows-$arch.zip)
  unpacked=$(mktemp -d)
  unzip -q "$zip" -d "$unpacked"
  top=$(ls -d "$unpacked"/*)
  objdump=$([ $arch = x86 ] && echo i686-w64-mingw32-objdump || echo x86_64-w64-mingw32-objdump)
  cmake -DMODULE="$top/morvane.dll" -DOBJDUMP=$objdump -P tests/check_pe_module.cmake
  cmake -DMODULE="$top/plugins/udr/morvane_udr.dll" -DOBJDUMP=$objdump \
    -DNAME=morvane_udr.dll -DEXPECTED=firebird_udr_plugin@1 -P tests/check_pe_module.cmake
  for file in INSTALL.txt $scripts; do
    [ "$file" = INSTALL.txt ] || file=sql/$file
    [ -f "$top/$file" ] || { echo "$zip lacks $file"; exit 1; }
  done
  rm -rf "$unpacked"
  echo "$(basename "$zip"): both DLLs and every script"
done

files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $6}'; }  # files DEB: its files, not folders
for deb_arch in amd64:x86_64-linux-gnu:x86-64 arm64:aarch64-linux-gnu:"ARM aarch64"; do
  IFS=: read -r arch multiarch machine <<<"$deb_arch"
  [[ " ${ARCHES:-amd64 arm64} " == *" $arch "* ]] || continue
  for release in $(fb_releases); do
    tag=deb$(fb_release_number "$release")
    common=$(ls "$out"/morvane-common_*+"$tag"_all.deb)
    common_files=$(files "$common")
    for file in $scripts; do
      grep -qx "./usr/share/morvane/sql/$file" <<<"$common_files" || { echo "$common lacks $file"; exit 1; }
    done
    for file in README.md docs/reference.md docs/upgrade.md docs/maintainer.md; do
      grep -qx "./usr/share/doc/morvane-common/$file" <<<"$common_files" || { echo "$common lacks $file"; exit 1; }
    done
    # The release's packages install side by side: no file is in two.
    every_file=$common_files
    for fb in $(fb_release_versions "$release"); do
      deb=$(ls "$out"/firebird"$fb"-morvane_*+"$tag"_"$arch".deb)
      [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || { echo "$deb is not labelled $arch"; exit 1; }
      for needed in "firebird$fb-server-core" "morvane-common (= $(dpkg-deb -f "$common" Version))"; do
        dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//' | grep -qxF "$needed" ||
          { echo "$deb does not depend on $needed: $(dpkg-deb -f "$deb" Depends)"; exit 1; }
      done
      deb_files=$(files "$deb")
      every_file+=$'\n'$deb_files
      modules="lib/$multiarch/firebird/$fb/UDF/morvane.so lib/$multiarch/firebird/$fb/plugins/udr/libmorvane_udr.so"
      for file in $modules; do
        grep -qx "./usr/$file" <<<"$deb_files" || { echo "$deb lacks $file"; exit 1; }
      done
      unpacked=$(mktemp -d)
      dpkg-deb -x "$deb" "$unpacked"
      for file in $modules; do
        file "$unpacked/usr/$file" | grep -q "ELF 64-bit LSB shared object, $machine," ||
          { echo "$deb: $file is no $machine module: $(file -b "$unpacked/usr/$file")"; exit 1; }
      done
      rm -rf "$unpacked"
      echo "$(basename "$deb"): both modules ($machine) in lib/$multiarch/firebird/$fb"
    done
    twice=$(sort <<<"$every_file" | uniq -d)
    [ -z "$twice" ] || { echo "Debian $release's $arch packages share files: $twice"; exit 1; }
    echo "$(basename "$common"): every script and document; no file in two of Debian $release's $arch packages"
  done
done
