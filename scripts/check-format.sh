#!/usr/bin/env bash
# Fails, naming the files, when a C++ file under src/, tests/, bench/ or tools/ is not formatted
# as .clang-format says. Mend with: scripts/check-format.sh --fix
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files -- src tests bench tools fuzz | grep -E '\.(h|hpp|cpp|cc)$' || true)
[ -n "$files" ] || exit 0
if [ "${1:-}" = "--fix" ]; then
  echo "$files" | xargs clang-format -i
  exit 0
fi
bad=$(echo "$files" | xargs -P "$(nproc)" -n 1 sh -c 'clang-format --dry-run --Werror "$0" >/dev/null 2>&1 || echo "$0"' | sort)
if [ -n "$bad" ]; then
  echo "Not formatted as .clang-format says (run scripts/check-format.sh --fix):"
  for f in $bad; do echo "  $f"; done
  exit 1
fi
echo "format: $(echo "$files" | wc -l) files as .clang-format says"
