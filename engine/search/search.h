// Alpha-beta search below the root, the quiescence search, repetition
// detection, the search clock and the search's state and counters.
#pragma once

#include <sys/time.h>

#include <cstdint>

#include "engine/board/board.h"

// Node types (Search's last argument).
constexpr int PV_NODE = 0;   // open window, on the principal variation
constexpr int ALL_NODE = 1;  // zero window, expected to fail low
constexpr int CUT_NODE = 2;  // zero window, expected to fail high

// Scores: beyond +-MATE_BOUND a score is a mate; a side mated at ply p
// scores p - MATE_BASE; the widest window is (-INF_SCORE, INF_SCORE).
constexpr int MATE_BOUND = 32512;
constexpr int MATE_BASE = 32769;
constexpr int INF_SCORE = 32767;
// rootscore before any root move of the iteration has been scored.
constexpr int NO_ROOT_SCORE = -32768;

// Nodes at or beyond this ply take the static score: the per-ply arrays
// need room for the node's own list and the one after it.
constexpr int MAX_SEARCH_PLY = MAXPLYDEPTH - 3;

extern int Idepth;                 // depth of the current iteration
extern int rootscore;              // best root score of the iteration, or NO_ROOT_SCORE
extern int ply1score;              // score of the root move searched last
extern int lastrootscore;          // the previous iteration's result
extern std::int16_t RootMaterial;  // material[root side] - material[other] at the root
extern std::int16_t InChk[MAXPLYDEPTH];
extern std::int16_t KingThrt[2][MAXPLYDEPTH];
extern float maxtime;       // absolute budget of this move, seconds
extern timeval StartTime;   // when this search started
extern double ElapsedTime;  // the search's last clock reading, seconds

// Counters, zeroed at each search start. Wider than int: a long analysis
// makes billions of nodes.
extern long NodeCnt;   // moves made by Search and SearchRoot
extern long QuiesCnt;  // moves made by Quiesce
extern long RepeatCnt, OneRepCnt, ChkExtCnt, KingExtCnt, PawnExtCnt;
extern long RcpExtCnt, HorzExtCnt, ThrtExtCnt, NullCutCnt, FutlCutCnt;

// Zeroes the counters above.
void ClearSearchCounters();

// Seconds from start to now (time of day).
double GetElapsed(const timeval& start);

// Earlier positions of the game with the current HashKey, the same side to
// move and no irreversible move since.
int Repeat();

// Value of the position for the side to move, searched depth plies deeper
// from ply (2 or more) in the window (alpha, beta). Polls FLAG_TIME_UP;
// once it is set the result is +-rootscore and means nothing.
int Search(int ply, int depth, int alpha, int beta, int nodetype);

// Searches the root list (ply 1, generated, filtered and scored) to depth;
// sets rootscore and RootPV and leaves each root leaf scored by its result.
int SearchRoot(int depth, int alpha, int beta);

// Captures (all evasions in check) below the nominal depth, with stand pat.
int Quiesce(int ply, int alpha, int beta);

// Installed by the front end and checked between iterations: non-zero while
// a button is held. Null means never pressed.
extern int (*KeyPressedHook)();

// Installed by the console and checked at the search's clock check (every
// 1024 nodes): non-zero when the search must stop now (a command line is
// waiting). Null means never.
extern int (*SearchPollHook)();

// Folds in an interrupt and asks SearchPollHook; either sets FLAG_TIME_UP.
void PollSearchStop();

// The clock check made after each searched move: every 1024 nodes polls
// SearchPollHook and, when the move is played on time, the clock.
void CheckClock();
