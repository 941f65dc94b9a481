// Move words as text and text as move words: coordinate and SAN printers,
// a pseudo-legality test for stray move words, and the move parser.
#pragma once

#include <cstddef>

#include "engine/board/board.h"

// SAN of the last SANMove call, NUL-terminated (at most 7 characters).
extern char SANmv[8];

// Piece code 1..6 of a piece letter ("PNBRQK", and "pnrqk": lower-case b is
// a file, never a bishop), 0 for any other character.
int piece_id(int c);

// Coordinate text of m such as "e2e4", with a promotion letter appended
// ("e7e8q" in xboard mode, "e7e8Q" otherwise). Static buffer, overwritten by
// the next call.
const char* AlgbrMove(int m);

// Coordinate text plus " xP" for a captured piece and " ^Q" for a
// promotion, e.g. "e7d8 xR ^Q". Static buffer, overwritten by the next call.
const char* ExtraAlgbrMove(int m);

// First leaf of ply's list moving from -> to whose promotion letter equals
// promoChar in upper case (a blank matches only non-promotions), or null.
TreeLeaf* IsInMoveList(int ply, int from, int to, char promoChar);

// 1 if m is a move the side to move could make in the current position, not
// counting whether it leaves its own king in check; else 0. A pawn move to
// the last rank needs a promotion piece (N, B, R or Q), and no other move
// may carry one.
int IsLegalMove(int m);

// Writes the SAN of m (e.g. "Nbd2", "exd8=Q#", "O-O") into SANmv. A piece
// with rivals of its kind reaching the same square is told apart by its file
// when that suffices, else its rank, else both ("Rad1", "R1g3", "Qh4e1"). The moves
// of the side to move must be in ply's list (for disambiguation) and m must
// be one of its moves. Uses ply + 1 for the check test; GenCnt is unchanged.
void SANMove(int m, int ply);

// Length of a move text without the marks that may follow the move: check
// and mate signs, annotations (!, ?, !!, ?!, ...) and "e.p.", in any order,
// blanks between them included.
size_t MoveTextLength(const char* text);

// Parses a move in any accepted form (e2e4, e7e8q, Nbd2, N1d2, Qh4e1 with
// the full origin square, exd5, ed, e8=Q+, O-O-O, NxB, ...) against the legal moves of the side to
// move, which it generates into the ply-1 list. The marks MoveTextLength
// skips may follow; anything else after the move refuses the text. Returns
// that leaf, or null when the text names no legal move or is ambiguous
// (ambiguity is reported on stdout).
TreeLeaf* ValidateMove(const char* text);

// Plays m, a move of the ply-1 list, for the side to move and writes its SAN
// into the game record (with no thinking time). Callers check the record's
// limit first.
void PlayAndRecord(int m);
