// Hash keys: the fixed random numbers and the keys of the current position.
// The generator always starts from the same state, so every run draws the
// same keys and an opening book written by one run is readable by another.
#pragma once

#include <cstdint>

#include "engine/board/board.h"

// Key of a man of side s and kind p on sq; hashcode[s][0][*] stays 0.
extern HashType hashcode[2][7][64];
// Key of an en-passant target square.
extern HashType ephash[64];
// Keys of the castling rights and of black to move.
extern HashType WKCastlehash;
extern HashType WQCastlehash;
extern HashType BKCastlehash;
extern HashType BQCastlehash;
extern HashType Sidehash;

// One step of the additive lagged Fibonacci generator (lags 24 and 55).
std::uint32_t Rand32();

// Two steps: the first gives the high 32 bits, the second the low ones.
std::uint64_t Rand64();

// Restarts the generator and draws hashcode, ephash, the castling keys and
// Sidehash, in that order: the same keys on every call.
void InitHashCode();

// Computes HashKey and PawnHashKey of board from scratch.
void CalcHashKey();
