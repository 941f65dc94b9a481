// The engine's turn, shared by the console and the handheld game loop: is it
// the engine's move, think and play it, judge the game's end, and thinking
// whose move is not kept. The front end installs the stop hooks of
// search.h; without them nothing stops a search but its clock.
#pragma once

// 1 when flags asks for the engine's move: FLAG_ENGINE_TURN set and
// FLAG_FORCE and FLAG_GAME_ENDED clear.
int EngineToMove();

// When EngineToMove: empties the message buffer, runs Iterate (which plays
// and reports the move, or with the game record full plays nothing and ends
// the game) and clears FLAG_ENGINE_TURN. In every case RealSide and
// RealGameCnt take the side to move and GameCnt. A move played is noted in
// the game record as the engine's (NoteEngineMove). Returns 1 when it played a
// move, else 0.
int PlayComputerMove();

// How the game stands in the position on board, as bits (0: it goes on).
constexpr int GAME_END_MATE = 1;       // the side to move is mated
constexpr int GAME_END_STALEMATE = 2;  // ... has no move and is not in check
constexpr int GAME_END_DRAW = 4;       // drawn by material or by the third repetition
// How the game stands on the board (the ply-1 move list is regenerated).
int GameEndOnBoard();
// Judges the position after a move and sets FLAG_GAME_ENDED when the game
// is over; each front end words the result itself.
int EndGameIfOver();

// What thinking changes that a move which is not kept must give back.
struct ThinkingMark {
    int gameCnt;
    unsigned gameEnded;  // FLAG_GAME_ENDED as it was
    int moveLimit[2];
    float timeLimit[2];
    int movesFromBook;
};
ThinkingMark MarkBeforeThinking();

// Takes back the move played since mark, if one was, and puts back the
// clocks, FLAG_GAME_ENDED and, unless keepBookCount, the count of moves
// since the book. Returns the move taken back, or 0.
int TakeBackThinking(const ThinkingMark& mark, bool keepBookCount);

// The reply the engine expects in the position on board (the opponent to
// move after the engine's move): the one its search's variation expected,
// else the transposition table's move for the position, when that is legal,
// else the first by the root order; 0 when the opponent has no move.
// Regenerates the ply-1 list.
int ExpectedReply();

// Runs Iterate on the position and takes its move back: the board, the game
// record, the clocks and FLAG_GAME_ENDED are left as they were. With book
// false the book is not asked and its count is kept as it was (analysis);
// with book true the count goes on, as for a move the caller will play.
// Returns the move, or 0 when none was played; *reply, when given, gets the
// reply expected to it (ExpectedReply in the position after it).
int ThinkWithoutPlaying(bool book, int* reply = nullptr);
