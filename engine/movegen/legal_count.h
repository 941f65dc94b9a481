// The number of legal moves of a position, counted from sets of squares
// without building or filtering a move list: perft's last ply.
#pragma once

#include <array>

#include "engine/board/board.h"
#include "engine/board/tables.h"

// Legal moves of the side to move, each promotion counted four times: the
// length GenMoves followed by FilterIllegalMoves gives. Leaves the position
// as it was (an en-passant capture is tried by playing it, so GameCnt + 1
// must be below MAXGAMEDEPTH).
int CountLegalMoves();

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

inline void FlipOccupancy(int sq) {
    const OccupancyBits& o = OCCUPANCY_BITS[sq];
    board.occupied ^= o.b00;
    board.occupied90 ^= o.b90;
    board.occupied45 ^= o.b45;
    board.occupied315 ^= o.b315;
}
