// Static judgements of moves and men: exchange evaluation, hung pieces, and
// whether a move surely gives neither check nor a mate threat.
#pragma once

#include "engine/board/board.h"
#include "engine/board/tables.h"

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

// SwapOffBound for a move of s, lowered when a pawn of the other side can
// take back a heavier man: the exchange then gains at most the capture less
// the man, plus that pawn.
inline int SwapOffBoundFor(int s, int move) {
    int b = SwapOffBound(move);
    int q = PROMOTEPIECE(move);
    int a = Value[q ? q : cboard[FROMSQ(move)]];
    if (a > Value[PIECE_PAWN] &&
        (board.byPiece[s ^ 1][PIECE_PAWN] & MoveArray[ptype[s]][TOSQ(move)]))
        return b - a + Value[PIECE_PAWN];
    return b;
}

// After the man on q (of side s or the other) has captured on t, adds the
// slider standing right behind q on the line from t, if it attacks along
// that line, to *a (if it is s's) or *b (otherwise).
void AddXrayPiece(int t, int q, int s, BitBoard* a, BitBoard* b);

// Whether nothing of occupied stands strictly between a and b on their line.
inline bool OpenBetween(BitBoard occupied, int a, int b) { return !(occupied & Between(a, b)); }

// True when move m of s surely gives no check and leaves no queen contact-
// mate threat (MateScan) to the other king, judged before m is made on the
// board it leaves; false when unsure: castling, en passant, promotions, a
// check by the man moved or discovered behind it, s's first queen (the one
// MateScan reads) reaching a square of the king's ring. The search prunes
// such moves without making them (inline: it asks for each one).
inline bool SurelyQuietFor(int s, int m) {
    if (m & (MOVE_CASTLE | MOVE_EN_PASSANT | MOVE_PROMOTE_MASK)) return false;
    int from = FROMSQ(m), to = TOSQ(m), kind = cboard[from];
    int k = board.kingSquare[s ^ 1];
    const BitBoard* p = board.byPiece[s];
    BitBoard occupied = (board.occupied & NotBitPosArray[from]) | BitPosArray[to];
    // The man moved: a slider checks only along an open line.
    if ((MoveArray[kind == PIECE_PAWN ? ptype[s] : kind][to] & BitPosArray[k]) &&
        (kind < PIECE_BISHOP || kind == PIECE_KING || OpenBetween(occupied, to, k)))
        return false;
    // A slider of s behind the origin: the nearest man beyond it, with the
    // line to the king open (the man moved, if it stays on the line, shuts it).
    int d = directions[k][from];
    if (d >= 0) {
        BitBoard sliders = p[PIECE_QUEEN] | p[d <= 3 ? PIECE_BISHOP : PIECE_ROOK];
        BitBoard beyond = occupied & Ray[from][d];
        if ((beyond & sliders) && OpenBetween(occupied, k, from) &&
            (sliders & BitPosArray[from > k ? FirstSquare(beyond) : LastSquare(beyond)]))
            return false;
    }
    BitBoard queens = p[PIECE_QUEEN];
    if (kind == PIECE_QUEEN) queens = (queens & NotBitPosArray[from]) | BitPosArray[to];
    if (!queens) return true;
    int q = FirstSquare(queens);
    for (BitBoard r = MoveArray[PIECE_QUEEN][q] & MoveArray[PIECE_KING][k]; r;) {
        int sq = FirstSquare(r);
        r &= NotBitPosArray[sq];
        if (OpenBetween(occupied, q, sq)) return false;
    }
    return true;
}

// Number of hung men of side s (also stored in hunged[s]): pieces attacked
// by a cheaper enemy kind or attacked and undefended, plus 1 if s is in
// check. Needs Ataks current (GenAtaks).
int EvalHung(int s);
