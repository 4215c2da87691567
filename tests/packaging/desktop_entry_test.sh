#!/usr/bin/env bash
# The installed menu entry passes the desktop's own validator and points at what is installed.
# Usage: desktop_entry_test.sh PREFIX APP_ID
source "$(dirname "$0")/lib.sh"
prefix=$1 app_id=$2
entry=$prefix/share/applications/$app_id.desktop

# Hints are advice, not faults: Utility and Network are both main categories, which it
# hints may list the program twice in some menus.
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
faults=$(grep -v ': hint: ' <<<"$report" || true)
[[ -z $faults ]] || fail "desktop-file-validate: $faults"
[[ -z $report ]] || echo "$report"
[[ $(key_of "$entry" Name) == Quorvin ]] || fail "Name is not Quorvin"
[[ $(key_of "$entry" Categories) == "Utility;Network;Qt;" ]] || fail "Categories: $(key_of "$entry" Categories)"
for key in Comment 'Comment\[zh_CN\]' Keywords 'Keywords\[zh_CN\]'; do
  [[ -n $(key_of "$entry" "$key") ]] || fail "no $key"
done

exec=$(key_of "$entry" Exec)
[[ -x $prefix/bin/${exec%% *} ]] || fail "Exec=$exec is not an installed program"
icon=$(key_of "$entry" Icon)
[[ $icon == "$app_id" && -f $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] ||
  fail "Icon=$icon is not the installed theme icon $app_id"
finish
