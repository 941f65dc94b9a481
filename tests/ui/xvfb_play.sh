#!/usr/bin/env bash
# Plays the handheld game in a real X window under Xvfb with real key
# events (xdotool) and captures the window at each screen a player sees:
# OUTDIR/menu.png, keyboard.png, help.png, requester.png, board.png and
# panel.png, plus the game's own screenshot in OUTDIR/run/scr/.
# Usage: tests/ui/xvfb_play.sh PROGRAM RUNFOLDER OUTDIR
set -euo pipefail
program=$(realpath "$1")
staged=$(realpath "$2")
out=$(mkdir -p "$3" && realpath "$3")
for tool in Xvfb xdotool xwd xwdtopnm pnmtopng; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done

rm -rf "$out/run"
cp -r "$staged" "$out/run"
mkdir -p "$out/run/save/Openings" "$out/run/save/club"
for name in b.pgn A.pgn C.pgn sicilian_najdorf.pgn; do : > "$out/run/save/$name"; done
# A quick engine, so its replies are on the board when the pictures are taken.
printf 'chess_search_depth=2\n' > "$out/run/vorka.cfg"

# A free display, chosen at random so parallel runs do not collide.
display=$((100 + RANDOM % 800))
while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 320x240x24 -nolisten tcp -noreset >"$out/xvfb.log" 2>&1 &
xvfb=$!
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || sleep 1

unset SDL_VIDEODRIVER
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
(cd "$out/run" && exec "$program") >"$out/program.log" 2>&1 &
program_pid=$!
window=$(timeout 20 xdotool search --sync --name "Zarnik Chess" | head -1)
xdotool windowfocus --sync "$window" 2>/dev/null || true

key() {  # key NAME [COUNT]
    for _ in $(seq "${2:-1}"); do
        xdotool key --delay 0 "$1"
        sleep 0.12
    done
}
capture() {
    sleep 0.4
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/$1"
}

sleep 0.5
key Return; capture menu.png                      # splash ended by START
key Up 15; key Return; capture keyboard.png         # Filename, START: keyboard
key Tab; key Down 10; key x; capture help.png       # SELECT closes it; Help
key Tab; key Down 3; key x; capture requester.png   # back; Load game
key a; key Down 2; key x; sleep 0.3                 # cancel; Back to game
key Right 4; key Up; key x; key Up 2; key x; sleep 1.5   # e2e4 from a1
key Left 3; key Down 2; key x; key Up 2; key x; sleep 1.5  # b2b4
capture board.png
key l; capture panel.png
key Tab; key Up 6; key x; sleep 0.8                 # Save Screenshot
key Escape; sleep 0.5
wait "$program_pid" || true
program_pid=
ls "$out" "$out/run/scr"
