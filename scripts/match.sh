#!/usr/bin/env bash
# Plays Zarnik against fairymax under xboard's match mode (on a virtual
# display), then replays the saved games with chess.js: prints each game,
# the score and the faults (illegal moves, false results, losses on time,
# protocol errors).
# Usage: scripts/match.sh [GAMES] [CONTROL]   CONTROL: 40/20 (default), 20+1
# or 30+0.3. PONDER=1 lets Zarnik think on Fairy-Max's time (xboard's
# -ponderNextMove); Fairy-Max hears "easy" for xboard's "hard", so only the
# engine under test ponders.
# Needs build/zarnik (scripts/build.sh build -DCMAKE_BUILD_TYPE=Release), or
# the program named by ZARNIK.
# Exit status: 0 no fault; 1 a fault of Zarnik's; 3 none of Zarnik's, but the
# peer crashed and cut the match short (named in the summary). FAIRYMAX names
# another peer program, MATCH_TIMEOUT xboard's time limit (400 s a game).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/peer-watch.sh
games=${1:-4}
control=${2:-40/20}
zarnik=${ZARNIK:-$PWD/build/zarnik}
ponder=false
[ "${PONDER:-0}" = 1 ] && ponder=true
[ -x "$zarnik" ] || { echo "build/zarnik is missing: build it first" >&2; exit 2; }

need=()
[ -x /usr/games/xboard ] || need+=(xboard)
fairymax=${FAIRYMAX:-/usr/games/fairymax}
[ -x "$fairymax" ] || need+=(fairymax)
command -v xvfb-run >/dev/null || need+=(xvfb xauth)
command -v node >/dev/null || need+=(nodejs npm)
[ ${#need[@]} -eq 0 ] || bash scripts/setup-deps.sh "${need[@]}"
[ -d tools/node/node_modules/chess.js ] || (cd tools/node && npm install --no-audit --no-fund --silent)

case $control in
    40/20) tc=(-tc 0:20 -mps 40) ;;
    20+1) tc=(-tc 0:20 -inc 1) ;;
    30+0.3) tc=(-tc 0:30 -inc 0.3) ;;
    *) echo "unknown control $control (40/20, 20+1 or 30+0.3)" >&2; exit 2 ;;
esac

out=$(realpath -m "${MATCH_DIR:-build/match}")
mkdir -p "$out"
tag=$(echo "$control" | tr '/+' '-p')$([ "$ponder" = true ] && echo -ponder || true)
pgn=$out/zarnik-fairymax-$tag.pgn
debug=$out/xboard-$tag.debug
rm -f "$pgn" "$debug"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Fairy-Max runs under a watch that notes a crash of it; a crashed peer can
# leave xboard waiting for it for good, so xboard has a time limit.
crashes=$out/peer-crashes-$tag.txt
if [ "$ponder" = true ]; then
    printf '#!/bin/sh\nsed -u "s/^hard\$/easy/" | exec "%s" "$@"\n' "$fairymax" >"$work/fairymax-easy"
    chmod +x "$work/fairymax-easy"
    fairymax=$work/fairymax-easy
fi
peer_wrapper "$fairymax" "$crashes" "$work/fairymax"
limit=${MATCH_TIMEOUT:-$((games * 400))}

# Colours alternate from game to game; a loss on time is called and scored.
xvfb-run -a timeout "$limit" /usr/games/xboard -mg "$games" "${tc[@]}" \
    -fcp "$zarnik" -fd "$work" -scp "$work/fairymax" -sd "$work" \
    -sgf "$pgn" -autoCallFlag true -ponderNextMove "$ponder" -popupExitMessage false \
    -soundMove "" -debug -nameOfDebugFile "$debug" >"$out/xboard-$tag.out" 2>&1 || true
grep -h "final score" "$out/xboard-$tag.out" || true

peer=()
peer_summary "$crashes" || peer=(--peer-crashed)
if [ ! -s "$pgn" ]; then
    echo "no games saved; see $debug" >&2
    [ ${#peer[@]} -eq 0 ] && exit 1 || exit 3
fi
status=0
node tools/node/check-pgn.mjs "${peer[@]}" --engine Zarnik "$pgn" || status=1
# What the engine said that a GUI takes for an error.
errors=$(grep -E '^[0-9]+ <first : (Error|Illegal move|tellusererror)' "$debug" || true)
if [ -n "$errors" ]; then
    echo "protocol errors from Zarnik:"
    echo "$errors"
    status=1
fi
echo "games: $pgn"
# A crash of the peer with no fault of Zarnik's: the match is cut short.
[ $status -ne 0 ] || [ ${#peer[@]} -eq 0 ] || status=3
exit $status
