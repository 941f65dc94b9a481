// Evaluation driver: material, the bare-king and one-pawn endings, the two
// lazy stages with their self-adjusting margins, and the corrections for
// trades, opposite bishops and material that cannot win.
#include <algorithm>

#include "engine/board/tables.h"
#include "engine/eval/endgame.h"
#include "engine/eval/eval.h"
#include "engine/eval/evalutil.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/swap.h"

using evalutil::Ranks;
using evalutil::Several;
using evalutil::Single;

// For each side to move, the largest attack-stage score and the largest whole positional score met
// so far. Evaluate only raises them and uses them as margins for skipping work.
int lazyscore[2];
int maxposnscore[2];
int EvalCall;
int EvalCnt;
std::int16_t RootPieces;
std::int16_t RootPawns;

// Each side's seventh and eighth rank as that side sees them, so Black's are rank indexes 1 and 0.
const BitBoard brank7[2] = {Ranks(6, 6), Ranks(1, 1)};
const BitBoard brank8[2] = {Ranks(7, 7), Ranks(0, 0)};

namespace {

constexpr BitBoard LightSquares() {
    BitBoard b = 0;
    for (int sq = 0; sq < 64; sq++)
        if (((sq >> 3) + (sq & 7)) & 1) b |= SquareBit(sq);
    return b;
}

// Distance of a king from the corners a1 and h8: 70 - 10 * |rank + file - 7|.
struct KBNKTable {
    int v[64];
};
// Example: a1 gives d = -7 and h8 gives 7, both 0 in the table, while e4 (rank 3, file 4) gives
// 70. ScoreKBNK subtracts the value, so those corners score best for the winner.
constexpr KBNKTable MakeKBNK() {
    KBNKTable t{};
    for (int sq = 0; sq < 64; sq++) {
        const int d = (sq >> 3) + (sq & 7) - 7;
        t.v[sq] = 70 - 10 * (d < 0 ? -d : d);
    }
    return t;
}
constexpr KBNKTable KBNK = MakeKBNK();

inline int Relative(int side, int winner, int bonus) {
    return (side == winner ? bonus : -bonus) + board.material[side] - board.material[side ^ 1];
}

// DoubleQR7, taken in line by Evaluate: the ARM compiler would call it.
[[gnu::always_inline]] inline int HeavyOnSeventh(int side) {
    const int x = side ^ 1;
    const BitBoard heavy = board.byPiece[side][PIECE_ROOK] | board.byPiece[side][PIECE_QUEEN];
    // Two or more rooks and queens must stand there, and a target is needed as well: the enemy
    // king on its back rank or an enemy pawn on that seventh.
    if (!Several(heavy & brank7[side])) return 0;
    if ((BitPosArray[board.kingSquare[x]] & brank8[side]) ||
        (board.byPiece[x][PIECE_PAWN] & brank7[side]))
        return 30;
    return 0;
}

}  // namespace

const BitBoard WHITESQUARES = LightSquares();
const BitBoard BLACKSQUARES = ~LightSquares();

int DoubleQR7(int side) { return HeavyOnSeventh(side); }

int LoneKing(int side, int loser) {
    const int w = loser ^ 1;
    if (board.material[w] == 700 && Single(board.byPiece[w][PIECE_BISHOP]) &&
        Single(board.byPiece[w][PIECE_KNIGHT]))
        return ScoreKBNK(side, loser);
    const int kW = board.kingSquare[w];
    const int kL = board.kingSquare[loser];
    // The bonus grows as the kings come closer, 6 points for each unit of taxicab distance, and as
    // the lone king stands on squares with a lower EndingKing value.
    const int bonus = 150 - 6 * taxicab[kW][kL] - EndingKing[kL];
    return Relative(side, w, bonus);
}

int ScoreKBNK(int side, int loser) {
    const int w = loser ^ 1;
    const int kW = board.kingSquare[w];
    const int kL = board.kingSquare[loser];
    const int nsq = FirstSquare(board.byPiece[w][PIECE_KNIGHT]);
    const int bsq = FirstSquare(board.byPiece[w][PIECE_BISHOP]);
    // The table drives the king to a1/h8; mirror it for a light-squared bishop.
    const int kLmate = (BitPosArray[bsq] & BLACKSQUARES) ? kL : (kL ^ 7);
    // The ^ 7 above flips the file, so h1 is looked up as a1 and a8 as h8: the light corners take
    // the place of the dark ones.
    int bonus = 300 - 6 * taxicab[kW][kL] - KBNK.v[kLmate] - EndingKing[kL] - taxicab[kL][nsq] -
                taxicab[kL][bsq];
    if (boxes[0] & BitPosArray[kW]) bonus += 20;
    return Relative(side, w, bonus);
}

void EvalSetUpMen() {
    for (int c = SIDE_WHITE; c <= SIDE_BLACK; c++) {
        const BitBoard* p = board.byPiece[c];
        pieces[c] = p[PIECE_KNIGHT] | p[PIECE_BISHOP] | p[PIECE_ROOK] | p[PIECE_QUEEN];
    }
    phase = GamePhase();
}

void EvalSetUpPawns(EvalTerms* t) {
    t->pawn[SIDE_WHITE] = ScoreP(SIDE_WHITE);
    t->pawn[SIDE_BLACK] = ScoreP(SIDE_BLACK);
}

void EvalSetUpAttacks(EvalTerms* t) {
    GenAtaks();
    t->hung[SIDE_WHITE] = EvalHung(SIDE_WHITE);
    t->hung[SIDE_BLACK] = EvalHung(SIDE_BLACK);
    FindPins(&pinned);
}

EvalTerms EvalSetUp() {
    EvalTerms t{};
    EvalSetUpMen();
    EvalSetUpPawns(&t);
    EvalSetUpAttacks(&t);
    return t;
}

// The score is from the side to move's point of view and is built in stages: material, then pawns,
// development and king, then attacks. A stage is skipped when its margin cannot bring the score
// into the window from alpha to beta, so a result outside the window can be coarse.
int Evaluate(int alpha, int beta) {
    const int s = board.sideToMove;
    const int x = s ^ 1;
    const int ms = board.material[s];
    const int mx = board.material[x];

    // Deep in a mate window only the material matters.
    if (alpha > 32512 || beta < -32512) return ms - mx;

    if (ms + mx == 100) return KPK(s);

    const BitBoard* own = board.byPiece[s];
    const BitBoard* foe = board.byPiece[x];
    if (mx == 0 && !own[PIECE_PAWN]) return LoneKing(s, x);
    if (ms == 0 && !foe[PIECE_PAWN]) return LoneKing(s, s);

    EvalSetUpMen();
    EvalCall++;
    const int m = ms - mx;
    int score = m;

    // Example: m = -500 with alpha = 0 and a margin of 200 reaches only -300, so material is
    // enough. With phase above 6 the first positional stage is worked out regardless.
    if ((alpha <= m + maxposnscore[s] && m - maxposnscore[x] <= beta) || phase > 6) {
        EvalTerms t;
        EvalSetUpPawns(&t);
        int P1 = DevelopmentLead(s);
        P1 += t.pawn[s];
        P1 -= t.pawn[x];
        P1 += KingLead(s);
        P1 += BishopTrapped(s);
        P1 -= BishopTrapped(x);
        P1 += HeavyOnSeventh(s);
        P1 -= HeavyOnSeventh(x);
        score = m + P1;

        if (alpha <= score + lazyscore[s] && score - lazyscore[s] <= beta) {
            EvalCnt++;
            EvalSetUpAttacks(&t);
            int P2 = PiecesLead(s);
            P2 -= 20 * (t.hung[s] - t.hung[x]);
            // Raised only after both stages have run; a larger margin makes later calls skip less.
            lazyscore[s] = std::max(lazyscore[s], P2);
            maxposnscore[s] = std::max(maxposnscore[s], P1 + P2);
            score = m + P1 + P2;
        }
    }

    // The side ahead likes piece trades and dislikes pawn trades.
    if (m >= 200 || m <= -200) {
        // Trades are counted from the numbers held for the root. Ahead by 300 with three pieces
        // and one pawn gone, the score gains 12 - 8 = 4; for a side behind, the signs turn round.
        const int pieceTrades = RootPieces - PopCount(pieces[SIDE_WHITE] | pieces[SIDE_BLACK]);
        const int pawnTrades = RootPawns - PopCount(board.byPiece[SIDE_WHITE][PIECE_PAWN] |
                                                    board.byPiece[SIDE_BLACK][PIECE_PAWN]);
        if (m >= 200)
            score += 4 * pieceTrades - 8 * pawnTrades;
        else
            score += -4 * pieceTrades + 8 * pawnTrades;
    }

    // Bishops of opposite colours and nothing else: drawish.
    if (phase > 5) {
        // Equality with the bishop set means no knight, rook or queen. A side without a bishop
        // fails the square tests, so each side has at least one.
        const BitBoard wp = pieces[SIDE_WHITE];
        const BitBoard bp = pieces[SIDE_BLACK];
        if (wp == board.byPiece[SIDE_WHITE][PIECE_BISHOP] &&
            bp == board.byPiece[SIDE_BLACK][PIECE_BISHOP] &&
            (((wp & WHITESQUARES) && (bp & BLACKSQUARES)) ||
             ((wp & BLACKSQUARES) && (bp & WHITESQUARES))))
            score /= 2;
    }

    // Without pawns, a lone minor piece or knights alone cannot win.
    if (score > 0 && !own[PIECE_PAWN] && (ms < 550 || pieces[s] == own[PIECE_KNIGHT])) return 0;
    // Each of the two tests looks only at the side that the score favours; the other side's lack
    // of material changes nothing.
    if (score < 0 && !foe[PIECE_PAWN] && (mx < 550 || pieces[x] == foe[PIECE_KNIGHT])) return 0;
    return score;
}
