#!/usr/bin/env bash
# The layering check passes on the tree as it is, and fails, naming the line,
# when a file includes a folder above its own (or the engine includes SDL).
set -euo pipefail
src=${1:?usage: check_layers_test.sh SOURCE_DIR}
check=$src/scripts/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$check" "$src" >/dev/null || { echo "FAIL: the tree itself breaks the layers"; exit 1; }

expect_fault() {  # FILE LINE-TO-ADD WORDS-EXPECTED
    rm -rf "$work/tree" && mkdir "$work/tree"
    (cd "$src" && find engine platform gfx ui $([ -d "$src/base" ] && echo base) -maxdepth 2 -type f \
        \( -name '*.cpp' -o -name '*.h' -o -name '*.l' \) -exec cp --parents {} "$work/tree" \;)
    echo "$2" >>"$work/tree/$1"
    if out=$(bash "$check" "$work/tree" 2>&1); then
        echo "FAIL: '$2' in $1 passed the check"
        exit 1
    fi
    grep -q "$3" <<<"$out" || { echo "FAIL: unexpected message: $out"; exit 1; }
}
expect_fault engine/movegen/movegen.cpp '#include "engine/search/search.h"' \
    'engine/movegen/movegen.cpp:.*engine/movegen may not include engine/search'
expect_fault engine/eval/eval.cpp '#include "ui/menu.h"' 'engine/eval may not include ui'
expect_fault engine/board/board.h '#include <SDL.h>' 'never see SDL'
echo "check-layers: passes on the tree, catches upward includes"
