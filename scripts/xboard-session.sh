#!/usr/bin/env bash
# Plays one game of build/zarnik against itself under xboard (in Xvfb), from
# a set-up position, lets xboard save it, then loads that game back with
# "pgnload", saves it again with "pgnsave" and checks the result with
# pgn-extract. Needs Debian's xboard, xvfb and pgn-extract.
# Usage: scripts/xboard-session.sh [SECONDS_PER_40_MOVES]   (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3' >"$work/start.fen"
timeout 300 xvfb-run -a xboard -fcp "$root/build/zarnik" -fd "$work" -scp "$root/build/zarnik" -sd "$work" \
    -loadPositionFile "$work/start.fen" -matchGames 1 -timeControl "0:$seconds" \
    -saveGameFile "$work/xboard.pgn" -xpopup -xexit -debug -nameOfDebugFile "$work/xboard.debug" \
    >"$work/xboard.log" 2>&1
echo "xboard sent the engines:" \
    "$(grep -oE '>first : [a-z]+' "$work/xboard.debug" | awk '{print $3}' | sort -u | tr '\n' ' ')"
plies=$(cd "$work" && printf 'pgnload xboard.pgn\nshow game\npgnsave again.pgn\nquit\n' | "$root/build/zarnik" |
    grep -cE '^ *[0-9]+\. ')
echo "moves read back (numbered lines): $plies"
grep -E '^\[(FEN|SetUp|Result)' "$work/again.pgn"
pgn-extract -s -l "$work/check.log" -o /dev/null "$work/again.pgn"
if [ -s "$work/check.log" ]; then
    cat "$work/check.log"
    exit 1
fi
echo "pgn-extract: no complaint"
