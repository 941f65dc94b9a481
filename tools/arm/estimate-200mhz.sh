#!/usr/bin/env bash
# Estimated seconds a move on the handheld's 200 MHz ARM920T, from the
# instructions the ARM build executes under qemu-arm (tools/arm/insn-count.c):
# fixed depths 1 to 6 from an opening, a middlegame and an endgame position,
# and the depth the handheld's "auto" level (5 s a move) reaches.
#
# Assumption: IPS instructions a second (default 150000000, that is 0.75
# instructions a cycle at 200 MHz: loads that stall on use, taken branches,
# cache misses to the console's SDRAM). Start-up (table building) is
# measured alone and taken off each search.
#
# Usage: tools/arm/estimate-200mhz.sh [ZARNIK_ARM]   (default build-arm/zarnik;
# scripts/test-arm.sh builds it). Environment: IPS, AUTO_SECONDS (default 5).
set -euo pipefail
cd "$(dirname "$0")/../.."
zarnik=${1:-build-arm/zarnik}
ips=${IPS:-150000000}
auto=${AUTO_SECONDS:-5}
[ -x "$zarnik" ] || { echo "no $zarnik: run scripts/test-arm.sh first" >&2; exit 2; }
plugin=build-arm/insn-count.so
[ -f "$plugin" ] || cc -shared -fPIC -O2 -o "$plugin" tools/arm/insn-count.c

# Instructions for a command script fed to the engine's command language,
# from a file: input from a file does not stop a search the way typed-ahead
# input does.
script=$(mktemp)
trap 'rm -f "$script"' EXIT
insns() {
    printf '%b' "$1" >"$script"
    qemu-arm -L /usr/arm-linux-gnueabi -plugin "$plugin" "$zarnik" <"$script" 2>&1 >/dev/null |
        awk '/^insns:/ { print $2 }'
}

names=(opening middlegame endgame)
fens=("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8"
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1")

echo "Estimated seconds a move at $ips instructions a second (200 MHz)"
printf '%-11s' "depth"
for d in 1 2 3 4 5 6; do printf '%9s' "$d"; done
printf '%12s\n' "auto (${auto} s)"
for i in 0 1 2; do
    fen=${fens[$i]}
    base=$(insns "book off\nsetboard $fen\nquit\n")
    printf '%-11s' "${names[$i]}"
    # A fixed-depth search runs every iteration before its last, as "auto"
    # does: auto completes the deepest depth whose search fits its time.
    reached=0
    for ((d = 1; d <= 12; d++)); do
        n=$(insns "book off\nsetboard $fen\ndepth $d\ngo\nquit\n")
        secs=$(awk -v n="$n" -v b="$base" -v ips="$ips" 'BEGIN { printf "%.3f", (n - b) / ips }')
        ((d <= 6)) && printf '%9s' "$secs"
        if awk -v s="$secs" -v a="$auto" 'BEGIN { exit !(s <= a) }'; then
            reached=$d
        elif ((d > 6)); then
            break
        fi
    done
    printf '%12s\n' "depth $reached"
done
