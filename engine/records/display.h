// Character-cell pictures of engine state: rank 8 first, file a leftmost.
#pragma once

#include "engine/board/board.h"

// The position: side to move, castling rights, en-passant square, then the
// eight ranks ("P " white, "p " black, ". " empty). Written to ofp.
void ShowBoard();

// The same picture on stdout.
void ShowSmallBoard();

// A bitboard as eight rows of "1 " / ". " on stdout.
void ShowBitBoard(BitBoard set);

// The game's moves in SAN, two half-moves per numbered line, on stdout.
// Prints nothing before the first half-move.
void ShowGame();

// SAN and static exchange value of every move of ply's list, five per line,
// on stdout. ply's list must hold moves of the side to move.
void ShowMoveList(int ply);

// cboard's piece letters (no colour) and the Mvboard counts, on stdout.
void ShowCBoard();
void ShowMvboard();

// Time display; prints nothing.
void ShowTime();
