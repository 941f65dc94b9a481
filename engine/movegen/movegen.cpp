#include "engine/movegen/movegen.h"

#include <array>

#include "engine/board/tables.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/makemove.h"

namespace {

constexpr int PROMO_QUEEN = PIECE_QUEEN << 12;
constexpr int PROMO_KNIGHT = PIECE_KNIGHT << 12;
constexpr int PROMO_ROOK = PIECE_ROOK << 12;
constexpr int PROMO_BISHOP = PIECE_BISHOP << 12;

// The generators' cursor into Tree.
TreeLeaf* node;

inline void Add(int move) { (node++)->move = move; }

// The four promotions of one pawn move, in the order the picker expects.
inline void AddPromotions(int move) {
    node[0].move = move | PROMO_QUEEN;
    node[1].move = move | PROMO_KNIGHT;
    node[2].move = move | PROMO_ROOK;
    node[3].move = move | PROMO_BISHOP;
    node += 4;
}

// One move per square of dest, lowest square first.
inline void AddMoves(int from, BitBoard dest) {
    int base = from << 6;
    while (dest) {
        int to = FirstSquare(dest);
        dest &= NotBitPosArray[to];
        Add(base | to);
    }
}

// Knight, king, bishop, rook and queen moves to the squares of mask, in that
// order of kinds.
void PieceMoves(int s, BitBoard mask) {
    const BitBoard* p = board.byPiece[s];
    for (BitBoard b = p[PIECE_KNIGHT]; b;) {
        int sq = FirstSquare(b);
        b &= NotBitPosArray[sq];
        AddMoves(sq, MoveArray[PIECE_KNIGHT][sq] & mask);
    }
    for (BitBoard b = p[PIECE_KING]; b;) {
        int sq = FirstSquare(b);
        b &= NotBitPosArray[sq];
        AddMoves(sq, MoveArray[PIECE_KING][sq] & mask);
    }
    for (BitBoard b = p[PIECE_BISHOP]; b;) {
        int sq = FirstSquare(b);
        b &= NotBitPosArray[sq];
        AddMoves(sq, BishopAttacks(sq) & mask);
    }
    for (BitBoard b = p[PIECE_ROOK]; b;) {
        int sq = FirstSquare(b);
        b &= NotBitPosArray[sq];
        AddMoves(sq, RookAttacks(sq) & mask);
    }
    for (BitBoard b = p[PIECE_QUEEN]; b;) {
        int sq = FirstSquare(b);
        b &= NotBitPosArray[sq];
        AddMoves(sq, QueenAttacks(sq) & mask);
    }
}

// Promotions onto the squares of dest, each from to + delta.
inline void PawnPromotions(BitBoard dest, int delta) {
    while (dest) {
        int to = FirstSquare(dest);
        dest &= NotBitPosArray[to];
        AddPromotions(((to + delta) << 6) | to);
    }
}

// Pawn moves onto the squares of dest, none on a last rank, each from
// to + delta.
inline void PawnPushes(BitBoard dest, int delta) {
    while (dest) {
        int to = FirstSquare(dest);
        dest &= NotBitPosArray[to];
        Add(((to + delta) << 6) | to);
    }
}

// Pawn moves onto the squares of dest, each from to + delta; every one
// reaching a last rank expands to the four promotions. The last ranks are
// the two ends of the order: the first rank's come first, the eighth's last.
inline void PawnMoves(BitBoard dest, int delta) {
    constexpr BitBoard FIRST = 0xFFull << 56, LAST = 0xFF;
    PawnPromotions(dest & FIRST, delta);
    PawnPushes(dest & ~(FIRST | LAST), delta);
    PawnPromotions(dest & LAST, delta);
}

// Pawn captures onto the squares of dest from to + delta, en passant and
// capture-promotions included.
inline void PawnCaptures(BitBoard dest, int delta, int ep) {
    while (dest) {
        int to = FirstSquare(dest);
        dest &= NotBitPosArray[to];
        int move = ((to + delta) << 6) | to;
        if (to >= A8 || to <= H1)
            AddPromotions(move);
        else if (to == ep)
            Add(move | MOVE_EN_PASSANT);
        else
            Add(move);
    }
}

// Both capture directions of s's pawns, onto enemy men or the en-passant
// square.
void PawnCaptureMoves(int s) {
    BitBoard pawns = board.byPiece[s][PIECE_PAWN];
    int ep = board.epSquare;
    BitBoard targets = board.bySide[s ^ 1];
    if (ep >= 0) targets |= BitPosArray[ep];
    const int back = s == SIDE_WHITE ? -1 : 1;
    PawnCaptures(PawnHitsBy7(s, pawns) & targets, 7 * back, ep);
    PawnCaptures(PawnHitsBy9(s, pawns) & targets, 9 * back, ep);
}

// Single advances (those onto the last rank only when promotions is set),
// then double advances.
void PawnAdvances(int s, bool promotions) {
    BitBoard pawns = board.byPiece[s][PIECE_PAWN];
    BitBoard empty = ~board.occupied;
    if (s == SIDE_WHITE) {
        BitBoard single = (pawns >> 8) & empty;
        if (promotions)
            PawnMoves(single, -8);
        else
            PawnPushes(single & ~RankBit[7], -8);
        PawnPushes((((pawns & RankBit[1]) >> 8) & empty) >> 8 & empty, -16);
    } else {
        BitBoard single = (pawns << 8) & empty;
        if (promotions)
            PawnMoves(single, 8);
        else
            PawnPushes(single & ~RankBit[0], 8);
        PawnPushes((((pawns & RankBit[6]) << 8) & empty) << 8 & empty, 16);
    }
}

inline bool Empty(int sq) { return (board.occupied & BitPosArray[sq]) == 0; }

// Short castling, then long: the rook at home, the squares between empty, and
// neither the king's squares nor the one it passes over attacked.
void CastlingMoves(int s) {
    if (!(board.castleRights & (CastlingOf(s, false).right | CastlingOf(s, true).right))) return;
    int x = s ^ 1;
    for (bool longSide : {false, true}) {
        const Castling& c = CastlingOf(s, longSide);
        if (CastlingPathOpen(c) && !SqAtakd(c.kingFrom, x) && !SqAtakd(c.passage, x) &&
            !SqAtakd(c.kingTo, x))
            Add(c.move);
    }
}

inline void Begin(int ply) { node = TreePtr[ply + 1]; }

// GenCnt is a statistic that a long analysis or a deep perft drives past
// the int range: it wraps around rather than overflow.
inline void CountGenerated(int n) {
    GenCnt = static_cast<int>(static_cast<unsigned>(GenCnt) + static_cast<unsigned>(n));
}

inline void End(int ply) {
    CountGenerated(static_cast<int>(node - TreePtr[ply + 1]));
    TreePtr[ply + 1] = node;
}

// Moves of the man on a to sq, as promotions when a pawn reaches a last rank.
inline void AddTo(int a, int sq) {
    int move = (a << 6) | sq;
    if (cboard[a] == PIECE_PAWN && (sq >= A8 || sq <= H1))
        AddPromotions(move);
    else
        Add(move);
}

}  // namespace

void GenMoves(int ply) {
    int s = board.sideToMove;
    Begin(ply);
    PieceMoves(s, ~board.bySide[s]);
    PawnAdvances(s, true);
    PawnCaptureMoves(s);
    CastlingMoves(s);
    End(ply);
}

void GenCaptures(int ply) {
    int s = board.sideToMove;
    Begin(ply);
    PieceMoves(s, board.bySide[s ^ 1]);
    BitBoard pawns = board.byPiece[s][PIECE_PAWN];
    BitBoard empty = ~board.occupied;
    if (s == SIDE_WHITE)
        PawnPromotions(((pawns & RankBit[6]) >> 8) & empty, -8);
    else
        PawnPromotions(((pawns & RankBit[1]) << 8) & empty, 8);
    PawnCaptureMoves(s);
    End(ply);
}

void GenNonCaptures(int ply) {
    int s = board.sideToMove;
    Begin(ply);
    PieceMoves(s, ~board.occupied);
    PawnAdvances(s, false);
    CastlingMoves(s);
    End(ply);
}

void GenCheckEscapes(int ply) {
    int s = board.sideToMove;
    int x = s ^ 1;
    int k = board.kingSquare[s];
    const BitBoard* own = board.byPiece[s];
    BitBoard checkers = AttackTo(k, x);
    Begin(ply);

    if (checkers && (checkers & (checkers - 1)) == 0) {
        int c = FirstSquare(checkers);

        // Capture the checker.
        for (BitBoard a = AttackTo(c, s) & ~own[PIECE_KING]; a;) {
            int sq = FirstSquare(a);
            a &= NotBitPosArray[sq];
            if (PinnedOnKing(sq, s)) continue;
            AddTo(sq, c);
        }

        // The checker is the pawn that has just advanced two squares.
        int ep = board.epSquare;
        if (ep >= 0 && c == (s == SIDE_WHITE ? ep - 8 : ep + 8)) {
            for (BitBoard a = own[PIECE_PAWN] & MoveArray[ptype[x]][ep]; a;) {
                int sq = FirstSquare(a);
                a &= NotBitPosArray[sq];
                if (!PinnedOnKing(sq, s)) Add((sq << 6) | ep | MOVE_EN_PASSANT);
            }
        }

        // Step in between a sliding checker and the king.
        if (slider[cboard[c]]) {
            for (BitBoard between = Between(k, c); between;) {
                int b = FirstSquare(between);
                between &= NotBitPosArray[b];
                BitBoard blockers = AttackTo(b, s) & ~own[PIECE_PAWN] & ~own[PIECE_KING];
                BitBoard pawns = own[PIECE_PAWN];
                if (s == SIDE_WHITE) {
                    if (b >= 16) blockers |= pawns & BitPosArray[b - 8];
                    if (RANK(b) == 3 && Empty(b - 8)) blockers |= pawns & BitPosArray[b - 16];
                } else {
                    if (b <= 54) blockers |= pawns & BitPosArray[b + 8];
                    if (RANK(b) == 4 && Empty(b + 8)) blockers |= pawns & BitPosArray[b + 16];
                }
                while (blockers) {
                    int p = FirstSquare(blockers);
                    blockers &= NotBitPosArray[p];
                    if (PinnedOnKing(p, s)) continue;
                    AddTo(p, b);
                }
            }
        }
    }

    // King moves, off every line a sliding checker sees through the king.
    BitBoard dest = MoveArray[PIECE_KING][k] & ~board.bySide[s];
    for (BitBoard ch = checkers; ch;) {
        int c = FirstSquare(ch);
        ch &= NotBitPosArray[c];
        if (slider[cboard[c]]) dest &= ~Ray[c][directions[c][k]];
    }
    while (dest) {
        int t = FirstSquare(dest);
        dest &= NotBitPosArray[t];
        if (!SqAtakd(t, x)) Add((k << 6) | t);
    }
    End(ply);
}

namespace {

// What the legality filter knows of the position before it looks at a move.
struct LegalityFrame {
    int s, x, k;
    BitBoard target;   // squares a man other than the king must reach
    BitBoard shields;  // the mover's men that alone shield its king
};

// One pass over [p, end): keeps the legal moves with their captured piece's
// code, fills a removed move's place with the last one, returns the new
// end. With Unhindered (no check, no shield) every move other than en
// passant and the king's stands.
template <bool Unhindered>
TreeLeaf* KeepLegal(const LegalityFrame& f, TreeLeaf* p, TreeLeaf* end) {
    const int kingFrom = f.k << 6;
    while (p < end) {
        int m = p->move;
        int to = TOSQ(m);
        bool legal = true;
        if ((m & (MOVE_EN_PASSANT | MOVE_FROM_MASK)) == kingFrom) {
            if (!(m & MOVE_CASTLE)) {
                FlipOccupancy(f.k);
                legal = !SqAtakd(to, f.x);
                FlipOccupancy(f.k);
            }
        } else if (m & MOVE_EN_PASSANT) {
            MakeMove(f.s, &p->move);
            legal = !SqAtakd(f.k, f.x);
            UnmakeMove(f.x, &p->move);
        } else if (!Unhindered) {
            BitBoard tb = BitPosArray[to];
            int from = FROMSQ(m);
            legal = (f.target & tb) != 0;
            if (legal && (f.shields & BitPosArray[from]))
                legal = (Ray[f.k][directions[f.k][from]] & tb) != 0;
        }
        if (legal) {
            p->move = m | cboard[to] << 15;
            p++;
        } else {
            *p = *--end;
        }
    }
    return end;
}

}  // namespace

// The result is the plain test's: play the move, see whether the mover's
// king is attacked, take it back. That test is run only for en passant,
// which can open two lines at once; the other moves are judged from the
// position as it stands, which gives the same answer far faster:
// - a king move is legal when its destination is not attacked with the king
//   lifted off the board (castling was checked square by square already);
// - another move of a man that alone shields the king from an enemy slider
//   must stay on that line;
// - in check, a move other than the king's must take the single checker or
//   step between it and the king.
// Kept moves get the captured piece's code, as MakeMove would give them.
void FilterIllegalMoves(int ply) {
    LegalityFrame f;
    f.s = board.sideToMove;
    f.x = f.s ^ 1;
    f.k = board.kingSquare[f.s];
    const int k = f.k;
    const BitBoard* o = board.byPiece[f.x];

    BitBoard checkers = AttackTo(k, f.x);
    f.target = ~BitBoard(0);
    if (checkers) {
        if (checkers & (checkers - 1)) {
            f.target = 0;
        } else {
            int c = FirstSquare(checkers);
            f.target = FromToRay[k][c] | BitPosArray[c];
        }
    }
    BitBoard shields = 0;
    BitBoard snipers = ((o[PIECE_BISHOP] | o[PIECE_QUEEN]) & MoveArray[PIECE_BISHOP][k]) |
                       ((o[PIECE_ROOK] | o[PIECE_QUEEN]) & MoveArray[PIECE_ROOK][k]);
    for (snipers &= ~checkers; snipers;) {
        int c = FirstSquare(snipers);
        snipers &= NotBitPosArray[c];
        BitBoard between = board.occupied & Between(k, c);
        if ((between & (between - 1)) == 0) shields |= between;
    }
    f.shields = shields & board.bySide[f.s];

    TreeLeaf* end = TreePtr[ply + 1];
    TreeLeaf* kept = checkers == 0 && f.shields == 0 ? KeepLegal<true>(f, TreePtr[ply], end)
                                                     : KeepLegal<false>(f, TreePtr[ply], end);
    CountGenerated(static_cast<int>(kept - end));
    TreePtr[ply + 1] = kept;
}

int GenRootMoves() {
    TreePtr[2] = TreePtr[1];
    GenMoves(1);
    FilterIllegalMoves(1);
    return static_cast<int>(TreePtr[2] - TreePtr[1]);
}
