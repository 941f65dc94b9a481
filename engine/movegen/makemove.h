// Playing and taking back moves on the global board. Nothing here checks
// legality; callers pass generated or validated moves.
#pragma once

#include "engine/board/board.h"

// Plays *m for side s (= sideToMove), records it in Game[GameCnt + 1] and
// ORs the captured piece's code into *m (bits 15-17).
void MakeMove(int s, int* m);

// Takes back the last move; s is the side to move now (the mover's
// opponent) and *m the word MakeMove left.
void UnmakeMove(int s, int* m);

// The position record before each move, by its GameCnt (MakeMove keeps it,
// UnmakeMove copies it back).
extern Board MoveBefore[MAXGAMEDEPTH];

// Passes the turn of side s (the side to move), for null-move pruning.
void MakeNullMove(int s);

// Takes back the null move; s is the side to move after it.
void UnmakeNullMove(int s);
