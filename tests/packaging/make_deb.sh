#!/usr/bin/env bash
# Builds the .deb with cpack, as a user would, and unpacks it for the tests after it.
# Usage: make_deb.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/quorvin_*.deb)
[[ -f ${debs[0]} ]] || { echo "cpack made no quorvin_*.deb" >&2; exit 1; }
dpkg-deb -x "${debs[0]}" "$work/root"
echo "made $(basename "${debs[0]}"), $(stat -c %s "${debs[0]}") bytes"
