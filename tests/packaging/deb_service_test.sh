#!/usr/bin/env bash
# The service unpacked from the .deb finds the unpacked table by itself and answers from it.
# Usage: deb_service_test.sh WORK_DIR
source "$(dirname "$0")/lib.sh"
root=$1/root
log=$(mktemp)
"$root/usr/bin/quorvin-locator" --listen 127.0.0.1:0 2>"$log" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$log"' EXIT

port=
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log")
  [[ -n $port ]] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z $port ]]; then
  fail "the unpacked service did not start: $(cat "$log")"
  finish
fi
# The start line names the table as the service found it, perhaps as .../bin/../share/...
table=$(sed -n 's/.* prefixes from \(.*\), ready in .*/\1/p' "$log")
[[ -n $table && $(realpath "$table") == "$(realpath "$root/usr/share/quorvin/quorvin-locator.tsv")" ]] ||
  fail "the service did not take the unpacked table: $(cat "$log")"

answer=$(http_get "$port" '/locating/?m=13800138000&output=text')
for line in 'Mobile:13800138000' 'QueryResult:True' 'Province:北京' 'City:北京' 'Corp:中国移动'; do
  grep -qF "$line"$'\r' <<<"$answer" || fail "the answer lacks $line: $answer"
done
finish
