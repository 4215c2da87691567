# Shared by the packaging tests: sourced, not run.
set -euo pipefail

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
finish() {
  if ((failures)); then echo "$failures check(s) failed" >&2; exit 1; fi
  echo "all checks passed"
}
# CTest reports a test that exits with this status as skipped (SKIP_RETURN_CODE).
skip() { echo "SKIPPED: $*"; exit 77; }

# The value of KEY in the [Desktop Entry] or unit FILE (first occurrence).
key_of() { sed -n "s/^$2=//p" "$1" | head -n 1; }

# Width and height of a PNG file, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $3*256+$4, $7*256+$8 }'; }

# One GET to 127.0.0.1:PORT, printing the whole response.
http_get() {
  local port=$1 target=$2
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$target" >&3
  timeout 10 cat <&3
  exec 3<&-
}
