#!/usr/bin/env bash
# Plays Zarnik as a UCI engine against fairymax: xboard's match mode (on a
# virtual display) drives Zarnik through polyglot (-fUCI), so every word
# Zarnik hears and says is UCI. Then the saved games are replayed with
# chess.js, and Zarnik's think times are set against its clock.
# Prints each game, the score, the faults (illegal moves, false results,
# losses on time, protocol errors) and the average think time per move
# against the budget.
# Usage: scripts/uci-match.sh [GAMES] [CONTROL]   CONTROL: 40/20 (default) or 20+1
# Exit status: 0 no fault; 1 a fault of Zarnik's; 3 none of Zarnik's, but the
# peer crashed and cut the match short (named in the summary). FAIRYMAX names
# another peer program, MATCH_TIMEOUT xboard's time limit (400 s a game).
# Needs build/zarnik (scripts/build.sh build -DCMAKE_BUILD_TYPE=Release), or
# the program named by ZARNIK.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/peer-watch.sh
games=${1:-4}
control=${2:-40/20}
zarnik=${ZARNIK:-$PWD/build/zarnik}
[ -x "$zarnik" ] || { echo "build/zarnik is missing: build it first" >&2; exit 2; }

need=()
[ -x /usr/games/xboard ] || need+=(xboard)
[ -x /usr/games/polyglot ] || need+=(polyglot)
fairymax=${FAIRYMAX:-/usr/games/fairymax}
[ -x "$fairymax" ] || need+=(fairymax)
command -v xvfb-run >/dev/null || need+=(xvfb xauth)
command -v node >/dev/null || need+=(nodejs npm)
[ ${#need[@]} -eq 0 ] || bash scripts/setup-deps.sh "${need[@]}"
[ -d tools/node/node_modules/chess.js ] || (cd tools/node && npm install --no-audit --no-fund --silent)

case $control in
    40/20) tc=(-tc 0:20 -mps 40); base=20; inc=0; mps=40 ;;
    20+1) tc=(-tc 0:20 -inc 1); base=20; inc=1; mps=0 ;;
    *) echo "unknown control $control (40/20 or 20+1)" >&2; exit 2 ;;
esac

out=${MATCH_DIR:-build/match}
mkdir -p "$out"
out=$(cd "$out" && pwd)
tag=uci-$(echo "$control" | tr '/+' '-p')
pgn=$out/zarnik-fairymax-$tag.pgn
debug=$out/xboard-$tag.debug
uci=$out/polyglot-$tag.log
rm -f "$pgn" "$debug" "$uci"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Fairy-Max runs under a watch that notes a crash of it; a crashed peer can
# leave xboard waiting for it for good, so xboard has a time limit.
crashes=$out/peer-crashes-$tag.txt
peer_wrapper "$fairymax" "$crashes" "$work/fairymax"
limit=${MATCH_TIMEOUT:-$((games * 400))}

# Colours alternate from game to game; a loss on time is called and scored.
# polyglot logs the UCI conversation; xboard saves each move's think time.
xvfb-run -a timeout "$limit" /usr/games/xboard -mg "$games" "${tc[@]}" \
    -fcp "$zarnik" -fd "$work" -fUCI \
    -adapterCommand "/usr/games/polyglot -noini -log true -lf \"$uci\" -ec \"%fcp\" -ed \"%fd\"" \
    -scp "$work/fairymax" -sd "$work" \
    -sgf "$pgn" -pgnExtendedInfo true -autoCallFlag true -ponderNextMove false -popupExitMessage false -soundMove "" \
    -debug -nameOfDebugFile "$debug" >/dev/null 2>&1 || true

peer=()
peer_summary "$crashes" || peer=(--peer-crashed)
if [ ! -s "$pgn" ]; then
    echo "no games saved; see $debug" >&2
    [ ${#peer[@]} -eq 0 ] && exit 1 || exit 3
fi
status=0
# The checker reads the games without xboard's think-time comments (chess.js
# takes no two comments in a row, as at a game's end).
plain=$out/zarnik-fairymax-$tag.plain.pgn
sed -E 's/ ?\{[+-]?[0-9.]+\/[0-9]+( [0-9.]+)?\}//g' "$pgn" > "$plain"
node tools/node/check-pgn.mjs "${peer[@]}" --engine Zarnik "$plain" || status=1

# What polyglot took for a fault of the engine's, or the engine for a fault
# of the GUI's (its "info string" notes).
errors=$(grep -aiE 'illegal|error|unknown|not respond|ignored' "$uci" | grep -avE '< Engine|setoption name|info string|option name' || true)
notes=$(grep -a 'Engine->Adapter: info string' "$uci" || true)
if [ -n "$errors$notes" ]; then
    echo "protocol faults:"
    [ -z "$errors" ] || echo "$errors"
    [ -z "$notes" ] || echo "$notes"
    status=1
fi

# Think times: xboard's extended comments {score/depth seconds} on Zarnik's
# moves, set against the clock's budget per move.
(cd tools/node && node --input-type=module - "$pgn" "$base" "$inc" "$mps") <<'EOF' || status=1
import { readFileSync } from 'node:fs';
import { Chess } from 'chess.js';
const [file, base, inc, mps] = process.argv.slice(2).map((a, i) => (i ? Number(a) : a));
let moves = 0, used = 0, budget = 0, games = 0, longest = 0;
for (const pgn of readFileSync(file, 'utf8').split(/\r?\n(?=\[Event )/)) {
  if (!pgn.startsWith('[Event ')) continue;
  const chess = new Chess();
  // Only the think-time comments {score/depth seconds} are wanted.
  const timed = pgn.replace(/\{(?![+-]?[\d.]+\/\d+)[^}]*\}/g, '');
  try { chess.loadPgn(timed); } catch { continue; }
  const white = (pgn.match(/\[White "([^"]*)"/) || [])[1] || '';
  const mover = white.includes('Zarnik') ? 'w' : 'b';
  // A comment belongs to the position after the move: the mover is the
  // side not to move there.
  const times = chess.getComments()
    .filter((c) => (c.fen.split(' ')[1] === 'w' ? 'b' : 'w') === mover)
    .map((c) => c.comment.match(/\/\d+\s+([\d.]+)/))
    .filter(Boolean)
    .map((t) => Number(t[1]));
  const mine = chess.history().filter((_, i) => (i % 2 === 0 ? 'w' : 'b') === mover).length;
  if (!mine) continue;
  games++;
  moves += mine;
  used += times.reduce((a, b) => a + b, 0);
  longest = Math.max(longest, ...times);
  // The time the clock gave over these moves.
  budget += mps ? (base * mine) / mps : base + inc * mine;
}
if (!moves) { console.log('no think times found'); process.exit(1); }
console.log(`think time: ${(used / moves).toFixed(3)} s a move on average over ${moves} moves in ${games} games ` +
  `(longest ${longest.toFixed(2)} s); budget ${(budget / moves).toFixed(3)} s a move; ` +
  `used ${((100 * used) / budget).toFixed(0)}% of the clock`);
EOF
echo "games: $pgn"
echo "UCI log: $uci"
# A crash of the peer with no fault of Zarnik's: the match is cut short.
[ $status -ne 0 ] || [ ${#peer[@]} -eq 0 ] || status=3
exit $status
