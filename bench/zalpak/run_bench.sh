#!/usr/bin/env bash
# Compares zalpak with Info-ZIP on the same ~300 MB folder:
#   pack:   zalpak level 0 (fastest)  vs  zip -1 -r -q
#   unpack: zalpak                    vs  unzip -q
# Usage: bench/zalpak/run_bench.sh [path to zalpak_bench] [runs]
# The input is generated once in /tmp/zalpak-bench/input and reused.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BENCH=${1:-$HERE/../../build-zalpak/bench/zalpak/zalpak_bench}
RUNS=${2:-3}
WORK=${ZALPAK_BENCH_DIR:-/tmp/zalpak-bench}
INPUT=$WORK/input
export LC_ALL=C.UTF-8

[ -x "$BENCH" ] || { echo "zalpak_bench not found at $BENCH; build the target zalpak_bench first" >&2; exit 2; }
if [ ! -f "$WORK/input.done" ]; then
    rm -rf "$INPUT"; mkdir -p "$INPUT"
    python3 "$HERE/make_input.py" "$INPUT" 300
    touch "$WORK/input.done"
fi
echo "input: $(du -sm "$INPUT" | cut -f1) MB in $(find "$INPUT" -type f | wc -l) files"

now() { date +%s.%N; }
elapsed() { python3 -c "print(f'{$2 - $1:.3f}')"; }
best() { printf '%s\n' "$@" | sort -g | head -1; }

zp=() zi=() up=() ui=()
for run in $(seq "$RUNS"); do
    sync
    rm -f "$WORK/zalpak.zip" "$WORK/infozip.zip"
    t0=$(now); "$BENCH" pack 0 "$WORK/zalpak.zip" "$INPUT" >/dev/null; t1=$(now)
    (cd "$INPUT" && zip -1 -r -q "$WORK/infozip.zip" .); t2=$(now)
    zp+=("$(elapsed "$t0" "$t1")"); zi+=("$(elapsed "$t1" "$t2")")

    rm -rf "$WORK/out-zalpak" "$WORK/out-infozip"; sync
    t0=$(now); "$BENCH" unpack "$WORK/zalpak.zip" "$WORK/out-zalpak" >/dev/null; t1=$(now)
    unzip -q "$WORK/infozip.zip" -d "$WORK/out-infozip"; t2=$(now)
    up+=("$(elapsed "$t0" "$t1")"); ui+=("$(elapsed "$t1" "$t2")")
    echo "run $run: pack zalpak ${zp[-1]} s, zip ${zi[-1]} s; unpack zalpak ${up[-1]} s, unzip ${ui[-1]} s"
done
diff -rq "$INPUT" "$WORK/out-zalpak" >/dev/null || { echo "unpacked tree differs from the input" >&2; exit 1; }

sz=$(stat -c %s "$WORK/zalpak.zip"); si=$(stat -c %s "$WORK/infozip.zip")
bp=$(best "${zp[@]}"); bi=$(best "${zi[@]}"); bu=$(best "${up[@]}"); bui=$(best "${ui[@]}")
python3 - "$bp" "$bi" "$bu" "$bui" "$sz" "$si" <<'PY'
import sys
bp, bi, bu, bui = map(float, sys.argv[1:5]); sz, si = map(int, sys.argv[5:7])
print(f"best pack:   zalpak {bp:.3f} s, zip -1 {bi:.3f} s, ratio {bp / bi:.3f}")
print(f"best unpack: zalpak {bu:.3f} s, unzip  {bui:.3f} s, ratio {bu / bui:.3f}")
print(f"size: zalpak {sz} bytes, zip -1 {si} bytes, {100.0 * (sz - si) / si:+.2f} %")
PY
