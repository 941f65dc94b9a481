#!/usr/bin/env bash
# Builds a folder with the profile-guided engine: an instrumented build first,
# a training run of it (the bench and a perft), then the real build from the
# profile. The result computes exactly what the plain build does.
# Usage: scripts/build-profiled.sh DIR [cmake options...]
# Environment: RUN, a runner for the training (qemu-arm for a cross build);
# JOBS, the parallel jobs; LTO=OFF for a compiler without link-time
# optimisation, which the profile makes worth having. Needs gcc 10 or later.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
read -r -a run <<<"${RUN:-}"

lto=${LTO:-ON}

cmake -S . -B "$dir" "$@" -DZARNIK_LTO=$lto -DZARNIK_PROFILE=GENERATE >/dev/null
profile=$(sed -n 's/^ZARNIK_PROFILE_DIR:PATH=//p' "$dir/CMakeCache.txt")
cmake --build "$dir" -j "$jobs" --target zarnik
rm -rf "$profile"
echo "Training the engine (bench 5, perft 4)"
"${run[@]}" "$dir/zarnik" bench 5 >/dev/null
"${run[@]}" "$dir/zarnik" perft 4 >/dev/null
cmake -S . -B "$dir" -DZARNIK_PROFILE=USE >/dev/null
cmake --build "$dir" -j "$jobs"
