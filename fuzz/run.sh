#!/usr/bin/env bash
# Builds the reader fuzzer with clang and runs it for a bounded time (FUZZ_SECONDS, default 60)
# from a seed corpus written fresh by nrbf_make_seeds. Crashes land in fuzz-out/ under the build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target nrbf_reader_fuzz nrbf_make_seeds
corpus="$build/corpus"
out="$build/fuzz-out"
mkdir -p "$corpus" "$out"
"$build/nrbf_make_seeds" "$corpus"
"$build/nrbf_reader_fuzz" "$corpus" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 \
  -timeout=10 -artifact_prefix="$out/" -print_final_stats=1
