#!/usr/bin/env bash
# Start-up time of merkant up to the shown main window, the start-up hold
# excluded, with an empty data folder and with 20,000 items and 100,000 sale
# lines. Usage: run_bench.sh <build dir> [runs]
set -euo pipefail
build=${1:?build dir}
runs=${2:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prepare() {   # folder items lines
    mkdir -p "$1/dll"
    cp "$build/program/merkant" "$1/"
    cp "$build/program/dll/"libzalpak.so* "$1/dll/"
    if [ "$2" -gt 0 ]; then "$build/bench/app/make_bench_folder" "$1" "$2" "$3" >/dev/null; fi
}

measure() {   # folder label
    local times=()
    # The first start creates the tables; it is not counted.
    MERKANT_STARTUP_HOLD=0 MERKANT_EXIT_AFTER_START=1 "$1/merkant" 2>/dev/null || true
    for _ in $(seq "$runs"); do
        t=$(MERKANT_STARTUP_HOLD=0 MERKANT_EXIT_AFTER_START=1 MERKANT_STARTUP_TIMING=1 "$1/merkant" 2>&1 |
            sed -n 's/^merkant startup ms: \([0-9]*\).*/\1/p')
        times+=("$t")
    done
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    median=$(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
    echo "$2: median ${median} ms over ${runs} runs (all: $(echo $sorted))"
}

prepare "$work/empty" 0 0
prepare "$work/full" 20000 100000
measure "$work/empty" "empty data folder"
measure "$work/full" "20,000 items, 100,000 sale lines"
