#!/usr/bin/env bash
# Perft speed of build/zarnik next to Stockfish's on the same machine: start
# position to depth 6 and Kiwipete to depth 5 (or the depths given).
# Start-up time (table building, network loading) is measured separately and
# taken off, so the figures are move generation alone.
#
# Usage: tools/perft-vs-stockfish.sh [START_DEPTH [KIWIPETE_DEPTH]]
# Environment: ZARNIK (default build/zarnik), STOCKFISH (default stockfish on
# PATH, else /usr/games/stockfish), RUNS (default 3): each count is run that
# many times and the quickest taken, since a shared machine only ever slows
# a run down.
set -euo pipefail
cd "$(dirname "$0")/.."

zarnik=${ZARNIK:-build/zarnik}
stockfish=${STOCKFISH:-$(command -v stockfish || echo /usr/games/stockfish)}
[ -x "$zarnik" ] || { echo "no $zarnik: build first (scripts/build.sh build)" >&2; exit 2; }
[ -x "$stockfish" ] || { echo "no stockfish at $stockfish (set STOCKFISH)" >&2; exit 2; }

start_depth=${1:-6}
kiwi_depth=${2:-5}
kiwipete="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"

now() { date +%s.%N; }

# Runs "$@", leaves its standard output in $out and its wall time in $secs.
timed() {
    local t0 t1
    t0=$(now)
    out=$("$@")
    t1=$(now)
    secs=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')
}

zk_run() { "$zarnik" perft "$1" $2; }
sf_run() { printf 'position fen %s\ngo perft %s\nquit\n' "$2" "$1" | "$stockfish"; }

nodes_of() { sed -n 's/^Nodes searched: *\([0-9]*\).*/\1/p' <<<"$out" | tail -1; }

runs=${RUNS:-3}

# Like timed, with the smallest wall time of $runs runs in $secs.
best_of() {
    local best=999 i
    for ((i = 0; i < runs; i++)); do
        timed "$@"
        best=$(awk -v a="$best" -v b="$secs" 'BEGIN { print (b < a ? b : a) }')
    done
    secs=$best
}

# Smallest start-up time, to take off each run.
startup() {
    best_of "$@"
    echo "$secs"
}

zk_start=$(startup zk_run 0 "$kiwipete")
sf_start=$(startup sf_run 0 "$kiwipete")

printf '%-10s %-9s %5s %12s %9s %14s\n' engine position depth nodes seconds nodes/s
for pos in start kiwipete; do
    if [ "$pos" = start ]; then
        fen="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"; depth=$start_depth
    else
        fen=$kiwipete; depth=$kiwi_depth
    fi
    declare -A nps=()
    for eng in zarnik stockfish; do
        if [ "$eng" = zarnik ]; then best_of zk_run "$depth" "$fen"; base=$zk_start
        else best_of sf_run "$depth" "$fen"; base=$sf_start; fi
        nodes=$(nodes_of)
        net=$(awk -v s="$secs" -v b="$base" 'BEGIN { d = s - b; if (d < 0.0001) d = 0.0001; printf "%.4f", d }')
        nps[$eng]=$(awk -v n="$nodes" -v s="$net" 'BEGIN { printf "%.0f", n / s }')
        printf '%-10s %-9s %5s %12s %9s %14s\n' "$eng" "$pos" "$depth" "$nodes" "$net" "${nps[$eng]}"
    done
    awk -v z="${nps[zarnik]}" -v s="${nps[stockfish]}" -v p="$pos" \
        'BEGIN { printf "ratio      %-9s zarnik/stockfish = %.2f\n", p, z / s }'
done
