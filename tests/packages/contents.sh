#!/usr/bin/env bash
# contents.sh OUT_DIR - checks what the release packages in OUT_DIR hold:
# each Windows zip its two DLLs (checked as PE modules: machine, exports,
# imports) and the SQL scripts; each Debian package, amd64 and arm64, both
# modules in its Firebird's folders of its architecture, built for that
# architecture, and the SQL scripts: one .deb for each release of
# firebird-versions.txt and each architecture of ARCHES (default: amd64
# arm64; the arm64 ones are made on the oldest release only).
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/../.."
# shellcheck source=../../scripts/firebird_versions.sh
. scripts/firebird_versions.sh
out=$1
scripts="declare.sql drop.sql udr_declare.sql udr_declare_width.sql udr_drop.sql
         switch_to_udr.sql rehearse_switch_to_udr.sql check_indexes.sql activate_indexes.sql"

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

for deb_arch in amd64:x86_64-linux-gnu:x86-64 arm64:aarch64-linux-gnu:"ARM aarch64"; do
  IFS=: read -r arch multiarch machine <<<"$deb_arch"
  [[ " ${ARCHES:-amd64 arm64} " == *" $arch "* ]] || continue
  for release in $(fb_releases); do
    tag=deb$(fb_release_number "$release")
    fb=$(fb_release_version "$release")
    deb=$(ls "$out"/morvane_*+"$tag"_"$arch".deb)
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || { echo "$deb is not labelled $arch"; exit 1; }
    deb_files=$(dpkg-deb -c "$deb")
    modules="lib/$multiarch/firebird/$fb/UDF/morvane.so lib/$multiarch/firebird/$fb/plugins/udr/libmorvane_udr.so"
    for file in $modules $scripts; do
      [[ "$file" == */* ]] || file=share/morvane/sql/$file
      grep -q "$file" <<<"$deb_files" || { echo "$deb lacks $file"; exit 1; }
    done
    unpacked=$(mktemp -d)
    dpkg-deb -x "$deb" "$unpacked"
    for file in $modules; do
      file "$unpacked/usr/$file" | grep -q "ELF 64-bit LSB shared object, $machine," ||
        { echo "$deb: $file is no $machine module: $(file -b "$unpacked/usr/$file")"; exit 1; }
    done
    rm -rf "$unpacked"
    echo "$(basename "$deb"): both modules ($machine) in lib/$multiarch/firebird/$fb and every script"
  done
done
