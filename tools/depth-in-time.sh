#!/usr/bin/env bash
# Depth each bench position reaches at SECONDS a move (default 1), for the
# engine library of BUILD_DIR (default build/; build it first).
# Usage: tools/depth-in-time.sh [SECONDS [BUILD_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1}
build=${2:-build}
extra=""
grep -qw popcnt /proc/cpuinfo && extra=-mpopcnt
g++ -std=c++20 -O2 $extra -I. tools/depth_in_time.cpp "$build/libzarnik_engine.a" -o "$build/depth-in-time"
"$build/depth-in-time" "$seconds"
