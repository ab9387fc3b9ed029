#!/usr/bin/env bash
# Builds the Release program if needed and runs it: ./run.sh [ARGS]
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
if [ ! -f build/release/build.ninja ]; then
  cmake --preset release >/dev/null
fi
cmake --build --preset release --target lava-arena >/dev/null
exec build/release/app/lava-arena "$@"
