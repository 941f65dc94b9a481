#include "engine/movegen/legal_count.h"

#include <array>

#include "engine/board/board.h"
#include "engine/board/tables.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/makemove.h"

namespace {

// Pawn moves of s's pawns in pawns whose destination lies in mask, en
// passant left out; a move onto the last rank counts its four promotions.
template <int S>
int PawnCount(BitBoard pawns, BitBoard mask) {
    const BitBoard empty = ~board.occupied;
    const BitBoard enemies = board.bySide[S ^ 1];
    BitBoard single, twice, left, right, last;
    if constexpr (S == SIDE_WHITE) {
        single = (pawns >> 8) & empty;
        twice = ((single & RankBit[2]) >> 8) & empty & mask;
        left = ((pawns & ~FileBit[0]) >> 7) & enemies & mask;
        right = ((pawns & ~FileBit[7]) >> 9) & enemies & mask;
        last = RankBit[7];
    } else {
        single = (pawns << 8) & empty;
        twice = ((single & RankBit[5]) << 8) & empty & mask;
        left = ((pawns & ~FileBit[7]) << 7) & enemies & mask;
        right = ((pawns & ~FileBit[0]) << 9) & enemies & mask;
        last = RankBit[0];
    }
    single &= mask;
    int n = PopCount(single) + PopCount(twice) + PopCount(left) + PopCount(right);
    if ((single | left | right) & last)
        n += 3 * (PopCount(single & last) + PopCount(left & last) + PopCount(right & last));
    return n;
}

// King steps to squares the enemy does not attack once the king has left
// its own square (so a slider's line through it is seen as open).
int KingCount(int k, int x, BitBoard dest) {
    if (!dest) return 0;
    FlipOccupancy(k);
    int n = 0;
    for (; dest; dest = WithoutAnySquare(dest)) n += !SqAtakd(AnySquare(dest), x);
    FlipOccupancy(k);
    return n;
}

// The squares between king and rook of each castling, in CASTLINGS' order.
constexpr std::array<BitBoard, 4> CASTLING_BETWEEN = [] {
    std::array<BitBoard, 4> t{};
    for (int i = 0; i < 4; i++)
        for (int sq : CASTLINGS[i].between)
            if (sq >= 0) t[i] |= SquareBit(sq);
    return t;
}();

// Castlings of s, not in check (a right stands only with its king and rook
// at home): the squares between empty, the two the king crosses safe.
int CastlingCount(int s) {
    const int rights = board.castleRights;
    const int x = s ^ 1;
    int n = 0;
    for (bool longSide : {false, true}) {
        const Castling& c = CastlingOf(s, longSide);
        if ((rights & c.right) && !(board.occupied & CASTLING_BETWEEN[&c - CASTLINGS]) &&
            (board.byPiece[s][PIECE_ROOK] & BitPosArray[c.rookFrom]) && !SqAtakd(c.passage, x) &&
            !SqAtakd(c.kingTo, x))
            n++;
    }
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

    const BitBoard checkers = AttackTo(k, X);
    int n = KingCount(k, X, MoveArray[PIECE_KING][k] & ~mine);
    if (checkers & (checkers - 1)) return n + EnPassantCount(S, k);  // double check

    // Squares a man other than the king must reach.
    BitBoard target = ~mine;
    if (checkers) {
        int c = FirstSquare(checkers);
        target = FromToRay[k][c] | BitPosArray[c];
    } else {
        n += CastlingCount(S);
    }

    // Men of S that alone stand between the king and an enemy slider.
    BitBoard pinnedMen = 0;
    BitBoard snipers = ((opp[PIECE_BISHOP] | opp[PIECE_QUEEN]) & MoveArray[PIECE_BISHOP][k]) |
                       ((opp[PIECE_ROOK] | opp[PIECE_QUEEN]) & MoveArray[PIECE_ROOK][k]);
    for (snipers &= ~checkers; snipers; snipers = WithoutAnySquare(snipers)) {
        int c = AnySquare(snipers);
        BitBoard between = board.occupied & FromToRay[k][c] & NotBitPosArray[c];
        if ((between & (between - 1)) == 0) pinnedMen |= between;
    }
    pinnedMen &= mine;
    const BitBoard free = ~pinnedMen;

    // A pinned knight never moves; other pinned men keep to the pin's line.
    for (BitBoard b = own[PIECE_KNIGHT] & free; b; b = WithoutAnySquare(b))
        n += PopCount(MoveArray[PIECE_KNIGHT][AnySquare(b)] & target);
    for (BitBoard b = own[PIECE_BISHOP]; b; b = WithoutAnySquare(b)) {
        int sq = AnySquare(b);
        BitBoard t = BishopAttacks(sq) & target;
        if (pinnedMen & BitPosArray[sq]) t &= Ray[k][directions[k][sq]];
        n += PopCount(t);
    }
    for (BitBoard b = own[PIECE_ROOK]; b; b = WithoutAnySquare(b)) {
        int sq = AnySquare(b);
        BitBoard t = RookAttacks(sq) & target;
        if (pinnedMen & BitPosArray[sq]) t &= Ray[k][directions[k][sq]];
        n += PopCount(t);
    }
    for (BitBoard b = own[PIECE_QUEEN]; b; b = WithoutAnySquare(b)) {
        int sq = AnySquare(b);
        BitBoard t = QueenAttacks(sq) & target;
        if (pinnedMen & BitPosArray[sq]) t &= Ray[k][directions[k][sq]];
        n += PopCount(t);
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
