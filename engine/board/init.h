// Engine start-up, new games and rebuilding the derived parts of board.
#pragma once

#include <cstdio>

#include "engine/board/board.h"

// Stream for board displays and search lines; stdout until "name" opens a log.
extern FILE* ofp;
// Entries per transposition table; 0 before start-up picks the default.
extern int HashSize;
// Seconds per move, and a fixed search depth (0 = none).
extern float SearchTime;
extern int SearchDepth;
// Book moves played in this game.
extern int nmovesfrombook;

// Colourless piece code of each square in the starting position.
extern const int OrigCboard[64];

// One-time engine start-up: seeds srandom, sets flags to FLAG_XBOARD, ofp to
// stdout, HashSize to 0 and runs Initialize. Always returns 0.
int zarnikchess_init();

// Builds every table, sets up the starting position, draws the hash keys and
// allocates the hash tables.
void Initialize();

// Resets the engine to the starting position of a new game. Leaves the
// other flags bits, the hash tables and the book state alone.
void InitVars();

// Starts a fresh game record from the position on the board (which is kept):
// GameCnt -1, Game50 0, hash and pawn tables cleared.
void NewPosition();

// bySide and occupied from byPiece (the rotated boards are not touched).
void UpdateFriends();

// cboard from byPiece.
void UpdateCBoard();

// Mvboard from cboard: 1 where a man differs in kind from the start position.
void UpdateMvboard();

// SIGINT handler: records a stop for FoldStopSignal and stays installed.
void EndSearch(int sig);

// Sets FLAG_TIME_UP if an interrupt came since the last call or clear and
// returns 1, else 0. The search's poller calls it, so a stop is never lost
// to a command changing flags at the moment the interrupt lands.
int FoldStopSignal();

// Forgets an interrupt that came while no search was running.
void ClearStopSignal();
