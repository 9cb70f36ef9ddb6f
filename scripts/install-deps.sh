#!/usr/bin/env bash
# Installs the Debian packages Lyren needs to build, test and run. Installs with apt-get when it
# can (root or sudo); otherwise prints the one line to run.
set -euo pipefail
build_pkgs="cmake ninja-build g++ pkg-config python3 libsdl2-dev libbox2d-dev nlohmann-json3-dev libfmt-dev libstb-dev"
test_pkgs="googletest libgtest-dev libgmock-dev libbenchmark-dev"
extra_pkgs=""
for arg in "$@"; do
  case "$arg" in
    --ci) extra_pkgs="$extra_pkgs clang clang-format libclang-rt-dev xvfb xdotool" ;;
  esac
done
want="$build_pkgs $test_pkgs $extra_pkgs"
missing=""
for p in $want; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -z "$missing" ]; then
  exit 0
fi
if [ "$(id -u)" = 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  SUDO="sudo"
else
  echo "Lyren needs these packages. Run:"
  echo "  sudo apt-get install -y$missing"
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing
