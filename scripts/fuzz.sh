#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each of them
# (fuzz/NAME_fuzz.cpp) for a bounded time, starting from its seeds in
# fuzz/corpus/NAME; new inputs go to a scratch copy, the seeds stay as they are.
# Usage: scripts/fuzz.sh [SECONDS]   (default 10, for each target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZARNIK_FUZZ=ON -DZARNIK_TESTS=OFF >/dev/null
top=$PWD
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" _fuzz.cpp)
    corpus="$scratch/$name"
    mkdir -p "$corpus"
    cp fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
    # Fuzzer output goes to a log; only its last lines are shown. A failing
    # input is kept in build-fuzz/fuzz/ as crash-*, timeout-* or leak-*.
    (cd "$corpus" && "$top/build-fuzz/fuzz/fuzz_${name}_fuzz" -max_total_time="$seconds" \
        -max_len=4096 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$top/build-fuzz/fuzz/" \
        "$corpus" >"$scratch/$name.log" 2>&1) || {
        tail -40 "$scratch/$name.log"
        exit 1
    }
    echo "$name: $(grep -E '^(Done|#[0-9]+ +DONE)' "$scratch/$name.log" | tail -1)"
done
