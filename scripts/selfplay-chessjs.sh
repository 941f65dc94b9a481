#!/usr/bin/env bash
# Fast self-play under the sanitizer build: GAMES games at a fixed DEPTH,
# every move and result checked by chess.js; any sanitizer report or
# checker fault fails the run.
# Usage: scripts/selfplay-chessjs.sh [GAMES] [DEPTH] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-300}
depth=${2:-2}
jobs=${3:-4}
build=${SELFPLAY_BUILD:-build-asan}
if [ ! -x "$build/zarnik" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DZARNIK_SANITIZE=ON >/dev/null
    cmake --build "$build" -j 8 --target zarnik
fi
command -v node >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nodejs npm >/dev/null; }
[ -d tools/node/node_modules/chess.js ] || (cd tools/node && npm install --no-audit --no-fund --silent)

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export ASAN_OPTIONS=log_path=$logs/asan:abort_on_error=1 UBSAN_OPTIONS=log_path=$logs/ubsan:print_stacktrace=1
status=0
per=$(( (games + jobs - 1) / jobs ))
for j in $(seq "$jobs"); do
    node tools/node/selfplay.mjs "$per" "$depth" -- "$PWD/$build/zarnik" > "$logs/play.$j" 2>&1 &
done
wait || true
cat "$logs"/play.* | grep -E "^self-play|FAULT" || status=1
grep -q "faults: [1-9]" "$logs"/play.* && status=1
if ls "$logs"/asan* "$logs"/ubsan* >/dev/null 2>&1; then
    echo "sanitizer reports:"
    cat "$logs"/asan* "$logs"/ubsan* 2>/dev/null | head -50
    status=1
else
    echo "sanitizers: no report"
fi
exit $status
