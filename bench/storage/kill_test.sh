#!/usr/bin/env bash
# Kill test of the storage engine: a child commits documents over four table
# files and is killed with SIGKILL at a random moment; after each kill the
# storage starts as the program does and the tables must agree. Every fifth
# round starts from an empty program folder, so kills also land in the first
# start, while the tables are being created.
#
#   bench/storage/kill_test.sh BUILD_DIR [KILLS]     (default 60 kills)
set -euo pipefail
build=${1:?build folder}
kills=${2:-60}
child="$build/bench/storage/storage_crash_child"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
for round in $(seq 1 "$kills"); do
    if (( round % 5 == 1 )); then rm -rf "$dir/p"; fi
    mkdir -p "$dir/p/data"
    "$child" work "$dir/p" >/dev/null 2>&1 &
    pid=$!
    # 20 to 800 ms: inside the first start, or in the middle of a commit.
    sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", 0.02 + (r % 780) / 1000 }')"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    leftovers=$(ls -a "$dir/p/sklady" 2>/dev/null | grep -c -- '-mj\|-journal' || true)
    if out=$("$child" check "$dir/p" 2>&1); then
        echo "kill $round: $leftovers journals before start; $out"
    else
        echo "kill $round: $leftovers journals before start; FAILED: $out"
        failed=$((failed + 1))
    fi
done
echo "kills: $kills, failed checks: $failed"
[ "$failed" -eq 0 ]
