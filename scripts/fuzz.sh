#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs the PGN
# reader's for a bounded time, starting from a few small games.
# Usage: scripts/fuzz.sh [SECONDS]   (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZARNIK_FUZZ=ON -DZARNIK_TESTS=OFF >/dev/null
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
printf '[Event "E"]\n[White "Karpov"]\n[FEN "4k3/8/8/8/8/8/8/4K3 w - - 0 1"]\n\n1. Kd2 {c} Kd7 (1... Ke7) 1-0\n' >"$corpus/a.pgn"
printf '1. e4 e5 2. Nf3 ; c\nNc6 $1 3... a6 *\n[Event "x"]\n1. d4 d5 1/2-1/2\n' >"$corpus/b.pgn"
printf '[Site "a \\"b\\" c"]\n% escape\n{open' >"$corpus/c.pgn"
# Fuzzer output goes to a log; only its last lines are shown. A failing
# input is kept in build-fuzz/fuzz/ as crash-*, timeout-* or leak-*.
(cd "$corpus" && "$OLDPWD/build-fuzz/fuzz/fuzz_pgn_fuzz" -max_total_time="$seconds" -max_len=4096 \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$OLDPWD/build-fuzz/fuzz/" "$corpus" \
    >"$corpus/log" 2>&1) || {
    tail -40 "$corpus/log"
    exit 1
}
grep -E '^(Done|#[0-9]+ +DONE)' "$corpus/log" | tail -2
