#!/usr/bin/env bash
# Times writing and reading the save of a 40-screen world with an earlier commit's code and with
# the working tree's, in one run: both bench_save programs are built apart under /tmp, then run
# by turns, so that both see the same machine, and the medians are printed side by side.
#
#   bench/compare-save.sh [COMMIT]    COMMIT defaults to where this branch left main
#
# ROUNDS (default 7) sets how many times each program runs, JOBS (default 4) the build's jobs.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
base=${1:-$(git -C "$here" merge-base HEAD main)}
rounds=${ROUNDS:-7}
jobs=${JOBS:-4}
work=$(mktemp -d /tmp/lyren-compare-save.XXXXXX)

cleanup() {
    git -C "$here" worktree remove --force "$work/base" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

git -C "$here" worktree add --quiet --detach "$work/base" "$base"

build() {
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$2" --parallel "$jobs" --target bench_save >/dev/null
}
echo "building $(git -C "$here" rev-parse --short "$base") and the working tree ..."
build "$work/base" "$work/build-base"
build "$here" "$work/build-new"

for ((r = 1; r <= rounds; ++r)); do
    for side in base new; do
        "$work/build-$side/bench/bench_save" --benchmark_format=json \
            >"$work/$side-$r.json" 2>/dev/null
    done
done

python3 - "$work" "$rounds" <<'EOF'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
times, sizes = {}, {}
for side in ("base", "new"):
    for r in range(1, rounds + 1):
        with open(f"{work}/{side}-{r}.json") as f:
            for b in json.load(f)["benchmarks"]:
                scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
                times.setdefault((b["name"], side), []).append(b["real_time"] * scale)
                sizes[(b["name"], side)] = int(b.get("file_bytes", 0))
print(f"{'':16}{'before ms':>12}{'after ms':>12}{'after/before':>14}{'bytes before':>14}{'bytes after':>13}")
for name in sorted({n for n, _ in times}):
    old = statistics.median(times[(name, "base")])
    new = statistics.median(times[(name, "new")])
    print(f"{name:16}{old:12.3f}{new:12.3f}{new / old:14.2f}"
          f"{sizes[(name, 'base')]:14}{sizes[(name, 'new')]:13}")
print(f"medians of {rounds} runs each, taken by turns")
EOF
