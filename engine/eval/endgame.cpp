/*
 * Judges two kinds of ending by rule: king and pawn against king, and games drawn by move count or
 * lack of material. KPK settles the pawn race first, then decides by where the pawn side's king
 * stands. It takes the one pawn from the board unchecked, so the caller must make sure that it is
 * there.
 */
#include "engine/eval/endgame.h"

#include "engine/board/board.h"
#include "engine/board/tables.h"
#include "engine/eval/eval.h"

namespace {

// Material exactly two knights (side has no pawns).
bool TwoKnights(int s) {
    // The sum alone would also fit a bishop and a knight, so the count is needed too.
    return board.material[s] == 700 && PopCount(board.byPiece[s][PIECE_KNIGHT]) == 2;
}

// Material exactly two bishops, both on squares of one colour.
bool TwoLikeBishops(int s) {
    const BitBoard b = board.byPiece[s][PIECE_BISHOP];
    if (board.material[s] != 700 || PopCount(b) != 2) return false;
    return (b & WHITESQUARES) == b || (b & BLACKSQUARES) == b;
}

}  // namespace

int KPK(int side) {
    const int W = board.byPiece[SIDE_WHITE][PIECE_PAWN] ? SIDE_WHITE : SIDE_BLACK;
    const int L = W ^ 1;
    const int sq = FirstSquare(board.byPiece[W][PIECE_PAWN]);
    const int pr = RANK(sq);
    const int f = ROW(sq);
    const int kW = board.kingSquare[W];
    const int kL = board.kingSquare[L];
    const int wr = RANK(kW);
    const bool wToMove = side == W;

    const int advance = W == SIDE_WHITE ? wr : 7 - wr;
    const int V = 100 + 4 * advance + 2 * Passed[W][pr];
    const int win = wToMove ? V : -V;
    const int draw = 0;

    // Rule of the square: a king that cannot reach it loses the race.
    const BitBoard square = SquarePawnMask[W][sq];
    if (!(square & BitPosArray[kL])) {
        if (!(MoveArray[PIECE_KING][kL] & square)) return win;
        // A king one step outside the square still gets in when it is on move, so here the race is
        // lost only if the pawn's side moves.
        if (wToMove) return win;
    }

    if (f == 0 || f == 7) return draw;
    if (!((FileBit[f] | IsolaniMask[f]) & BitPosArray[kW])) return draw;

    // Ranks run from 0 to 7, and the Black half below mirrors this one: 5 becomes 2, kW + 16
    // becomes kW - 16. With kL == kW + 16 the kings face each other with one square between, which
    // draws in the tests below when the pawn's side must move.
    if (W == SIDE_WHITE) {
        if (wr == pr + 2) return win;
        if (wr == pr + 1) {
            if (wr == 5) return win;
            if (RANK(kW) <= 4) return (kL == kW + 16 && wToMove) ? draw : win;
        } else if (wr == pr) {
            const int d = RANK(kL) - wr;
            if (wToMove && (d < 2 || d > 4)) return win;
            if (!wToMove && (d < 1 || d > 5)) return win;
            if (wr == 5) {
                if (kL == kW + 16) return draw;
                return wToMove ? win : draw;
            }
        }
        if (pr == 6 && wr == 5 && wToMove && (kL != sq + 8 || kL == kW + 16)) return win;
        return draw;
    }

    if (wr == pr - 2) return win;
    if (wr == pr - 1) {
        if (wr == 2) return win;
        if (RANK(kW) >= 3) return (kL == kW - 16 && wToMove) ? draw : win;
    } else if (wr == pr) {
        const int d = wr - RANK(kL);
        if (wToMove && (d < 2 || d > 4)) return win;
        if (!wToMove && (d < 1 || d > 5)) return win;
        if (wr == 2) {
            if (kL == kW - 16) return draw;
            return wToMove ? win : draw;
        }
    }
    if (pr == 1 && wr == 2 && wToMove && (kL != sq - 8 || kL == kW - 16)) return win;
    return draw;
}

std::int16_t EvaluateDraw() {
    const int n = GameCnt - Game50;
    if (n <= 4) return 0;
    // Comes before the pawn test because a count above 100 draws with pawns on the board too.
    if (n > 100) return 1;
    if (board.byPiece[SIDE_WHITE][PIECE_PAWN] | board.byPiece[SIDE_BLACK][PIECE_PAWN]) return 0;

    const int wm = board.material[SIDE_WHITE];
    const int bm = board.material[SIDE_BLACK];
    if (wm <= 549) return bm <= 549 || TwoKnights(SIDE_BLACK) || TwoLikeBishops(SIDE_BLACK);
    if (TwoKnights(SIDE_WHITE)) return bm <= 549 || TwoKnights(SIDE_BLACK);
    if (TwoLikeBishops(SIDE_WHITE)) return bm <= 549;
    return 0;
}
