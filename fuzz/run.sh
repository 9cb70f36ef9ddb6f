#!/usr/bin/env bash
# Builds the file-reader fuzzers with clang and runs each for a bounded time from a seed corpus
# written fresh from the real files under assets/ and tests/. Crashes, leaks and hangs land in
# fuzz-out/<target>/ under the build folder, and the run fails when any target found one.
#
#   FUZZ_SECONDS   seconds per target (default 13: about 90 s for all seven)
#   FUZZ_TARGETS   the targets to run (default all): save screen world sheet sequence settings script
#   FUZZ_WORKERS   processes per target (default 1), for longer runs on more cores
#   FUZZ_BUILD_DIR the build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${FUZZ_BUILD_DIR:-build-fuzz}
case $build in /*) ;; *) build=$root/$build ;; esac
seconds=${FUZZ_SECONDS:-13}
workers=${FUZZ_WORKERS:-1}
targets=${FUZZ_TARGETS:-save screen world sheet sequence settings script}

binary() {
  case $1 in
    save) echo nrbf_reader_fuzz ;;
    screen) echo screen_file_fuzz ;;
    world) echo world_file_fuzz ;;
    *) echo "$1_fuzz" ;;
  esac
}

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
wanted=()
for t in $targets; do wanted+=("$(binary "$t")"); done
jobs=$(nproc); [ "$jobs" -gt 4 ] && jobs=4
cmake --build "$build" --parallel "${FUZZ_BUILD_JOBS:-$jobs}" --target "${wanted[@]}" nrbf_make_seeds screen_make_seeds

# Every seed comes from a file the game or the tests really read; nothing generated is kept.
seed() {
  local t=$1 dir=$2
  case $t in
    save) "$build/nrbf_make_seeds" "$dir" ;;
    screen)
      "$build/screen_make_seeds" "$dir" $(find assets tests -name '*.world' | sort) >/dev/null ;;
    world) find assets tests -name '*.world' -exec cp {} "$dir/" \; ;;
    sheet)
      # The target's sheets folder leads to the real ones, so an image is named from there.
      python3 - "$dir" <<'PY'
import json, pathlib, sys
out = pathlib.Path(sys.argv[1])
for i, p in enumerate(sorted(pathlib.Path("assets/sheets").rglob("*.json"))):
    try:
        j = json.loads(p.read_text())
    except ValueError:
        continue
    if not isinstance(j, dict) or "frames" not in j:
        continue
    folder = p.parent.relative_to("assets/sheets")
    image = j.get("meta", {}).get("image")
    if isinstance(image, str) and str(folder) != ".":
        j["meta"]["image"] = f"{folder}/{image}"
    (out / f"{i:03}-{p.stem}.json").write_text(json.dumps(j, indent=1))
PY
      ;;
    sequence) cp assets/sequences/*.seq "$dir/" ;;
    settings)
      printf '{\n  "displaySetting": 1,\n  "fps": 30,\n  "musicMuted": 1,\n  "musicVolume": 4,\n  "soundMuted": 0,\n  "soundVolume": 7\n}\n' >"$dir/all.json"
      printf '{}\n' >"$dir/empty.json"
      printf '{"fps": 45, "displaySetting": 2, "other": "text"}\n' >"$dir/odd.json" ;;
    script) cp tests/flows/*.txt "$dir/" ;;
  esac
}

# The targets write the files they read into a folder of their own under TMPDIR; one that
# stops on a fault leaves it here rather than in /tmp.
export TMPDIR="$build/tmp"
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"

failed=()
for t in $targets; do
  corpus="$build/corpus/$t"
  out="$build/fuzz-out/$t"
  rm -rf "$corpus" "$out"
  mkdir -p "$corpus" "$out"
  seed "$t" "$corpus"
  log="$out/run.log"
  args=("$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10
        -artifact_prefix="$out/" -print_final_stats=1)
  [ "$t" = save ] && args+=(-max_len=65536)
  rc=0
  if [ "$workers" -gt 1 ]; then
    # Independent processes sharing the corpus; each writes fuzz-<n>.log in the current folder.
    (cd "$out" && "$build/$(binary "$t")" "${args[@]}" -jobs="$workers" -workers="$workers" \
       >"$log" 2>&1) || rc=$?
  else
    "$build/$(binary "$t")" "${args[@]}" >"$log" 2>&1 || rc=$?
  fi
  runs=$(cat "$out"/*.log 2>/dev/null | sed -n 's/^stat::number_of_executed_units: *//p' |
         awk '{s += $1} END {print s + 0}')
  if [ "$rc" -ne 0 ] || ls "$out" | grep -qE '^(crash|leak|timeout|oom)-'; then
    echo "fuzz: $t: FOUND A FAULT after $runs runs (see $out/)"
    grep -hE 'ERROR|SUMMARY|Test unit written' "$out"/*.log | head -5 || true
    failed+=("$t")
  else
    echo "fuzz: $t: $runs runs in ${seconds} s, no fault"
  fi
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz: faults found by: ${failed[*]}"
  exit 1
fi
