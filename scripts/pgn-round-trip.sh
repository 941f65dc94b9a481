#!/usr/bin/env bash
# The PGN round trip: GAMES master games (default 1000) with annotations,
# NAGs, comments, variations and set-up positions added are each loaded with
# "pgnload" and saved with "pgnsave". What was saved must pass Debian's
# pgn-extract without a complaint, read with chess.js to the moves of the
# master game, and load back with "pgnload" to the same record: saving it
# again gives the same text.
# Usage: scripts/pgn-round-trip.sh [GAMES]
# (ZARNIK: the program, default build/zarnik; KEEP=1 keeps the work folder.)
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-1000}
zarnik=${ZARNIK:-build/zarnik}
pgn_extract=/usr/games/pgn-extract
[ -x "$zarnik" ] || { echo "no $zarnik: build the program first" >&2; exit 2; }
[ -x "$pgn_extract" ] || bash scripts/setup-deps.sh
command -v node >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nodejs npm >/dev/null; }
[ -d tools/node/node_modules/chess.js ] || (cd tools/node && npm install --no-audit --no-fund --silent)

work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
for f in book/masters/*.pgn.gz; do gunzip -c "$f" > "$work/$(basename "$f" .gz)"; done
node tools/node/pgn-round-trip.mjs decorate "$games" "$work" "$work"/*.pgn

# Loads every game of folder $1 and appends each to $2, in one session; the
# program must print nothing.
load_and_save() {
    { echo force; for f in "$1"/*.pgn; do echo "pgnload $f"; echo "pgnsave $2"; done; echo quit; } |
        "$zarnik" > "$work/session.log" 2>&1
    if [ -s "$work/session.log" ]; then
        echo "the program complained:"; head -20 "$work/session.log"; exit 1
    fi
}

load_and_save "$work/in" "$work/saved.pgn"
"$pgn_extract" -s -l "$work/extract.log" -o "$work/extracted.pgn" "$work/saved.pgn" 2>/dev/null
if [ -s "$work/extract.log" ]; then
    echo "pgn-extract complained:"; head -20 "$work/extract.log"; exit 1
fi
extracted=$(grep -c '^\[Event ' "$work/extracted.pgn")
[ "$extracted" -eq "$games" ] || { echo "pgn-extract read $extracted of $games games"; exit 1; }
node tools/node/pgn-round-trip.mjs compare "$work/moves.txt" "$work/saved.pgn"

node tools/node/pgn-round-trip.mjs split "$work/saved.pgn" "$work/saved" >/dev/null
load_and_save "$work/saved" "$work/again.pgn"
cmp -s "$work/saved.pgn" "$work/again.pgn" || {
    echo "saved again, the games differ:"; diff "$work/saved.pgn" "$work/again.pgn" | head -20; exit 1
}
echo "round trip: $games games saved, pgn-extract clean, chess.js reads the same moves, reloaded and saved again unchanged"
