#!/usr/bin/env bash
# Checks that the C++ sources follow .clang-format; lists the files that do
# not and exits 1. With file names, checks only those.
# Usage: scripts/check-format.sh [--fix] [FILE...]   (--fix formats them in place)
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
if [ "${1:-}" = --fix ]; then
    fix=1
    shift
fi
if (($#)); then
    files=("$@")
else
    # The tracked sources, or without git every source outside the build
    # folders; generated files keep their generator's layout.
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        list=$(git ls-files '*.cpp' '*.h')
    else
        list=$(find . \( -path './build*' -o -path './.git' -o -path '*/node_modules' \) -prune -o \
            -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
    fi
    mapfile -t files < <(grep -v -x -f scripts/format-exclude.txt <<<"$list")
    if ((${#files[@]} == 0)); then
        echo "No sources found to check" >&2
        exit 1
    fi
fi
if ((fix)); then
    clang-format --style=file -i "${files[@]}"
fi
bad=()
for f in "${files[@]}"; do
    clang-format --style=file --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
    printf 'Not formatted (clang-format -i FILE):\n' >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "All ${#files[@]} files formatted."
