// Engine start-up shared by the board tests.
#pragma once

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "tests/support/engine_check.h"

#include <initializer_list>

namespace boardtest {

// Runs zarnikchess_init once per test program, then returns to the start
// position of a new game.
inline void StartFresh() {
    enginetest::StartEngineOnce();
    InitVars();
    NewPosition();
}

// Set of the named squares, e.g. Squares({"a1", "h8"}).
inline BitBoard Squares(std::initializer_list<const char*> names) {
    BitBoard b = 0;
    for (const char* n : names) b |= 1ULL << (63 - ((n[1] - '1') * 8 + (n[0] - 'a')));
    return b;
}

inline int Sq(const char* n) { return (n[1] - '1') * 8 + (n[0] - 'a'); }

}  // namespace boardtest

using boardtest::Sq;
using boardtest::Squares;
using boardtest::StartFresh;
