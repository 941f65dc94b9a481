#!/usr/bin/env bash
# Depth each bench position reaches at SECONDS a move (default 1), for the
# build in BUILD_DIR (default build/).
# Usage: tools/depth-in-time.sh [SECONDS [BUILD_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1}
build=${2:-build}
[ -f "$build/CMakeCache.txt" ] || cmake --preset release >/dev/null
cmake --build "$build" --target depth-in-time >/dev/null
"$build/depth-in-time" "$seconds"
