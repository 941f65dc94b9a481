#!/usr/bin/env bash
# Cuts the desktop pictures out of the splash (needs netpbm): xboard's engine
# logo (100 x 50, the size of the logos Debian's engines ship) and the
# game's menu icon (64 x 64). The results are committed under dist/linux/.
set -euo pipefail
cd "$(dirname "$0")/.."
splash=images/splash.png
pngtopnm "$splash" | pamcut -left 0 -top 0 -width 320 -height 160 |
    pamscale -xsize 100 -ysize 50 -filter sinc | pnmtopng >dist/linux/zarnik.png
pngtopnm "$splash" | pamcut -left 84 -top 92 -width 190 -height 124 |
    pamscale -xsize 64 -ysize 42 -filter sinc | pnmpad -black -top 11 -bottom 11 |
    pnmtopng >dist/linux/zarnik-gp2x.png
