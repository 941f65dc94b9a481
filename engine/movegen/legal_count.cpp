#include "engine/movegen/legal_count.h"

#include <array>

#include "engine/board/board.h"
#include "engine/board/tables.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"

namespace {

// Pawn moves of s's pawns in pawns whose destination lies in mask, en
// passant left out; a move onto the last rank counts its four promotions.
template <int S>
int PawnCount(BitBoard pawns, BitBoard mask) {
    const BitBoard empty = ~board.occupied;
    const BitBoard enemies = board.bySide[S ^ 1];
    const BitBoard left = PawnHitsBy7(S, pawns) & enemies & mask;
    const BitBoard right = PawnHitsBy9(S, pawns) & enemies & mask;
    BitBoard single, twice, last;
    if constexpr (S == SIDE_WHITE) {
        single = (pawns >> 8) & empty;
        twice = ((single & RankBit[2]) >> 8) & empty & mask;
        last = RankBit[7];
    } else {
        single = (pawns << 8) & empty;
        twice = ((single & RankBit[5]) << 8) & empty & mask;
        last = RankBit[0];
    }
    single &= mask;
    int n = PopCount(single) + PopCount(twice) + PopCount(left) + PopCount(right);
    if ((single | left | right) & last)
        n += 3 * (PopCount(single & last) + PopCount(left & last) + PopCount(right & last));
    return n;
}

// Squares of x's pawn, knight and king attacks: no line can block them.
template <int X>
BitBoard ShortRangeAttacks() {
    const BitBoard* o = board.byPiece[X];
    const BitBoard pawns = o[PIECE_PAWN];
    BitBoard a = MoveArray[PIECE_KING][board.kingSquare[X]] | PawnAttacks(X, pawns);
    for (BitBoard b = o[PIECE_KNIGHT]; b; b = WithoutAnySquare(b))
        a |= MoveArray[PIECE_KNIGHT][AnySquare(b)];
    return a;
}

// Whether a slider among diag (bishop-like) or straight (rook-like) men
// attacks sq with the current occupancy.
inline bool SliderAttacks(int sq, BitBoard diag, BitBoard straight) {
    return ((diag & MoveArray[PIECE_BISHOP][sq]) && (diag & BishopAttacks(sq))) ||
           ((straight & MoveArray[PIECE_ROOK][sq]) && (straight & RookAttacks(sq)));
}

// King steps to squares the enemy does not attack once the king has left
// its own square (so a slider's line through it is seen as open), and, out
// of check, the castlings: a right stands only with its king and rook at
// home; the squares between must be empty and the two the king crosses
// safe. Lifting the king changes no castling's answer: a line through the
// king's square to those squares would give check.
template <int S>
int KingCount(int k, bool inCheck) {
    constexpr int X = S ^ 1;
    const BitBoard* o = board.byPiece[X];
    const BitBoard near = ShortRangeAttacks<X>();
    BitBoard dest = MoveArray[PIECE_KING][k] & ~board.bySide[S] & ~near;
    const Castling* castlings[2];
    int nc = 0;
    if (!inCheck &&
        (board.castleRights & (CastlingOf(S, false).right | CastlingOf(S, true).right))) {
        for (bool longSide : {false, true}) {
            const Castling& c = CastlingOf(S, longSide);
            if (CastlingPathOpen(c) && !(near & (BitPosArray[c.passage] | BitPosArray[c.kingTo])))
                castlings[nc++] = &c;
        }
    }
    if (!dest && !nc) return 0;
    const BitBoard diag = o[PIECE_BISHOP] | o[PIECE_QUEEN];
    const BitBoard straight = o[PIECE_ROOK] | o[PIECE_QUEEN];
    FlipOccupancy(k);
    int n = 0;
    for (; dest; dest = WithoutAnySquare(dest))
        n += !SliderAttacks(AnySquare(dest), diag, straight);
    for (int i = 0; i < nc; i++) {
        n += !SliderAttacks(castlings[i]->passage, diag, straight) &&
             !SliderAttacks(castlings[i]->kingTo, diag, straight);
    }
    FlipOccupancy(k);
    return n;
}

// En-passant captures that leave the king safe, tried by playing them: one
// empties two squares of a line at once, and they are rare.
int EnPassantCount(int s, int k) {
    int ep = board.epSquare;
    if (ep < 0) return 0;
    int x = s ^ 1, n = 0;
    for (BitBoard a = board.byPiece[s][PIECE_PAWN] & MoveArray[ptype[x]][ep]; a;
         a = WithoutAnySquare(a)) {
        int m = (AnySquare(a) << 6) | ep | MOVE_EN_PASSANT;
        MakeMove(s, &m);
        n += !SqAtakd(k, x);
        UnmakeMove(x, &m);
    }
    return n;
}

template <int S>
int Count() {
    constexpr int X = S ^ 1;
    const int k = board.kingSquare[S];
    const BitBoard* own = board.byPiece[S];
    const BitBoard* opp = board.byPiece[X];
    const BitBoard mine = board.bySide[S];

    // One walk over the enemy sliders on the king's lines finds both the
    // checking ones (nothing between) and the men of S pinned by the others
    // (exactly one man between).
    BitBoard checkers = (opp[PIECE_KNIGHT] & MoveArray[PIECE_KNIGHT][k]) |
                        (opp[PIECE_PAWN] & MoveArray[ptype[S]][k]);
    BitBoard pinnedMen = 0;
    BitBoard snipers = ((opp[PIECE_BISHOP] | opp[PIECE_QUEEN]) & MoveArray[PIECE_BISHOP][k]) |
                       ((opp[PIECE_ROOK] | opp[PIECE_QUEEN]) & MoveArray[PIECE_ROOK][k]);
    for (; snipers; snipers = WithoutAnySquare(snipers)) {
        int c = AnySquare(snipers);
        BitBoard between = board.occupied & Between(k, c);
        if (!between)
            checkers |= BitPosArray[c];
        else if ((between & (between - 1)) == 0)
            pinnedMen |= between;
    }

    int n = KingCount<S>(k, checkers != 0);
    if (checkers & (checkers - 1)) return n + EnPassantCount(S, k);  // double check

    // Squares a man other than the king must reach.
    BitBoard target = ~mine;
    if (checkers) {
        int c = FirstSquare(checkers);
        target = FromToRay[k][c] | BitPosArray[c];
    }

    pinnedMen &= mine;
    const BitBoard free = ~pinnedMen;

    // A pinned knight never moves; other pinned men keep to the pin's line.
    for (BitBoard b = own[PIECE_KNIGHT] & free; b; b = WithoutAnySquare(b))
        n += PopCount(MoveArray[PIECE_KNIGHT][AnySquare(b)] & target);
    for (BitBoard b = own[PIECE_BISHOP] & free; b; b = WithoutAnySquare(b))
        n += PopCount(BishopAttacks(AnySquare(b)) & target);
    for (BitBoard b = own[PIECE_ROOK] & free; b; b = WithoutAnySquare(b))
        n += PopCount(RookAttacks(AnySquare(b)) & target);
    for (BitBoard b = own[PIECE_QUEEN] & free; b; b = WithoutAnySquare(b))
        n += PopCount(QueenAttacks(AnySquare(b)) & target);
    for (BitBoard b = pinnedMen & ~own[PIECE_PAWN]; b; b = WithoutAnySquare(b)) {
        int sq = AnySquare(b);
        BitBoard line = Ray[k][directions[k][sq]];
        switch (cboard[sq]) {
            case PIECE_BISHOP: n += PopCount(BishopAttacks(sq) & target & line); break;
            case PIECE_ROOK: n += PopCount(RookAttacks(sq) & target & line); break;
            case PIECE_QUEEN: n += PopCount(QueenAttacks(sq) & target & line); break;
            default: break;
        }
    }

    const BitBoard pawns = own[PIECE_PAWN];
    n += PawnCount<S>(pawns & free, target);
    for (BitBoard b = pawns & pinnedMen; b; b = WithoutAnySquare(b)) {
        int sq = AnySquare(b);
        n += PawnCount<S>(BitPosArray[sq], target & Ray[k][directions[k][sq]]);
    }
    return n + EnPassantCount(S, k);
}

}  // namespace

int CountLegalMoves() {
    return board.sideToMove == SIDE_WHITE ? Count<SIDE_WHITE>() : Count<SIDE_BLACK>();
}
