// The game record beyond its moves: the PGN tag and comment texts kept for
// the PGN writer, and the position the record starts from. Its upkeep lives
// here, below the records code that fills and writes it, so that a new game
// (InitVars, NewPosition) can start a fresh record without calling up.
#pragma once

#include <string>
#include <vector>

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

// A FEN's half-move clock and move number. A set-up position keeps the
// counters its FEN gave, so a saved game goes on with its move numbers.
struct MoveCounters {
    int halfmove = 0;
    int fullmove = 1;
};
// The counters of the record's start: {0, 1} for a new record until a
// set-up position gives its own.
const MoveCounters& GameStartCounters();
void SetGameStartCounters(const MoveCounters& counters);

// The comment text of half-move i (null or malloc'd), to be grown in place;
// it is freed with the record or with its move.
char** MoveComment(int i);

// Frees the comment of half-move i (a take-back drops it with the move).
void DropMoveComment(int i);

// The whole game as it stands, for a load to put back when it refuses its
// file: the position, the moves with their comments, the counters, the tag
// texts, the record's start, the engine's side, depth and time, and the
// mode word.
struct GameSnapshot {
    struct Text {
        bool set;
        std::string text;
    };
    BoardSnapshot position, start;
    MoveCounters startCounters;
    std::vector<GameEntry> moves;  // Game[0 .. GameCnt + 1], comments not owned
    std::vector<Text> comments;    // the comment of each of those
    Text texts[11];                // initial_comments and the ten tag texts
    int gameCnt, game50, realGameCnt, computerSide, exchCnt[2], movesFromBook, searchDepth;
    int engineSides;
    std::int16_t realSide;
    float searchTime;
    unsigned flagWord;
};
GameSnapshot TakeGameSnapshot();
// Puts the game back as the snapshot holds it, dropping the texts and
// comments of the game it replaces.
void RestoreGameSnapshot(const GameSnapshot& s);

// Runs load(arg) (0 on success); when it fails the whole game is put back
// as it was, so a refused file changes nothing. Returns load's result.
int LoadKeepingGame(int (*load)(const char*), const char* arg);

// The sides the engine has played a move for in the current game record, as
// bits 1 << side (0 in a new record): whom a result is counted against.
void NoteEngineMove(int side);
int EngineSidesPlayed();
