#!/usr/bin/env bash
# Installs the build into a fresh temporary prefix, which the packaging tests after it read.
# Usage: install_into_prefix.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1 prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
echo "installed into $prefix"
