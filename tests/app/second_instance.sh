#!/usr/bin/env bash
# Copies the program into a temporary program folder, starts it, starts it a
# second time and expects the second start to end at once with status 0
# while the first keeps running.
set -euo pipefail
exe=$1
dir=$(mktemp -d)
trap 'kill "$first" 2>/dev/null || true; wait "$first" 2>/dev/null || true; rm -rf "$dir"' EXIT
mkdir -p "$dir/dll"
cp "$exe" "$dir/merkant"
cp "$(dirname "$exe")"/dll/libzalpak.so* "$dir/dll/"
MERKANT_STARTUP_HOLD=0 "$dir/merkant" &
first=$!
# Wait until the first instance has created its folders.
for _ in $(seq 100); do [ -d "$dir/sklady" ] && break; sleep 0.1; done
sleep 0.5
start=$(date +%s%N)
MERKANT_STARTUP_HOLD=0 timeout 10 "$dir/merkant"
rc=$?
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
kill -0 "$first"   # the first one still runs
[ "$rc" -eq 0 ] && [ "$elapsed" -lt 5000 ]
echo "second start ended with $rc after ${elapsed} ms"
