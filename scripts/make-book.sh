#!/usr/bin/env bash
# Builds book/book.dat from the master games in book/masters/*.pgn.gz with
# the program's own "book add", one file after another (each run adds to the
# book the last one wrote). The statistics go to book/BUILD.txt.
# Usage: scripts/make-book.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in book/masters/*.pgn.gz; do
    gunzip -c "$f" >"$work/$(basename "${f%.gz}")"
done
start=$(date +%s.%N)
(
    cd "$work"
    {
        for f in *.pgn; do echo "book add $f"; done
        echo quit
    } | "$root/build/zarnik"
) | tr '\r' '\n' | grep -v '^Games processed' >"$work/log.txt"
end=$(date +%s.%N)
cp "$work/book.dat" book/book.dat
{
    echo "book/book.dat built by scripts/make-book.sh from book/masters/*.pgn.gz"
    echo "size: $(stat -c %s book/book.dat) bytes, records: $(( ($(stat -c %s book/book.dat) - 9) / 14 ))"
    printf 'wall time: %.1f seconds\n\n' "$(echo "$end - $start" | bc)"
    cat "$work/log.txt"
} >book/BUILD.txt
cat book/BUILD.txt
