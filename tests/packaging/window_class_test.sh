#!/usr/bin/env bash
# The menu entry's StartupWMClass is the class that the installed window really has on X11,
# so that the task bar puts the window under the entry.
# Usage: window_class_test.sh PREFIX APP_ID
source "$(dirname "$0")/lib.sh"
prefix=$1 app_id=$2

if [[ -z ${QUORVIN_ON_XVFB:-} ]]; then
  command -v xvfb-run >/dev/null || skip "xvfb-run is not installed"
  # The suite runs Qt offscreen, where a window gets no X11 class at all.
  exec env -u QT_QPA_PLATFORM QUORVIN_ON_XVFB=1 xvfb-run -a "$0" "$@"
fi

want=$(key_of "$prefix/share/applications/$app_id.desktop" StartupWMClass)
"$prefix/bin/quorvin" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
if ! window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || [[ -z $window ]]; then
  fail "the installed window did not open"
  finish
fi
# WM_CLASS(STRING) = "instance", "class"
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')
[[ -n $want && $class == "$want" ]] || fail "StartupWMClass=$want, but the window's class is \"$class\""
finish
