#include "engine/movegen/swap.h"

#include "engine/board/tables.h"
#include "engine/movegen/attacks.h"

int hunged[2];

namespace {

// 1 for the kinds that may have a slider of the same line behind them.
constexpr int xray[7] = {0, 1, 0, 1, 1, 1, 0};

// Room for one entry per capture; the sequence cannot exceed the men on
// the board, and a full list simply ends the exchange.
constexpr int SWAPLIST = 64;

// Owner's attacker set gains the slider standing right behind q, seen from t.
inline void Xray(int t, int q, BitBoard* mine, BitBoard* theirs, int s) {
    int d = directions[t][q];
    if (d < 0) return;
    BitBoard behind = board.occupied & Ray[q][d];
    if (behind == 0) return;
    int b = q > t ? FirstSquare(behind) : LastSquare(behind);
    int kind = cboard[b];
    if (kind == PIECE_QUEEN || (kind == PIECE_ROOK && d >= 4) || (kind == PIECE_BISHOP && d <= 3)) {
        if (board.bySide[s] & BitPosArray[b])
            *mine |= BitPosArray[b];
        else
            *theirs |= BitPosArray[b];
    }
}

// Takes the cheapest man out of set (pawn first, then knight ... king; the
// lowest square among equals) and returns its square and kind.
inline int Cheapest(BitBoard* set, int side, int* kind) {
    for (int k = PIECE_PAWN; k <= PIECE_KING; k++) {
        BitBoard b = *set & board.byPiece[side][k];
        if (b) {
            int sq = FirstSquare(b);
            *set &= NotBitPosArray[sq];
            *kind = k;
            return sq;
        }
    }
    *kind = 0;
    return -1;
}

}  // namespace

void AddXrayPiece(int t, int q, int s, BitBoard* a, BitBoard* b) { Xray(t, q, a, b, s); }

int SwapOff(int move) {
    int f = FROMSQ(move), t = TOSQ(move);
    int s = (board.bySide[SIDE_WHITE] & BitPosArray[f]) ? SIDE_WHITE : SIDE_BLACK;
    int x = s ^ 1;
    BitBoard both = AttackToBoth(t);
    BitBoard S = both & board.bySide[s] & NotBitPosArray[f];
    BitBoard X = both & board.bySide[x];
    if (xray[cboard[f]]) Xray(t, f, &S, &X, s);

    int list[SWAPLIST];
    list[0] = SwapOffBound(move);
    int q = PROMOTEPIECE(move);
    int v = -Value[q ? q : cboard[f]];
    int n = 1;

    while (n < SWAPLIST) {
        int kind;
        if (X == 0) break;
        int sq = Cheapest(&X, x, &kind);
        if (sq < 0) break;  // a set member of the wrong colour: nothing left to take with
        if (xray[kind]) Xray(t, sq, &S, &X, s);
        list[n] = list[n - 1] + v;
        v = Value[kind];
        n++;
        if (S == 0 || n >= SWAPLIST) break;
        sq = Cheapest(&S, s, &kind);
        if (sq < 0) break;
        if (xray[kind]) Xray(t, sq, &S, &X, s);
        list[n] = list[n - 1] + v;
        v = -Value[kind];
        n++;
    }

    // Back from the last capture: the other side keeps the smaller of
    // stopping and going on (odd entries), s the larger; two entries a step.
    int i = n - 1, r = list[i];
    if (i > 0 && !(i & 1)) {
        r = r > list[i - 1] ? r : list[i - 1];
        i--;
    }
    for (; i > 0; i -= 2) {
        r = r < list[i - 1] ? r : list[i - 1];
        if (i > 1) r = r > list[i - 2] ? r : list[i - 2];
    }
    return r;
}

int EvalHung(int s) {
    int x = s ^ 1;
    const BitBoard* p = board.byPiece[s];
    const BitBoard* a = Ataks[x];
    BitBoard A = a[0], D = Ataks[s][0];
    BitBoard hung =
        ((p[PIECE_KNIGHT] | p[PIECE_BISHOP]) & a[PIECE_PAWN]) |
        (p[PIECE_ROOK] & (a[PIECE_PAWN] | a[PIECE_KNIGHT] | a[PIECE_BISHOP])) |
        (p[PIECE_QUEEN] & (a[PIECE_PAWN] | a[PIECE_KNIGHT] | a[PIECE_BISHOP] | a[PIECE_ROOK])) |
        ((p[PIECE_KNIGHT] | p[PIECE_BISHOP] | p[PIECE_ROOK] | p[PIECE_QUEEN]) & A & ~D);
    hunged[s] = PopCount(hung);
    if (p[PIECE_KING] & A) hunged[s]++;
    return hunged[s];
}
