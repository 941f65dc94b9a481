// Playing and taking back moves on the global board. Nothing here checks
// legality; callers pass generated or validated moves.
#pragma once

#include <array>

#include "engine/board/board.h"
#include "engine/board/tables.h"

// A square's bit in the four occupancy boards (the plain and the three
// rotated), for flipping it in all of them.
struct OccupancyBits {
    BitBoard b00, b90, b45, b315;
};
inline constexpr std::array<OccupancyBits, 64> OCCUPANCY_BITS = [] {
    std::array<OccupancyBits, 64> t{};
    for (int i = 0; i < 64; i++)
        t[i] = {SquareBit(i), SquareBit(r90[i]), SquareBit(r45[i]), SquareBit(r315[i])};
    return t;
}();

// Puts sq in, or takes it off, all four occupancy boards: how a man is lifted
// to see the lines through its square.
inline void FlipOccupancy(int sq) {
    const OccupancyBits& o = OCCUPANCY_BITS[sq];
    board.occupied ^= o.b00;
    board.occupied90 ^= o.b90;
    board.occupied45 ^= o.b45;
    board.occupied315 ^= o.b315;
}

// Plays *m for side s (= sideToMove), records it in Game[GameCnt + 1] and
// ORs the captured piece's code into *m (bits 15-17).
void MakeMove(int s, int* m);

// Takes back the last move; s is the side to move now (the mover's
// opponent) and *m the word MakeMove left.
void UnmakeMove(int s, int* m);

// The position record before each move, by its GameCnt (MakeMove keeps it,
// UnmakeMove copies it back).
extern Board MoveBefore[MAXGAMEDEPTH];

// Passes the turn of side s (the side to move), for null-move pruning.
void MakeNullMove(int s);

// Takes back the null move; s is the side to move after it.
void UnmakeNullMove(int s);
