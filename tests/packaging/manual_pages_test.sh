#!/usr/bin/env bash
# Both manual pages render without a warning from man or groff, and name the installed paths.
# Usage: manual_pages_test.sh PREFIX [INSTALLED_AS]
# INSTALLED_AS is the prefix the pages are made for, when PREFIX is an unpacked package's
# copy of it (default PREFIX itself).
source "$(dirname "$0")/lib.sh"
prefix=$1 installed_as=${2:-$1}

for page in quorvin quorvin-locator; do
  file=$prefix/share/man/man1/$page.1.gz
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null) ||
    fail "man could not render $page.1"
  [[ -z $warnings ]] || fail "$page.1: $warnings"
done
zcat "$prefix/share/man/man1/quorvin-locator.1.gz" | grep -qF "$installed_as/share/quorvin/quorvin" ||
  fail "quorvin-locator.1 does not name the installed table"
finish
