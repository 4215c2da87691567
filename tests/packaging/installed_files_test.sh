#!/usr/bin/env bash
# Every file a desktop install needs is under the prefix, where the desktop looks for it.
# Usage: installed_files_test.sh PREFIX APP_ID BUILD_DIR [INSTALLED_AS]
# INSTALLED_AS is the prefix the files are made for, when PREFIX is an unpacked package's
# copy of it (default PREFIX itself).
source "$(dirname "$0")/lib.sh"
prefix=$1 app_id=$2 build=$3 installed_as=${4:-$1}

expected=(
  bin/quorvin
  bin/quorvin-locator
  share/quorvin/quorvin-locator.tsv
  "share/applications/$app_id.desktop"
  "share/metainfo/$app_id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$app_id.svg"
  share/man/man1/quorvin.1.gz
  share/man/man1/quorvin-locator.1.gz
  lib/systemd/user/quorvin-locator.socket
  lib/systemd/user/quorvin-locator.service
  lib/systemd/user/sockets.target.wants/quorvin-locator.socket
  share/doc/quorvin/copyright
  share/doc/quorvin/changelog.gz
  share/doc/quorvin/NOTICE
)
for size in 16 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
for file in "${expected[@]}"; do
  [[ -f $prefix/$file ]] || fail "missing: $file"
done
# The window's network module, under the library folder (with or without a multiarch part).
modules=("$prefix"/lib/quorvin/modules/quorvin-network.so "$prefix"/lib/*/quorvin/modules/quorvin-network.so)
[[ -f ${modules[0]} || -f ${modules[1]} ]] || fail "missing: lib/quorvin/modules/quorvin-network.so"
for program in bin/quorvin bin/quorvin-locator; do
  [[ -x $prefix/$program ]] || fail "not executable: $program"
done

# An icon in a size folder must have that size, or the theme shows it blurred or not at all.
for size in 16 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png
  [[ -f $png ]] && [[ $(png_size "$png") == "${size}x$size" ]] ||
    fail "$png is $(png_size "$png" 2>/dev/null || echo unreadable), not ${size}x$size"
done

# The socket is enabled by a relative link, so it holds in any prefix and in the package.
link=$prefix/lib/systemd/user/sockets.target.wants/quorvin-locator.socket
[[ -L $link && $(readlink "$link") == ../quorvin-locator.socket ]] ||
  fail "sockets.target.wants/quorvin-locator.socket is not a link to ../quorvin-locator.socket"

# The started service is the one installed with the socket, not one of the build folder.
exec_start=$(key_of "$prefix/lib/systemd/user/quorvin-locator.service" ExecStart)
[[ $exec_start == "$installed_as/bin/quorvin-locator" ]] ||
  fail "the service starts \"$exec_start\", not $installed_as/bin/quorvin-locator"

cmp -s "$build/quorvin-locator.tsv" "$prefix/share/quorvin/quorvin-locator.tsv" ||
  fail "the installed table differs from the built one"

for gz in share/man/man1/quorvin.1.gz share/man/man1/quorvin-locator.1.gz share/doc/quorvin/changelog.gz; do
  gzip -t "$prefix/$gz" 2>/dev/null || fail "$gz is not gzip data"
done
finish
