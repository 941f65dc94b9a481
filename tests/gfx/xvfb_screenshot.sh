#!/usr/bin/env bash
# Runs the handheld program in a real X window under Xvfb and has it save
# its own screenshots: OUTDIR/scr/screenshot_0.png (the splash) and
# screenshot_1.png (the board with its pieces).
# Usage: tests/gfx/xvfb_screenshot.sh PROGRAM OUTDIR
set -euo pipefail
program=$(realpath "$1")
out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)

command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 2; }
mkdir -p "$out/scr"
# The program reads ./images/ from its home directory, which is OUTDIR.
ln -sfn "$root/images" "$out/images"
cd "$out"
# A real X display, not the test environment's dummy driver; leak reports
# of X's own libraries are no concern of this run.
unset SDL_VIDEODRIVER
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
# Start the free-display search at a random number, so that runs at the same
# time do not race for the same display. -noreset: SDL opens the display
# twice, and a server that resets when the first connection closes refuses
# the second now and then.
timeout -k 5 60 xvfb-run -a -n $((100 + RANDOM % 800)) -e "$out/xvfb.log" -s "-screen 0 640x480x24 -nolisten tcp -noreset" "$program" --screenshot
ls "$out/scr"
