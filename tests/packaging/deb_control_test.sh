#!/usr/bin/env bash
# The .deb's control fields and file list as apt and dpkg read them.
# Usage: deb_control_test.sh WORK_DIR VERSION
source "$(dirname "$0")/lib.sh"
work=$1 version=$2
deb=$work/quorvin_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { fail "no $(basename "$deb")"; finish; }

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == quorvin ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Section) == utils ]] || fail "Section: $(field Section)"
[[ -n $(field Homepage) ]] || fail "no Homepage"
[[ $(field Maintainer) == *"<"*@*">" ]] || fail "Maintainer: $(field Maintainer)"
# Depends: the libraries that dpkg-shlibdeps found in the binaries, and what they cannot show.
depends=$(field Depends)
for wanted in 'libc6 (' 'libqt6widgets6 (' 'libqt6network6 (' 'qt6-qpa-plugins' \
              'fonts-wqy-zenhei | fonts-noto-cjk' 'xdg-utils'; do
  [[ $depends == *"$wanted"* ]] || fail "Depends lacks \"$wanted\": $depends"
done

# Everything lies under /usr, belongs to root, and no folder is writable by others.
listing=$(dpkg-deb --contents "$deb")
outside=$(awk '$6 !~ /^\.\/(usr\/.*)?$/' <<<"$listing")
[[ -z $outside ]] || fail "files outside /usr: $outside"
not_root=$(awk '$2 != "root/root"' <<<"$listing")
[[ -z $not_root ]] || fail "not owned by root: $not_root"
writable=$(awk '$1 ~ /^d....w|^d.......w/' <<<"$listing")
[[ -z $writable ]] || fail "folders writable by group or others: $writable"

root=$work/root
head -n 1 "$root/usr/share/doc/quorvin/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
zcat "$root/usr/share/doc/quorvin/changelog.gz" | head -n 1 | grep -q "^quorvin ($version) " ||
  fail "the changelog does not start with quorvin ($version)"
finish
