#!/usr/bin/env bash
# The installed user units pass systemd's own check, and the socket listens where the window
# asks.
# Usage: systemd_units_test.sh PREFIX LOOKUP_SERVICE_BASE
source "$(dirname "$0")/lib.sh"
prefix=$1 lookup_base=$2
units=$prefix/lib/systemd/user

# A window built to ask a service on this machine must find the socket on its address.
listen=$(key_of "$units/quorvin-locator.socket" ListenStream)
address=${lookup_base#*://}
address=${address%%/*}
case ${address%:*} in
  127.0.0.1|localhost)
    [[ ${listen##*:} == "${address##*:}" ]] ||
      fail "the socket listens on $listen, the window asks $address" ;;
esac
[[ $listen == 127.0.0.1:* ]] || fail "the socket listens on $listen, beyond the loopback"

command -v systemd-analyze >/dev/null || skip "systemd-analyze is not installed"
# The user manager that verify sets up wants a runtime folder of its own.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime MANPATH=$prefix/share/man
if ! report=$(systemd-analyze verify --user "$units/quorvin-locator.socket" "$units/quorvin-locator.service" 2>&1); then
  if grep -q "Failed to initialize manager" <<<"$report"; then
    skip "systemd-analyze cannot set up a user manager here: $report"
  fi
  fail "systemd-analyze verify: $report"
elif [[ -n $report ]]; then
  fail "systemd-analyze verify warns: $report"
fi
finish
