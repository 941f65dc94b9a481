#!/usr/bin/env bash
# Win at Chess through the xboard protocol ("setboard", "st N", "go", one
# position at a time) for Zarnik and, in the same run and side by side,
# Debian's phalanx (book off) and toga2 through polyglot; prints the count
# each solves.
# Usage: scripts/wac-vs-peers.sh [SECONDS] [EPD]   (WAC_MISSED=1 lists the misses)
# Needs build/zarnik (scripts/build.sh build -DCMAKE_BUILD_TYPE=Release), or
# ZARNIK=PATH for another build.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1}
epd=${2:-../shared/data/wac.epd}
[ -f "$epd" ] || epd=tests/data/wac.epd
zarnik=${ZARNIK:-$PWD/build/zarnik}
[ -x "$zarnik" ] || { echo "$zarnik is missing: build it first" >&2; exit 2; }

need=()
[ -x /usr/games/phalanx ] || need+=(phalanx)
[ -x /usr/games/toga2 ] || need+=(toga2)
[ -x /usr/games/polyglot ] || need+=(polyglot)
command -v node >/dev/null || need+=(nodejs npm)
if [ ${#need[@]} -gt 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi
[ -d tools/node/node_modules/chess.js ] || (cd tools/node && npm install --no-audit --no-fund --silent)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$PWD
epd=$(realpath "$epd")
run() { node "$root/tools/node/wac.mjs" "$epd" "$seconds" "$@"; }
# Each in a folder of its own: the engines may write logs where they run.
(cd "$work" && mkdir z p t)
(cd "$work/z" && run zarnik -- "$zarnik") > "$work/zarnik.txt" &
(cd "$work/p" && run "phalanx -b-" -- /usr/games/phalanx -b-) > "$work/phalanx.txt" &
(cd "$work/t" && run "toga2 (polyglot)" -- /usr/games/polyglot -noini -ec /usr/games/toga2) > "$work/toga2.txt" &
wait
cat "$work/zarnik.txt" "$work/phalanx.txt" "$work/toga2.txt"
