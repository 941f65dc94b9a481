// Attack and pin queries on the current board. None of these change the
// position.
#pragma once

#include "engine/board/board.h"
#include "engine/board/tables.h"

// Squares a bishop on sq attacks with the current occupancy, up to and
// including the first occupied square in each direction.
inline BitBoard BishopAttacks(int sq) {
    const LineIndex& l = LINE_INDEX[sq];
    return Bishop45Atak[sq][(board.occupied45 >> l.shift45) & l.mask45] |
           Bishop315Atak[sq][(board.occupied315 >> l.shift315) & l.mask315];
}

// Byte i of a bitboard, (b >> 8 * i) & 255. A rank of the occupancy board
// and a file of the 90-degree board are whole bytes: on a little-endian
// processor one byte load, where a 32-bit one shifts both halves of the board.
inline unsigned BoardByte(const BitBoard& b, int i) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return reinterpret_cast<const unsigned char*>(&b)[i];
#else
    return static_cast<unsigned>(b >> (8 * i)) & 255;
#endif
}

// Squares a rook on sq attacks with the current occupancy.
inline BitBoard RookAttacks(int sq) {
    const LineIndex& l = LINE_INDEX[sq];
    return Rook00Atak[sq][BoardByte(board.occupied, l.rankByte)] |
           Rook90Atak[sq][BoardByte(board.occupied90, l.fileByte)];
}

// Squares the pawns of side s standing on the set attack. A pawn of s on a
// square attacks a man of the set exactly when the set's squares, taken as
// pawns of the other side, attack that square.
// The two capture directions apart: a white pawn on sq hits sq + 7 and
// sq + 9, a black one sq - 7 and sq - 9, none across the board's edge.
inline BitBoard PawnHitsBy7(int s, BitBoard pawns) {
    return s == SIDE_WHITE ? (pawns & ~FileBit[0]) >> 7 : (pawns & ~FileBit[7]) << 7;
}
inline BitBoard PawnHitsBy9(int s, BitBoard pawns) {
    return s == SIDE_WHITE ? (pawns & ~FileBit[7]) >> 9 : (pawns & ~FileBit[0]) << 9;
}
inline BitBoard PawnAttacks(int s, BitBoard pawns) {
    return PawnHitsBy9(s, pawns) | PawnHitsBy7(s, pawns);
}

// Squares a queen on sq attacks with the current occupancy.
inline BitBoard QueenAttacks(int sq) { return BishopAttacks(sq) | RookAttacks(sq); }

// Ataks[s][p]: squares attacked by s's pieces of kind p, own men included;
// Ataks[s][0] is the union. Filled by GenAtaks.
extern BitBoard Ataks[2][7];
// Plain attacks of the bishop, rook or queen on each square, as the last
// GenAtaks found them; the other squares hold stale sets.
extern BitBoard SliderAtaks[64];
// Men of either side that alone shield a more valuable or undefended man
// (or the king) from an enemy slider; filled by FindPins(pinned).
extern BitBoard pinned;

// Pieces of side s that attack sq directly.
BitBoard AttackTo(int sq, int s);

// Pieces of either side that attack sq directly: AttackTo of both sides,
// with each line looked up once.
BitBoard AttackToBoth(int sq);

// Pieces of side s that attack sq directly or through sliders of the same
// line type (and, on diagonals, through s's own attacking pawns).
BitBoard AttackXTo(int sq, int s);

// 1 if side s attacks sq, else 0. Cheap kinds are tested first. Inline:
// the search asks it at almost every node, and the call costs a fifth of it.
inline int SqAtakd(int sq, int s) {
    const BitBoard* p = board.byPiece[s];
    if (p[PIECE_KNIGHT] & MoveArray[PIECE_KNIGHT][sq]) return 1;
    if (p[PIECE_KING] & MoveArray[PIECE_KING][sq]) return 1;
    if (p[PIECE_PAWN] & MoveArray[ptype[s ^ 1]][sq]) return 1;
    BitBoard diag = (p[PIECE_BISHOP] | p[PIECE_QUEEN]);
    if ((diag & MoveArray[PIECE_BISHOP][sq]) && (diag & BishopAttacks(sq))) return 1;
    BitBoard straight = (p[PIECE_ROOK] | p[PIECE_QUEEN]);
    if ((straight & MoveArray[PIECE_ROOK][sq]) && (straight & RookAttacks(sq))) return 1;
    return 0;
}

// Whether move m, by a side not in check whose king stands on k, can leave
// that king attacked: only a king move, an en-passant capture (it empties
// two squares) or a move of a man standing on a line through the king can.
// The others need no attack test after they are made.
inline bool CanExposeKing(int m, int k) {
    int from = FROMSQ(m);
    return (m & MOVE_EN_PASSANT) || from == k ||
           (MoveArray[PIECE_QUEEN][k] & BitPosArray[from]) != 0;
}

// Nearest member of a set lying on one ray from a square: the lowest square
// when the ray runs upward in square order, else the highest.
inline int Nearest(BitBoard b, bool upward) { return upward ? FirstSquare(b) : LastSquare(b); }

// 1 if the man on sq, taken as a man of s, is pinned to s's king by an enemy
// slider, else 0.
inline int PinnedOnKing(int sq, int s) {
    int k = board.kingSquare[s];
    int d = directions[k][sq];
    if (d == -1) return 0;
    if (board.occupied & Between(k, sq)) return 0;
    BitBoard beyond = board.occupied & (Ray[k][d] & ~FromToRay[k][sq]);
    if (beyond == 0) return 0;
    int t = Nearest(beyond, k < sq);
    const BitBoard* o = board.byPiece[s ^ 1];
    BitBoard bit = BitPosArray[t];
    if (o[PIECE_QUEEN] & bit) return 1;
    if (d <= 3) return (o[PIECE_BISHOP] & bit) != 0;
    return (o[PIECE_ROOK] & bit) != 0;
}

// Squares the man on sq (of side s) attacks, seeing through s's own sliders
// of the same line type. Empty for an empty square.
BitBoard AttackXFrom(int sq, int s);

// Fills Ataks for both sides, and SliderAtaks for their sliders.
void GenAtaks();

// Writes the set of shielding men of both sides to *out. GenAtaks must
// have run on this position.
void FindPins(BitBoard* out);

// 1 if the other side's queen can give a supported contact check to the
// king of s, else 0.
int MateScan(int s);
