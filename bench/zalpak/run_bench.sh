#!/usr/bin/env bash
# Compares zalpak with Info-ZIP on the same ~330 MB folder, in the same run,
# alternating the two so a drift in the machine's speed hits both:
#   pack:   zalpak level 0 (fastest)  vs  zip -1 -r -q    (wall, CPU/wall, size)
#   unpack: zalpak (every file synced) vs  unzip -q        (wall)
#           and, to show what the syncs cost, zalpak with syncs made no-ops
#           (nosync.so preloaded) and unzip -q followed by sync.
# Usage: bench/zalpak/run_bench.sh [build folder] [runs]
# The input is generated once in /tmp/zalpak-bench/input-v2 and reused.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-$HERE/../../build}
RUNS=${2:-5}
BENCH=$BUILD/bench/zalpak/zalpak_bench
NOSYNC=$BUILD/bench/zalpak/nosync.so
WORK=${ZALPAK_BENCH_DIR:-/tmp/zalpak-bench}
INPUT=$WORK/input-v2
export LC_ALL=C.UTF-8

[ -x "$BENCH" ] && [ -f "$NOSYNC" ] || { echo "build the targets zalpak_bench and zalpak_nosync in $BUILD first" >&2; exit 2; }
if [ ! -f "$WORK/input-v2.done" ]; then
    rm -rf "$INPUT"; mkdir -p "$INPUT"
    python3 "$HERE/make_input.py" "$INPUT" 300
    touch "$WORK/input-v2.done"
fi
echo "input: $(du -sm "$INPUT" | cut -f1) MB in $(find "$INPUT" -type f | wc -l) files; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"

# timed LABEL COMMAND...: runs the command, appends "LABEL wall cpu" to $WORK/times.
timed() {
    local label=$1; shift
    python3 - "$label" "$WORK/times" "$@" <<'PY'
import resource, subprocess, sys, time
label, out, cmd = sys.argv[1], sys.argv[2], sys.argv[3:]
before = resource.getrusage(resource.RUSAGE_CHILDREN)
t0 = time.monotonic()
subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
wall = time.monotonic() - t0
after = resource.getrusage(resource.RUSAGE_CHILDREN)
cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
with open(out, "a") as f:
    f.write(f"{label} {wall:.3f} {cpu:.3f}\n")
PY
}

rm -f "$WORK/times"
for run in $(seq "$RUNS"); do
    rm -f "$WORK/zalpak.zip" "$WORK/infozip.zip"; sync
    timed pack-zalpak "$BENCH" pack 0 "$WORK/zalpak.zip" "$INPUT"
    timed pack-zip sh -c "cd '$INPUT' && exec zip -1 -r -q '$WORK/infozip.zip' ."

    rm -rf "$WORK/out-zalpak" "$WORK/out-infozip"; sync
    timed unpack-zalpak "$BENCH" unpack "$WORK/zalpak.zip" "$WORK/out-zalpak"
    timed unpack-unzip unzip -q "$WORK/infozip.zip" -d "$WORK/out-infozip"
    rm -rf "$WORK/out-zalpak" "$WORK/out-infozip"; sync
    timed unpack-zalpak-nosync env LD_PRELOAD="$NOSYNC" "$BENCH" unpack "$WORK/zalpak.zip" "$WORK/out-zalpak"
    timed unpack-unzip-sync sh -c "unzip -q '$WORK/infozip.zip' -d '$WORK/out-infozip' && sync"
    tail -6 "$WORK/times" | tr '\n' ' ' | sed 's/^/run '"$run"': /'; echo
done
diff -rq "$INPUT" "$WORK/out-zalpak" >/dev/null || { echo "unpacked tree differs from the input" >&2; exit 1; }
rm -rf "$WORK/out-zalpak" "$WORK/out-infozip"

python3 - "$WORK/times" "$(stat -c %s "$WORK/zalpak.zip")" "$(stat -c %s "$WORK/infozip.zip")" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    label, wall, cpu = line.split()
    rows.setdefault(label, []).append((float(wall), float(cpu)))
sz, si = int(sys.argv[2]), int(sys.argv[3])
med = lambda xs: statistics.median(xs)
wall = {k: [w for w, _ in v] for k, v in rows.items()}
def ratio(a, b):
    per_run = [x / y for x, y in zip(wall[a], wall[b])]
    return med(per_run), min(per_run), max(per_run)
for k, v in rows.items():
    print(f"{k:22s} wall median {med([w for w, _ in v]):6.3f} s (min {min(w for w, _ in v):.3f}, max {max(w for w, _ in v):.3f}),"
          f" CPU/wall median {med([c / w for w, c in v]):.2f}")
print("pack   zalpak / zip -1 : median %.3f (min %.3f, max %.3f)  goal <= 0.30" % ratio("pack-zalpak", "pack-zip"))
print("unpack zalpak / unzip  : median %.3f (min %.3f, max %.3f)  goal <= 0.40" % ratio("unpack-zalpak", "unpack-unzip"))
print("syncs: zalpak synced / without syncs: median %.3f; unzip+sync / unzip: median %.3f"
      % (ratio("unpack-zalpak", "unpack-zalpak-nosync")[0], ratio("unpack-unzip-sync", "unpack-unzip")[0]))
print(f"size: zalpak {sz} bytes, zip -1 {si} bytes, {100.0 * (sz - si) / si:+.2f} %  goal <= +5 %")
PY
