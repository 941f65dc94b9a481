#!/usr/bin/env bash
# Sets up, builds and starts Zarnik Chess.
#   scripts/run.sh             the handheld game in an SDL window (the console engine
#                              when there is no display)
#   scripts/run.sh game [...]  the handheld game, e.g. scripts/run.sh game --scale 2
#   scripts/run.sh engine      the console engine (type "help" or a move such as e2e4)
#   scripts/run.sh ARGS...     the console engine with ARGS, e.g. scripts/run.sh perft 5
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release
mode=${1:-}
if [ -z "$mode" ]; then
    if [ -n "${DISPLAY:-}" ]; then mode=game; else mode=engine; fi
    [ "$mode" = engine ] && echo "No display: starting the console engine (scripts/run.sh game needs one)."
fi
case "$mode" in
    game)
        shift $(($# > 0 ? 1 : 0))
        cd build/gp2x && exec ../zarnik-gp2x "$@" ;;
    engine)
        shift $(($# > 0 ? 1 : 0))
        exec ./build/zarnik "$@" ;;
    *)
        exec ./build/zarnik "$@" ;;
esac
