#include "engine/movegen/attacks.h"

BitBoard Ataks[2][7];
BitBoard SliderAtaks[64];
BitBoard pinned;

namespace {

// Direct pawn, knight and king attackers of sq among s's men.
inline BitBoard ShortAttackers(int sq, int s) {
    const BitBoard* p = board.byPiece[s];
    return (p[PIECE_KNIGHT] & MoveArray[PIECE_KNIGHT][sq]) |
           (p[PIECE_KING] & MoveArray[PIECE_KING][sq]) |
           (p[PIECE_PAWN] & MoveArray[ptype[s ^ 1]][sq]);
}

// The sliders among diag (bishop-like) and straight (rook-like) men that
// attack sq. One line lookup per slider type replaces walking the
// candidates: the first man on each line is exactly the candidate with a
// free path. No lookup when no candidate stands on the empty board's lines.
inline BitBoard SliderAttackers(int sq, BitBoard diag, BitBoard straight) {
    BitBoard a = 0;
    if (diag & MoveArray[PIECE_BISHOP][sq]) a |= diag & BishopAttacks(sq);
    if (straight & MoveArray[PIECE_ROOK][sq]) a |= straight & RookAttacks(sq);
    return a;
}

// Attacks of a slider on sq along the directions lo..hi, seeing through
// the men in clear.
BitBoard RaysThrough(int sq, int lo, int hi, BitBoard clear) {
    BitBoard a = 0;
    for (int k = lo; k <= hi; k++) {
        BitBoard b = board.occupied & Ray[sq][k] & ~clear;
        if (b == 0) {
            a |= Ray[sq][k];
        } else {
            // Directions 0, 1, 4 and 5 run toward lower square numbers.
            bool upward = !(k == 0 || k == 1 || k == 4 || k == 5);
            a |= FromToRay[sq][Nearest(b, upward)];
        }
    }
    return a;
}

}  // namespace

BitBoard AttackTo(int sq, int s) {
    const BitBoard* p = board.byPiece[s];
    return ShortAttackers(sq, s) |
           SliderAttackers(sq, p[PIECE_BISHOP] | p[PIECE_QUEEN], p[PIECE_ROOK] | p[PIECE_QUEEN]);
}

BitBoard AttackToBoth(int sq) {
    const BitBoard* w = board.byPiece[SIDE_WHITE];
    const BitBoard* b = board.byPiece[SIDE_BLACK];
    // Knights and kings of both sides share their lookups.
    return ((w[PIECE_KNIGHT] | b[PIECE_KNIGHT]) & MoveArray[PIECE_KNIGHT][sq]) |
           ((w[PIECE_KING] | b[PIECE_KING]) & MoveArray[PIECE_KING][sq]) |
           (w[PIECE_PAWN] & MoveArray[ptype[SIDE_BLACK]][sq]) |
           (b[PIECE_PAWN] & MoveArray[ptype[SIDE_WHITE]][sq]) |
           SliderAttackers(sq, w[PIECE_BISHOP] | w[PIECE_QUEEN] | b[PIECE_BISHOP] | b[PIECE_QUEEN],
                           w[PIECE_ROOK] | w[PIECE_QUEEN] | b[PIECE_ROOK] | b[PIECE_QUEEN]);
}

BitBoard AttackXTo(int sq, int s) {
    const BitBoard* p = board.byPiece[s];
    const BitBoard* o = board.byPiece[s ^ 1];
    BitBoard pawns = p[PIECE_PAWN] & MoveArray[ptype[s ^ 1]][sq];
    BitBoard a = (p[PIECE_KNIGHT] & MoveArray[PIECE_KNIGHT][sq]) |
                 (p[PIECE_KING] & MoveArray[PIECE_KING][sq]);

    BitBoard clear = p[PIECE_BISHOP] | p[PIECE_QUEEN] | o[PIECE_BISHOP] | o[PIECE_QUEEN] | pawns;
    BitBoard c = pawns | ((p[PIECE_BISHOP] | p[PIECE_QUEEN]) & MoveArray[PIECE_BISHOP][sq]);
    for (; c; c = WithoutAnySquare(c)) {
        int t = AnySquare(c);
        if ((board.occupied & Between(sq, t) & ~clear) == 0) a |= BitPosArray[t];
    }

    clear = p[PIECE_ROOK] | p[PIECE_QUEEN] | o[PIECE_ROOK] | o[PIECE_QUEEN];
    c = (p[PIECE_ROOK] | p[PIECE_QUEEN]) & MoveArray[PIECE_ROOK][sq];
    for (; c; c = WithoutAnySquare(c)) {
        int t = AnySquare(c);
        if ((board.occupied & Between(sq, t) & ~clear) == 0) a |= BitPosArray[t];
    }
    return a;
}

BitBoard AttackXFrom(int sq, int s) {
    const BitBoard* p = board.byPiece[s];
    switch (cboard[sq]) {
        case PIECE_PAWN: return MoveArray[ptype[s]][sq];
        case PIECE_KNIGHT: return MoveArray[PIECE_KNIGHT][sq];
        case PIECE_KING: return MoveArray[PIECE_KING][sq];
        case PIECE_BISHOP: return RaysThrough(sq, 0, 3, p[PIECE_BISHOP] | p[PIECE_QUEEN]);
        case PIECE_ROOK: return RaysThrough(sq, 4, 7, p[PIECE_ROOK] | p[PIECE_QUEEN]);
        case PIECE_QUEEN:
            return RaysThrough(sq, 0, 3, p[PIECE_BISHOP] | p[PIECE_QUEEN]) |
                   RaysThrough(sq, 4, 7, p[PIECE_ROOK] | p[PIECE_QUEEN]);
        default: return 0;
    }
}

void GenAtaks() {
    for (int s = SIDE_WHITE; s <= SIDE_BLACK; s++) {
        BitBoard* a = Ataks[s];
        const BitBoard* p = board.byPiece[s];
        for (int k = 0; k < 7; k++) a[k] = 0;
        for (BitBoard b = p[PIECE_KNIGHT]; b; b = WithoutAnySquare(b))
            a[PIECE_KNIGHT] |= MoveArray[PIECE_KNIGHT][AnySquare(b)];
        for (BitBoard b = p[PIECE_BISHOP]; b; b = WithoutAnySquare(b)) {
            const int sq = AnySquare(b);
            a[PIECE_BISHOP] |= SliderAtaks[sq] = BishopAttacks(sq);
        }
        for (BitBoard b = p[PIECE_ROOK]; b; b = WithoutAnySquare(b)) {
            const int sq = AnySquare(b);
            a[PIECE_ROOK] |= SliderAtaks[sq] = RookAttacks(sq);
        }
        for (BitBoard b = p[PIECE_QUEEN]; b; b = WithoutAnySquare(b)) {
            const int sq = AnySquare(b);
            a[PIECE_QUEEN] |= SliderAtaks[sq] = QueenAttacks(sq);
        }
        for (BitBoard b = p[PIECE_KING]; b; b = WithoutAnySquare(b))
            a[PIECE_KING] |= MoveArray[PIECE_KING][AnySquare(b)];
        a[PIECE_PAWN] = PawnAttacks(s, p[PIECE_PAWN]);
        a[0] = a[1] | a[2] | a[3] | a[4] | a[5] | a[6];
    }
}

void FindPins(BitBoard* out) {
    BitBoard pins = 0;
    for (int s = SIDE_WHITE; s <= SIDE_BLACK; s++) {
        int x = s ^ 1;
        const BitBoard* p = board.byPiece[s];
        const BitBoard* o = board.byPiece[x];
        const BitBoard sliders = p[PIECE_BISHOP] | p[PIECE_ROOK] | p[PIECE_QUEEN];
        if (!sliders) continue;
        const BitBoard loose = ~Ataks[x][0];  // x's men nobody of x defends
        // What each kind of slider gains by a pin: a more valuable man, the
        // king, or one nobody defends.
        BitBoard targets[PIECE_QUEEN + 1];
        targets[PIECE_BISHOP] = o[PIECE_ROOK] | o[PIECE_QUEEN] | o[PIECE_KING] |
                                ((o[PIECE_BISHOP] | o[PIECE_KNIGHT]) & loose);
        targets[PIECE_ROOK] = o[PIECE_QUEEN] | o[PIECE_KING] |
                              ((o[PIECE_ROOK] | o[PIECE_BISHOP] | o[PIECE_KNIGHT]) & loose);
        targets[PIECE_QUEEN] =
            o[PIECE_KING] |
            ((o[PIECE_QUEEN] | o[PIECE_ROOK] | o[PIECE_BISHOP] | o[PIECE_KNIGHT]) & loose);
        for (BitBoard sl = sliders; sl; sl = WithoutAnySquare(sl)) {
            int a = AnySquare(sl);
            // The shielding man is one the slider hits; a target it hits
            // has nothing between.
            const BitBoard hits = SliderAtaks[a];
            if (!(hits & board.bySide[x])) continue;
            const int kind = cboard[a];
            for (BitBoard t = targets[kind] & MoveArray[kind][a] & ~hits; t;
                 t = WithoutAnySquare(t)) {
                int ts = AnySquare(t);
                BitBoard between = board.occupied & Between(ts, a);
                // Exactly one man between, and one of x's: no count needed.
                if ((between & board.bySide[x]) && !(between & (between - 1))) pins |= between;
            }
        }
    }
    *out = pins;
}

int MateScan(int s) {
    int x = s ^ 1;
    if (board.byPiece[x][PIECE_QUEEN] == 0) return 0;
    int q = FirstSquare(board.byPiece[x][PIECE_QUEEN]);
    int k = board.kingSquare[s];
    BitBoard ring = MoveArray[PIECE_KING][k];
    // A queen off every line through the king's ring is answered by one
    // lookup, without the occupancy.
    if (!(MoveArray[PIECE_QUEEN][q] & ring)) return 0;
    // Only the kinds of line that meet the ring need the occupancy.
    BitBoard reach = 0;
    if (MoveArray[PIECE_BISHOP][q] & ring) reach = BishopAttacks(q) & ring;
    if (MoveArray[PIECE_ROOK][q] & ring) reach |= RookAttacks(q) & ring;
    BitBoard kingBit = board.byPiece[s][PIECE_KING];
    for (BitBoard t = reach; t; t = WithoutAnySquare(t)) {
        int ts = AnySquare(t);
        if (AttackTo(ts, s) == kingBit && AttackXTo(ts, x) != board.byPiece[x][PIECE_QUEEN])
            return 1;
    }
    return 0;
}
