#!/usr/bin/env bash
# lintian finds no error in the .deb; its warnings and notes are shown in the test's output.
# Usage: deb_lintian_test.sh WORK_DIR VERSION
source "$(dirname "$0")/lib.sh"
work=$1 version=$2
deb=$work/quorvin_${version}_$(dpkg --print-architecture).deb
lintian --fail-on error --tag-display-limit 0 --display-info "$deb" || fail "lintian (status $?)"
finish
