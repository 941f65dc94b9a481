// Static exchange evaluation and hung pieces.
#pragma once

#include "engine/board/board.h"

// hunged[s]: the last count EvalHung computed for side s.
extern int hunged[2];

// Expected material gain of the exchange started by move m for the side
// whose man stands on m's origin, both sides recapturing on the destination
// with their cheapest attacker and free to stop. Does not change the board.
int SwapOff(int move);

// The gain of m's own capture or promotion, before any recapture: SwapOff
// never exceeds it, so pickers can order by it until the exact value counts.
inline int SwapOffBound(int move) {
    if (int q = PROMOTEPIECE(move)) return Value[q] - 100;
    return (move & MOVE_EN_PASSANT) ? Value[PIECE_PAWN] : Value[cboard[TOSQ(move)]];
}

// After the man on q (of side s or the other) has captured on t, adds the
// slider standing right behind q on the line from t, if it attacks along
// that line, to *a (if it is s's) or *b (otherwise).
void AddXrayPiece(int t, int q, int s, BitBoard* a, BitBoard* b);

// Number of hung men of side s (also stored in hunged[s]): pieces attacked
// by a cheaper enemy kind or attacked and undefended, plus 1 if s is in
// check. Needs Ataks current (GenAtaks).
int EvalHung(int s);
