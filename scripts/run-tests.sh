#!/usr/bin/env bash
# Builds everything and runs every test suite. Used by the README's test command and by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
# CI builds twice on a fresh machine: line tables only, which build a quarter faster.
extra=()
if [ -n "${CI:-}" ]; then extra+=(-DLYREN_LINE_TABLES=ON); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" "$@" >/dev/null
cmake --build "$build" --parallel
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600
