#!/usr/bin/env bash
# The installed AppStream metainfo passes appstreamcli and describes the installed entry.
# Usage: metainfo_test.sh PREFIX APP_ID VERSION
source "$(dirname "$0")/lib.sh"
prefix=$1 app_id=$2 version=$3
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml

appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli validate"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the id is not $app_id"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[[ -f $prefix/share/applications/$launchable ]] || fail "launchable \"$launchable\" is not an installed entry"
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version"
grep -q '<summary xml:lang="zh-CN">' "$metainfo" || fail "no Chinese summary"
finish
