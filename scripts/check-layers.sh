#!/usr/bin/env bash
# Checks the include directions between the layered folders: a file may
# include its own folder and any folder below it; an include that runs up
# the layers fails the check unless the pair is one of the few listed in
# `allowed`, each with its reason. Programs, tools, tests, benchmarks and
# fuzz targets sit on top and may include anything. The engine and the
# ground floor never see SDL.
# Usage: scripts/check-layers.sh [ROOT]   (ROOT defaults to the source tree)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# Bottom to top.
layers=(base engine/board engine/movegen engine/eval engine/search engine/records
        engine/book engine/commands platform gfx ui)

# The upward includes the engine's own design calls for.
allowed=(
    "engine/board engine/search"      # start-up allocates the hash tables
    "engine/eval engine/search"       # the pawn-structure cache is a search table
    "engine/search engine/records"    # thinking lines and the chosen move in SAN; EPD suites
    "engine/search engine/book"       # the book is consulted before the search
    "engine/search engine/commands"   # the search reads the command globals (flags, clocks)
    "engine/records engine/commands"  # PGN tags and EPD operands through the command globals
    "engine/records engine/book"      # the PGN reader feeds the book builder
    "engine/book engine/commands"     # book building reports through the command globals
)

layer_of() {
    local path=$1 i
    for i in "${!layers[@]}"; do
        case $path in "${layers[$i]}"/*) echo "$i"; return ;; esac
    done
    echo -1
}

is_allowed() {
    local pair
    for pair in "${allowed[@]}"; do
        [ "$pair" = "$1 $2" ] && return 0
    done
    return 1
}

faults=0 files=0
for dir in "${layers[@]}"; do
    [ -d "$dir" ] || continue
    while IFS= read -r file; do
        files=$((files + 1))
        from=$(layer_of "$file")
        while IFS=: read -r line target; do
            case $dir in
                base | engine/*)
                    if [[ $target == \<SDL* ]]; then
                        echo "$file:$line: includes $target: the engine and base never see SDL"
                        faults=$((faults + 1))
                    fi
                    ;;
            esac
            [[ $target == \"* ]] || continue
            target=${target//\"/}
            to=$(layer_of "$target")
            ((to > from)) || continue
            if ! is_allowed "$dir" "${layers[$to]}"; then
                echo "$file:$line: includes $target: $dir may not include ${layers[$to]}"
                faults=$((faults + 1))
            fi
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" |
                 sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*/\1:\2/')
    done < <(find "$dir" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.l' \) | sort)
done

if ((files == 0)); then
    echo "check-layers: no sources found under $root" >&2
    exit 1
fi
if ((faults)); then
    echo "check-layers: $faults include(s) against the layers" >&2
    exit 1
fi
echo "Layers: $files files, no include against the layers."
