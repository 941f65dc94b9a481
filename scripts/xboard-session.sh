#!/usr/bin/env bash
# Plays one game of build/zarnik against itself under xboard (in Xvfb), from
# a set-up position, lets xboard save it, then loads that game back with
# "pgnload", saves it again with "pgnsave" and checks the result with
# pgn-extract. Installs Debian's xboard, xvfb and pgn-extract when missing.
# Everything it writes stays in build/xboard-session/ (SESSION_DIR to
# change), so a failed run can be read afterwards.
# Usage: scripts/xboard-session.sh [SECONDS_PER_40_MOVES]   (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-10}
zarnik=$root/build/zarnik
[ -x "$zarnik" ] || { echo "build/zarnik is missing: build it first" >&2; exit 2; }

# Debian keeps both in the games folder, which root's PATH leaves out.
xboard=/usr/games/xboard
pgn_extract=/usr/games/pgn-extract
need=()
[ -x "$xboard" ] || need+=(xboard)
[ -x "$pgn_extract" ] || need+=(pgn-extract)
command -v xvfb-run >/dev/null || need+=(xvfb xauth)
[ ${#need[@]} -eq 0 ] || bash scripts/setup-deps.sh "${need[@]}"

work=$(realpath -m "${SESSION_DIR:-build/xboard-session}")
rm -rf "$work"
mkdir -p "$work"
trap 'status=$?; [ $status -eq 0 ] || echo "xboard session failed (status $status); its logs: $work" >&2' EXIT

echo 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3' >"$work/start.fen"
timeout 300 xvfb-run -a "$xboard" -fcp "$zarnik" -fd "$work" -scp "$zarnik" -sd "$work" \
    -loadPositionFile "$work/start.fen" -matchGames 1 -timeControl "0:$seconds" \
    -saveGameFile "$work/xboard.pgn" -xpopup -xexit -debug -nameOfDebugFile "$work/xboard.debug" \
    >"$work/xboard.log" 2>&1
echo "xboard sent the engines:" \
    "$(grep -oE '>first : [a-z]+( |$)' "$work/xboard.debug" | awk '{print $3}' | sort -u | tr '\n' ' ')"
plies=$(cd "$work" && printf 'pgnload xboard.pgn\nshow game\npgnsave again.pgn\nquit\n' | "$zarnik" |
    grep -cE '^ *[0-9]+\. ')
echo "moves read back (numbered lines): $plies"
grep -E '^\[(FEN|SetUp|Result)' "$work/again.pgn"
"$pgn_extract" -s -l "$work/check.log" -o /dev/null "$work/again.pgn"
if [ -s "$work/check.log" ]; then
    cat "$work/check.log"
    exit 1
fi
echo "pgn-extract: no complaint"
