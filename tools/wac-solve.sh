#!/usr/bin/env bash
# Runs an EPD suite (default: WAC) through the engine at SECONDS a position,
# in JOBS parallel slices, and prints the failures and the total solved.
# In process (no protocol): the wac-solve tool built beside build/zarnik.
# Usage: tools/wac-solve.sh [SECONDS [JOBS [FILE]]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1}
jobs=${2:-4}
file=${3:-tests/data/wac.epd}
cmake --preset release >/dev/null
cmake --build --preset release --target wac-solve >/dev/null
total=$(grep -cv '^\s*$' "$file")
slice=$(( (total + jobs - 1) / jobs ))
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for ((j = 0; j < jobs; j++)); do
  build/wac-solve "$file" "$seconds" $((j * slice + 1)) "$slice" >"$tmp/$j" &
done
wait
cat "$tmp"/* | grep -v '^Solved' || true
awk '/^Solved/ { s += $2; t += $4 } END { printf "Solved %d of %d at %s s a position\n", s, t, "'"$seconds"'" }' "$tmp"/*
