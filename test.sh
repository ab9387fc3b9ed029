#!/usr/bin/env bash
# Builds and runs every test: ./test.sh [PRESET] [ctest args...]   (preset: debug, release or asan)
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
preset="${1:-debug}"
shift || true
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset"
fi
cmake --build --preset "$preset"
ctest --preset "$preset" "$@"
