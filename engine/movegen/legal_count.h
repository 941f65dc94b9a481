// The number of legal moves of a position, counted from sets of squares
// without building or filtering a move list: perft's last ply.
#pragma once

#include "engine/board/board.h"

// Legal moves of the side to move, each promotion counted four times: the
// length GenMoves followed by FilterIllegalMoves gives. Leaves the position
// as it was (an en-passant capture is tried by playing it, so GameCnt + 1
// must be below MAXGAMEDEPTH).
int CountLegalMoves();
