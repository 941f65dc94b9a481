// Piece terms: activity, outposts, files and ranks of the knights, bishops,
// rooks and queens; development; bishops trapped on the a- and h-files.
#include "engine/board/tables.h"
#include "engine/eval/eval.h"
#include "engine/eval/evalutil.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/swap.h"

using evalutil::Activity;
using evalutil::FewCount;
using evalutil::ForEachSquare;
using evalutil::Several;
using evalutil::Single;

namespace {

struct OutpostTable {
    int v[2][64];
};
constexpr OutpostTable MakeOutpost() {
    OutpostTable t{};
    // White: c4-f4, b5-g5, c6-f6, d7, e7; black the mirror image.
    for (int sq = C4; sq <= F4; sq++) t.v[SIDE_WHITE][sq] = 1;
    for (int sq = B5; sq <= G5; sq++) t.v[SIDE_WHITE][sq] = 1;
    for (int sq = C6; sq <= F6; sq++) t.v[SIDE_WHITE][sq] = 1;
    t.v[SIDE_WHITE][D7] = t.v[SIDE_WHITE][E7] = 1;
    for (int sq = 0; sq < 64; sq++) t.v[SIDE_BLACK][sq] = t.v[SIDE_WHITE][sq ^ 56];
    return t;
}
constexpr OutpostTable Outpost = MakeOutpost();

// Starting squares of the knights and bishops.
constexpr BitBoard nn[2] = {SquareBit(B1) | SquareBit(G1), SquareBit(B8) | SquareBit(G8)};
constexpr BitBoard bb[2] = {SquareBit(C1) | SquareBit(F1), SquareBit(C8) | SquareBit(F8)};

// The moves that make a pawn's early moves too many: one on the wing files
// a, b, g and h, two in the centre (one step there is fine).
struct PawnMovesTable {
    int v[64];
};
constexpr PawnMovesTable MakePawnMoves() {
    PawnMovesTable t{};
    for (int sq = 0; sq < 64; sq++) {
        const int f = sq & 7;
        t.v[sq] = (f <= 1 || f >= 6) ? 1 : 2;
    }
    return t;
}
constexpr PawnMovesTable PawnMovesAllowed = MakePawnMoves();

// What every piece scorer of one colour needs about the position.
struct Sides {
    int s, x;
    BitBoard ownPawns, enemyPawns;
    evalutil::ActivityWeights weights;
    BitBoard enemyWeak;
};

inline Sides Look(int s) {
    const int x = s ^ 1;
    return {s,
            x,
            board.byPiece[s][PIECE_PAWN],
            board.byPiece[x][PIECE_PAWN],
            evalutil::Weights(DistMap[board.kingSquare[x]][2], DistMap[board.kingSquare[s]][2]),
            weaked[x]};
}

// The attacks seeing through own sliders of the same line (AttackXFrom's
// set): where a plain attack lands on such a slider, the line goes on as
// that slider's own attack beyond it, which GenAtaks already holds; a chain
// of them is followed man by man. seeThrough must hold only sliders moving
// along every line of the plain set they stand on.
inline BitBoard XrayAttacks(int sq, BitBoard plain, BitBoard seeThrough) {
    BitBoard x = plain;
    for (BitBoard hit = plain & seeThrough; hit;) {
        const int t = AnySquare(hit);
        hit = WithoutAnySquare(hit);
        const BitBoard beyond = SliderAtaks[t] & Ray[t][directions[sq][t]];
        x |= beyond;
        hit |= beyond & seeThrough;
    }
    return x;
}

// Outpost bonus for a minor piece: the square is an outpost and no enemy pawn
// on a neighbouring file can ever chase the piece away.
inline int OutpostBonus(const Sides& v, int sq, int plain, int defended) {
    if (!Outpost.v[v.s][sq] || (v.enemyPawns & PassedPawnMask[v.s][sq] & IsolaniMask[ROW(sq)]))
        return 0;
    return (v.ownPawns & MoveArray[ptype[v.x]][sq]) ? defended : plain;
}

// The scorers below take what Look gives, so that one evaluation works it
// out once a side rather than once a piece kind. ScorePieces takes them in
// line: four calls a side cost more than their shared set-up.
[[gnu::always_inline]] inline int KnightTerms(const Sides& v) {
    const BitBoard N = board.byPiece[v.s][PIECE_KNIGHT];
    if (!N) return 0;
    int score = -30 * FewCount(N & pinned);
    for (BitBoard b = N; b; b = WithoutAnySquare(b)) {
        const int sq = AnySquare(b);
        const BitBoard X = MoveArray[PIECE_KNIGHT][sq];  // a knight sees through nothing
        score += Activity(X, v.weights);
        if (rings[3] & BitPosArray[sq]) score -= 13;
        score += OutpostBonus(v, sq, 10, 20);
        if (X & v.enemyWeak) score += 2;
    }
    return score;
}

[[gnu::always_inline]] inline int BishopTerms(const Sides& v) {
    const int side = v.s;
    const BitBoard B = board.byPiece[side][PIECE_BISHOP];
    if (!B) return 0;
    const int k = board.kingSquare[side];
    const BitBoard seeThrough = B | board.byPiece[side][PIECE_QUEEN];
    int score = -30 * FewCount(B & pinned);
    for (BitBoard b = B; b; b = WithoutAnySquare(b)) {
        const int sq = AnySquare(b);
        const BitBoard plain = SliderAtaks[sq];
        score += Activity(XrayAttacks(sq, plain, seeThrough), v.weights);
        score += OutpostBonus(v, sq, 8, 16);
        // Fianchetto in front of the castled king.
        if (side == SIDE_WHITE) {
            if ((sq == G2 && k >= F1 && k <= H1) || (sq == B2 && k <= C1)) score += 8;
        } else if ((sq == G7 && k >= F8) || (sq == B7 && k >= A8 && k <= C8)) {
            score += 8;
        }
        if (plain & v.enemyWeak) score += 2;
    }
    if (Several(B)) score += 18;
    return score;
}

[[gnu::always_inline]] inline int RookTerms(const Sides& v) {
    const int side = v.s;
    const BitBoard R = board.byPiece[side][PIECE_ROOK];
    if (!R) return 0;
    const int kx = board.kingSquare[v.x];
    const BitBoard whitePassed = passed[SIDE_WHITE];
    const BitBoard blackPassed = passed[SIDE_BLACK];
    const BitBoard seeThrough = R | board.byPiece[side][PIECE_QUEEN];
    int score = -50 * FewCount(R & pinned);
    for (BitBoard b = R; b; b = WithoutAnySquare(b)) {
        const int sq = AnySquare(b);
        const int f = ROW(sq);
        const BitBoard file = FileBit[f];
        const BitBoard plain = SliderAtaks[sq];
        score += Activity(XrayAttacks(sq, plain, seeThrough), v.weights);

        if (phase < 7 && !(v.ownPawns & file)) {
            if (f == 5 && ROW(kx) >= 4) score += 40;
            score += (v.enemyPawns & file) ? 5 : 11;
        }

        // Behind a passed pawn is good, in front of it bad (either colour's).
        if (phase > 6 && (whitePassed & file & boardhalf[SIDE_BLACK])) {
            if (Single(whitePassed & Ray[sq][7]))
                score += 6;
            else if (whitePassed & Ray[sq][4])
                score -= 10;
        }
        if (blackPassed & file & boardhalf[SIDE_WHITE]) {
            if (Single(blackPassed & Ray[sq][4]))
                score += 6;
            else if (blackPassed & Ray[sq][7])
                score -= 10;
        }

        if (plain & v.enemyWeak) score += 2;
        if (RANK(sq) == rank7[side] &&
            (RANK(kx) == rank8[side] || (v.enemyPawns & RankBit[RANK(sq)])))
            score += 30;
    }
    return score;
}

[[gnu::always_inline]] inline int QueenTerms(const Sides& v) {
    const int side = v.s;
    const BitBoard Q = board.byPiece[side][PIECE_QUEEN];
    if (!Q) return side == computer ? -25 : 0;
    const int kx = board.kingSquare[v.x];
    const BitBoard* own = board.byPiece[side];
    const BitBoard diagonal = own[PIECE_BISHOP] | Q;
    const BitBoard straight = own[PIECE_ROOK] | Q;
    int score = -90 * FewCount(Q & pinned);
    for (BitBoard b = Q; b; b = WithoutAnySquare(b)) {
        const int sq = AnySquare(b);
        const BitBoard plain = SliderAtaks[sq];
        const BitBoard lined =
            (diagonal & MoveArray[PIECE_BISHOP][sq]) | (straight & MoveArray[PIECE_ROOK][sq]);
        score += Activity(XrayAttacks(sq, plain, lined), v.weights);
        if (distance[sq][kx] < 3) score += 12;
        if (plain & v.enemyWeak) score += 2;
    }
    return score;
}

}  // namespace

int ScoreN(int side) { return KnightTerms(Look(side)); }
int ScoreB(int side) { return BishopTerms(Look(side)); }
int ScoreR(int side) { return RookTerms(Look(side)); }
int ScoreQ(int side) { return QueenTerms(Look(side)); }

namespace {

[[gnu::always_inline]] inline int PieceTerms(int side) {
    const Sides v = Look(side);
    return KnightTerms(v) + BishopTerms(v) + RookTerms(v) + QueenTerms(v);
}

}  // namespace

int ScorePieces(int side) { return PieceTerms(side); }
int PiecesLead(int side) { return PieceTerms(side) - PieceTerms(side ^ 1); }

namespace {

[[gnu::always_inline]] inline int Development(int side) {
    const BitBoard* mine = board.byPiece[side];
    // The knights' and bishops' home squares differ: one count for both.
    int score = -8 * FewCount((mine[PIECE_KNIGHT] & nn[side]) | (mine[PIECE_BISHOP] & bb[side]));
    if (board.hasCastled[side] || GameCnt >= 38) return score;

    score -= Mvboard[board.kingSquare[side]] > 0 ? 28 : 8;
    ForEachSquare(mine[PIECE_ROOK], [&](int sq) {
        if (Mvboard[sq] > 0) score -= 20;
    });
    if (mine[PIECE_QUEEN] && Mvboard[FirstSquare(mine[PIECE_QUEEN])] > 0) score -= 40;
    ForEachSquare(mine[PIECE_KNIGHT] | mine[PIECE_BISHOP], [&](int sq) {
        if (Mvboard[sq] >= 2) score -= 7;
    });
    // Wing pawns should stay put; centre pawns may take one step. A pawn on
    // its own second rank has never moved.
    ForEachSquare(mine[PIECE_PAWN] & ~brank7[side ^ 1], [&](int sq) {
        if (Mvboard[sq] >= PawnMovesAllowed.v[sq]) score -= 6;
    });
    return score;
}

}  // namespace

int ScoreDev(int side) { return Development(side); }
int DevelopmentLead(int side) { return Development(side) - Development(side ^ 1); }

int BishopTrappedOnCorner(int side) {
    const BitBoard B = board.byPiece[side][PIECE_BISHOP];
    const BitBoard enemyPawns = board.byPiece[side ^ 1][PIECE_PAWN];
    // Bishop square and the pawn it would have to take to get out.
    static constexpr int trap[2][2][2] = {{{A7, B6}, {H7, G6}}, {{A2, B3}, {H2, G3}}};
    int score = 0;
    for (const auto& t : trap[side]) {
        if ((B & SquareBit(t[0])) && (enemyPawns & SquareBit(t[1])) &&
            SwapOff(MOVE(t[0], t[1])) < 0)
            score -= 250;
    }
    return score;
}
