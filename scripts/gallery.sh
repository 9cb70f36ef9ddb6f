#!/usr/bin/env bash
# Makes the gallery of docs/gallery.md: the game played headless under the scripts of
# tests/gallery, each run in a fresh data folder of its own (nobody's saves are read or written),
# and every picture scaled up three times, pixel for pixel, into docs/gallery/.
#
# Usage: scripts/gallery.sh [OUT_DIR]    (OUT_DIR defaults to docs/gallery)
# Builds the game first when needed (build/, as the README builds it).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/docs/gallery}"
build="$root/build"
jobs="${GALLERY_JOBS:-4}"

if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if ! cmake --build "$build" --target lyren --parallel "$jobs" >"$build/gallery-build.log" 2>&1; then
  tail -n 30 "$build/gallery-build.log" >&2
  exit 1
fi
lyren="$build/lyren"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0

# shot NAME SCRIPT [ARGS...]: plays tests/gallery/SCRIPT.txt, which writes SCRIPT.png, and keeps
# that picture as NAME.png.
shot() {
  local name="$1" script="$2"
  shift 2
  local run="$scratch/$name"
  mkdir -p "$run/data"
  if (cd "$run" && "$lyren" --headless --assets "$root/assets" --data-dir "$run/data" "$@" \
        --report "$run/report.json" --script "$root/tests/gallery/$script.txt" >"$run/log.txt" 2>&1) &&
     python3 "$root/tools/pixelart/upscale.py" --scale 3 "$run/$script.png" "$out/$name.png"; then
    echo "  $name.png"
  else
    echo "  $name: failed; the run's last lines:" >&2
    tail -n 5 "$run/log.txt" >&2 || true
    failed=1
  fi
}

echo "Gallery pictures in $out:"
shot title title --scene title
shot worlds worlds --scene worlds
for env in forest desert marsh autumn tundra; do
  shot "climb-$env" climb --scene game --world "$root/assets/worlds/$env.world"
done
shot shop shop --scene practice
shot editor editor --scene editor
shot victory victory --scene game --world "$root/assets/worlds/forest.world"
# Self-play is stopped by a frame count there: if the climb ever takes longer, the picture would
# show the top screen instead of the victory ledge, so make sure the world was finished.
if ! grep -q '"finishedCurrentWorld": *true' "$scratch/victory/report.json" 2>/dev/null; then
  echo "  victory: the world was not finished when the picture was taken;" \
       "raise the autoplay count in tests/gallery/victory.txt" >&2
  failed=1
fi
exit "$failed"
