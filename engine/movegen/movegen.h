// Move generation into the move tree. A generator called with ply p
// appends at TreePtr[p + 1], advances it and adds its count to GenCnt; the
// caller sets TreePtr[p + 1] = TreePtr[p] first to start an empty list.
#pragma once

#include <array>

#include "engine/board/board.h"
#include "engine/board/tables.h"

// The squares between king and rook of each castling, as one set, by the
// castling's right (a single bit).
inline constexpr std::array<BitBoard, CASTLE_ALL + 1> CASTLING_GAP = [] {
    std::array<BitBoard, CASTLE_ALL + 1> t{};
    for (const Castling& c : CASTLINGS)
        for (int sq : c.between)
            if (sq >= 0) t[c.right] |= SquareBit(sq);
    return t;
}();

// Whether castling c may be played as far as the board goes: its right
// stands, its rook is at home and the squares between are empty. Whether
// the king's squares are attacked is the caller's test.
inline bool CastlingPathOpen(const Castling& c) {
    return (board.castleRights & c.right) &&
           (board.byPiece[c.side][PIECE_ROOK] & BitPosArray[c.rookFrom]) &&
           !(board.occupied & CASTLING_GAP[c.right]);
}

// All pseudo-legal moves of the side to move: knights, king, bishops, rooks,
// queens, pawns, then castling.
void GenMoves(int ply);

// Captures (en passant included) and every promotion, capturing or not.
void GenCaptures(int ply);

// Moves to empty squares except promotions, then castling.
void GenNonCaptures(int ply);

// Moves that may answer the check on the side to move. Call only in check.
void GenCheckEscapes(int ply);

// Removes the moves of ply's list that leave the mover's king attacked; a
// removed move's place is taken by the list's last move. Captures left in
// the list carry their captured-piece bits, as MakeMove writes them.
void FilterIllegalMoves(int ply);

// Legal moves of the side to move into ply 1's list; returns their number.
int GenRootMoves();
