// King safety in the middlegame (shelter, open files, castling, pressure on
// the king's quarter) and king activity in the endgame.
#include <algorithm>

#include "engine/board/tables.h"
#include "engine/eval/eval.h"
#include "engine/eval/evalutil.h"

using evalutil::Activity;
using evalutil::FewCount;

namespace {

// Middlegame king placement, rank 1 first.
constexpr int KingSq[64] = {
    24, 24, 24, 16, 16, 0,  32, 32,  // rank 1
    24, 20, 16, 12, 12, 16, 20, 24,  // rank 2
    16, 12, 8,  4,  4,  8,  12, 16,  // rank 3
    12, 8,  4,  0,  0,  4,  8,  12,  // rank 4
    12, 8,  4,  0,  0,  4,  8,  12,  // rank 5
    16, 12, 8,  4,  4,  8,  12, 16,  // rank 6
    24, 20, 16, 12, 12, 16, 20, 24,  // rank 7
    24, 24, 24, 16, 16, 0,  32, 32,  // rank 8
};

// Middlegame and endgame placement blended by phase.
constexpr int Placement(int k, int phase) {
    return (KingSq[k] * (6 - phase) + EndingKing[k] * phase) / 6;
}
// The same for the phases 0 to 5 that reach the middlegame score.
struct PlacementTable {
    int v[6][64];
};
constexpr PlacementTable MakePlacement() {
    PlacementTable t{};
    for (int p = 0; p < 6; p++)
        for (int k = 0; k < 64; k++) t.v[p][k] = Placement(k, p);
    return t;
}
constexpr PlacementTable PLACEMENT = MakePlacement();

// The king's steps onto the rank in front of it, per colour and square.
struct FrontTable {
    BitBoard v[2][64];
};
constexpr FrontTable MakeFront() {
    FrontTable t{};
    for (int k = 0; k < 64; k++) {
        const int r = k >> 3, f = k & 7;
        for (int side = 0; side < 2; side++) {
            const int front = side == SIDE_WHITE ? r + 1 : r - 1;
            if (front < 0 || front > 7) continue;
            for (int g = f - 1; g <= f + 1; g++)
                if (g >= 0 && g <= 7) t.v[side][k] |= SquareBit(front * 8 + g);
        }
    }
    return t;
}
constexpr FrontTable FRONT = MakeFront();

// Shelter by number of covering pawns.
constexpr int pawncover[9] = {-60, -30, 0, 5, 30, 30, 30, 30, 30};
// Eighths of the middlegame score kept, by phase.
constexpr int factor[9] = {7, 8, 8, 7, 6, 5, 4, 2, 0};

// The three pawns in front of each wing, per colour: [side][0] king side
// (f, g, h), [side][1] queen side (a, b, c).
constexpr BitBoard WING_PAWNS[2][2] = {
    {SquareBit(F2) | SquareBit(G2) | SquareBit(H2), SquareBit(A2) | SquareBit(B2) | SquareBit(C2)},
    {SquareBit(F7) | SquareBit(G7) | SquareBit(H7), SquareBit(A7) | SquareBit(B7) | SquareBit(C7)}};

// A king on its first rank with every flight square on the second rank taken
// by its own pawns.
int BackRank(int s, int k, BitBoard ownPawns) {
    if (phase <= 3 || RANK(k) != rank8[s ^ 1]) return 0;
    const BitBoard flight = MoveArray[PIECE_KING][k] & RankBit[rank7[s ^ 1]];
    return (flight & ownPawns) == flight ? -40 : 0;
}

int Endgame(int s, int k) {
    const int x = s ^ 1;
    const BitBoard steps = MoveArray[PIECE_KING][k];
    int S = EndingKing[k] +
            Activity(steps, evalutil::Weights(DistMap[board.kingSquare[x]][2], DistMap[k][2]));

    // Close to the pawns: in front of white ones, on black ones.
    for (BitBoard b = board.byPiece[SIDE_WHITE][PIECE_PAWN]; b; b = WithoutAnySquare(b)) {
        const int sq = AnySquare(b);
        S += 5 -
             10 * distance[k][sq < A8 ? sq + 8
                                      : sq];  // a hand-made pawn on rank 8 has no square in front
    }
    for (BitBoard b = board.byPiece[SIDE_BLACK][PIECE_PAWN]; b; b = WithoutAnySquare(b)) {
        const int sq = AnySquare(b);
        S += 5 - distance[k][sq];
    }
    if (steps & weaked[x]) S += 4;
    return S + BackRank(s, k, board.byPiece[s][PIECE_PAWN]);
}

[[gnu::always_inline]] inline int KingTerms(int side) {
    const int s = side;
    const int x = s ^ 1;
    const int k = board.kingSquare[s];
    if (phase > 5) return Endgame(s, k);

    const int kf = ROW(k);
    const int xkf = ROW(board.kingSquare[x]);
    const BitBoard P = board.byPiece[s][PIECE_PAWN];
    const BitBoard E = board.byPiece[x][PIECE_PAWN];
    const bool white = s == SIDE_WHITE;

    // Pawn cover on the rank in front of the king.
    const int cover = FewCount(P & FRONT.v[s][k]);
    int S = (phase >= 0 ? PLACEMENT.v[phase][k] : Placement(k, phase)) + pawncover[cover];

    // Castling prospects: the cover of the wing the king can still go to.
    if (!board.hasCastled[s]) {
        const int home = CastlingOf(s, false).kingFrom;
        if (k == home && Mvboard[home] == 0) {
            const BitBoard rooks = board.byPiece[s][PIECE_ROOK];
            const int shortRook = CastlingOf(s, false).rookFrom,
                      longRook = CastlingOf(s, true).rookFrom;
            int c2 = -1;
            if ((rooks & BitPosArray[shortRook]) && Mvboard[shortRook] == 0)
                c2 = FewCount(P & WING_PAWNS[s][0]);
            if ((rooks & BitPosArray[longRook]) && Mvboard[longRook] == 0)
                c2 = FewCount(P & WING_PAWNS[s][1]);
            if (c2 >= 0) S += pawncover[c2];
        }
    }

    if (s == computer && kf >= 5 && !(P & FileBit[6]) && cboard[white ? F2 : F7] == PIECE_PAWN)
        S -= 30;

    // Open and half-open files at and beside the king.
    const int nextFile = (kf == 0 || kf >= 4) && kf != 7 ? kf + 1 : kf - 1;
    for (const int f : {kf, nextFile}) {
        if (!(P & FileBit[f])) S -= 10;
        if (!(E & FileBit[f])) S -= 6;
    }

    // Holes in the pawn chain of a castled king.
    if (board.hasCastled[s]) {
        if (kf >= 5 && (P & WING_PAWNS[s][0]) != WING_PAWNS[s][0]) S -= 20;
        if (kf <= 3 && (P & WING_PAWNS[s][1]) != WING_PAWNS[s][1]) S -= 20;
    }

    if (s == computer) {
        const BitBoard* foe = board.byPiece[x];
        if (kf >= 4 && foe[PIECE_QUEEN] && foe[PIECE_ROOK] && !((P | E) & FileBit[7])) S -= 600;
        const BitBoard rooks = board.byPiece[s][PIECE_ROOK];
        if (kf >= 5) {
            const BitBoard shut = white ? mask_kr_trapped_w[7 - kf] : mask_kr_trapped_b[7 - kf];
            if (rooks & shut) S -= 10;
        } else if (kf <= 2) {
            const BitBoard shut = white ? mask_qr_trapped_w[kf] : mask_qr_trapped_b[kf];
            if (rooks & shut) S -= 10;
        }
    }

    // Opposite castling: a pawn on g3/b3 (g6/b6) gives the enemy's storm a hook.
    if (kf >= 5 && xkf <= 2) {
        const BitBoard hook = white ? SquareBit(G3) : SquareBit(G6);
        const BitBoard storm = SquareBit(F4) | SquareBit(H4) | SquareBit(F5) | SquareBit(H5);
        if ((P & hook) && (E & storm)) S -= 13;
    } else if (kf <= 3 && xkf >= 5) {
        const BitBoard hook = white ? SquareBit(B3) : SquareBit(B6);
        const BitBoard storm = SquareBit(A4) | SquareBit(C4) | SquareBit(A5) | SquareBit(C5);
        if ((P & hook) && (E & storm)) S -= 13;
    }

    // Enemy men in the king's quarter outnumbering its defenders.
    const BitBoard zone = boardhalf[s] & boardside[kf <= 3 ? 1 : 0];
    const BitBoard intruders = board.bySide[x] & zone;
    if (intruders) {
        const int A = PopCount(intruders);
        const int D = PopCount(pieces[s] & zone);
        if (D < A) S -= 50 * (A - D);
    }

    // Material beyond the start's (promotions) gives a negative phase.
    S = factor[std::max(phase, 0)] * S / 8;
    return S + BackRank(s, k, P);
}

}  // namespace

int ScoreK(int side) { return KingTerms(side); }
int KingLead(int side) { return KingTerms(side) - KingTerms(side ^ 1); }
