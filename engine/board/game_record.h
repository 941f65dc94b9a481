// The game record beyond its moves: the PGN tag and comment texts kept for
// the PGN writer, and the position the record starts from. Its upkeep lives
// here, below the records code that fills and writes it, so that a new game
// (InitVars, NewPosition) can start a fresh record without calling up.
#pragma once

#include "engine/board/board.h"

// PGN comment before the first move and the PGN tag texts; null when unset.
// Allocate them with malloc: a new game record frees them.
extern char* initial_comments;
extern char* pgn_event;
extern char* pgn_site;
extern char* pgn_date;
extern char* pgn_round;
extern char* pgn_white;
extern char* pgn_black;
extern char* pgn_whiteELO;
extern char* pgn_blackELO;
extern char* pgn_result;
extern char* pgn_othertags;

// A new game record starts from the position on the board: drops the tag
// texts and the comments of the old record and remembers the position as
// the record's start. Called by InitVars and NewPosition.
void GameRecordStarts();

// The position on the board is where the current game record starts (a
// PGN game's FEN tag).
void RememberGameStart();

// The position the current game record started from.
const BoardSnapshot& GameStartPosition();

// The comment text of half-move i (null or malloc'd), to be grown in place;
// it is freed with the record or with its move.
char** MoveComment(int i);

// Frees the comment of half-move i (a take-back drops it with the move).
void DropMoveComment(int i);

// The sides the engine has played a move for in the current game record, as
// bits 1 << side (0 in a new record): whom a result is counted against.
void NoteEngineMove(int side);
int EngineSidesPlayed();
