#!/usr/bin/env bash
# Packs the console's release folder zarnik/ into one archive: the program from
# a build folder (the ARM build of scripts/test-arm.sh, or the device build, see
# README "The device build"), its pictures, keyboard skins, help text, opening
# book and the menu's launcher.
# Usage: scripts/package-gp2x.sh [BUILD_DIR [ARCHIVE]]
#   BUILD_DIR defaults to build-arm (scripts/test-arm.sh), ARCHIVE to
#   BUILD_DIR/zarnik-gp2x.zip; the device build is build-gp2x.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-arm}
archive=${2:-$build/zarnik-gp2x.zip}
case $archive in /*) ;; *) archive=$root/$archive ;; esac

program=$build/zarnik-gp2x
if [ ! -x "$program" ]; then
    echo "package-gp2x: no program $program; build it first (scripts/test-arm.sh, or README \"The device build\")" >&2
    exit 1
fi
# ELF machine field (bytes 18-19, little-endian): 0x28 is ARM.
if [ "$(od -An -tx1 -j18 -N2 "$program" | tr -d ' ')" != 2800 ]; then
    echo "package-gp2x: warning: $program is not an ARM program; this archive will not run on the console" >&2
fi
command -v zip >/dev/null && command -v unzip >/dev/null || bash scripts/setup-deps.sh zip unzip

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dest=$stage/zarnik
mkdir -p "$dest/save" "$dest/scr"
cp dist/gp2x/zarnik.gpe dist/gp2x/README.txt "$dest/"
cp -R images graphics "$dest/"

# The build's own strip fits its processor; a stripped program loads faster
# from the SD card.
strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
cp "$program" "$dest/zarnik-gp2x"
if [ -n "$strip" ] && [ -x "$strip" ]; then "$strip" "$dest/zarnik-gp2x"; fi

# Help text and opening book: packed when the project has them.
for help in help/help.txt help.txt; do
    if [ -f "$help" ]; then cp "$help" "$dest/help.txt"; break; fi
done
for book in book/book.dat book.dat; do
    if [ -f "$book" ]; then cp "$book" "$dest/book.dat"; break; fi
done
for f in help.txt book.dat; do
    [ -f "$dest/$f" ] || echo "package-gp2x: note: no $f in the project yet; the archive has none" >&2
done

# Empty folders keep their place in the archive (saved games, screenshots).
mkdir -p "$(dirname "$archive")"
rm -f "$archive"
(cd "$stage" && find zarnik -print | LC_ALL=C sort | zip -X -q "$archive" -@)
echo "$archive:"
unzip -l "$archive" | tail -n +4 | head -n -2 | awk '{print "  " $4}'
