// Move ordering: the scorers of a ply's move list, the pickers that hand
// its moves out best first, and the hash move, killers and history that
// steer them.
#pragma once

#include "engine/board/board.h"

// Moves are compared for identity in this reduced form: destination,
// origin, promotion, castling and en-passant bits, without the captured
// piece and null-move bits that MakeMove may have added.
constexpr int MOVE_IDENTITY_MASK = 0x607FFF;
inline int ReducedMove(int m) { return m & MOVE_IDENTITY_MASK; }

// Score of a move to be tried last (in quiescence: never).
constexpr int SCORE_LAST = -32767;

// Stages of PhasePick (pickphase codes).
constexpr int PICK_HASH = 1;          // try the hash move
constexpr int PICK_GEN_CAPTURES = 2;  // generate and score captures
constexpr int PICK_CAPTURES = 3;      // hand out captures
constexpr int PICK_KILLER1 = 4;       // try killer1
constexpr int PICK_KILLER2 = 5;       // try killer2
constexpr int PICK_GEN_QUIET = 6;     // generate and score quiet moves
constexpr int PICK_DONE = 7;          // the list is exhausted
constexpr int PICK_QUIET = 8;         // hand out quiet moves

// Per ply, reduced: the transposition table's suggestion and two killers.
extern int Hashmv[MAXPLYDEPTH];
extern int killer1[MAXPLYDEPTH];
extern int killer2[MAXPLYDEPTH];
// Per side, by (origin * 64 + destination) = move & 0xFFF: summed depth^2.
extern int history[2][4096];
extern std::int16_t pickphase[MAXPLYDEPTH];
extern TreeLeaf* PickCursor[MAXPLYDEPTH];
extern TreeLeaf* EvasionCursor[MAXPLYDEPTH];

// Towards the centre: taxicab(origin, d5) - taxicab(destination, e4).
int Centre(int move);

// Scores ply's list of captures: the gain when the victim is worth more
// than the attacker, else the exchange value, a losing one SCORE_LAST.
// Example: pawn takes queen scores 1000.
void SortCaptures(int ply);

// SortCaptures for PickCapture: a capture whose score needs the exchange
// holds only a bound of it (its flag set in the move) until it could come
// first, or SCORE_LAST at once when the bound is already a loss. PickCapture then chooses as pick
// would after SortCaptures, and gives the chosen leaf its exact score and plain move.
void SortCapturesBounded(int ply);
void PickCapture(TreeLeaf* leaf, int ply);

// Scores ply's full list (check evasions): hash move, killers of ply (and
// of ply - 2 beyond ply 2), captures by value, history, centre, passers.
void SortMoves(int ply);

// Scores the root list (ply 1) by exchange value and centre.
void SortRoot();

// Swaps the highest-scored leaf from leaf to the end of ply's list into
// leaf; among equal scores the earliest wins.
void pick(TreeLeaf* leaf, int ply);

// Staged picker for a node not in check: hash move, captures, killers,
// quiet moves, generating lazily. Set pickphase[ply] = PICK_HASH first;
// each result 1 comes with *leaf at the next move, 0 ends the list.
int PhasePick(TreeLeaf** leaf, int ply);

// Picker over ply's complete, scored list (evasions). Set pickphase[ply] =
// PICK_HASH first.
int PhasePick1(TreeLeaf** leaf, int ply);

// Credits the best move of a node searched to depth: history, and the
// killers of ply when it is quiet. The root updates history only.
void UpdateHistory(int side, int depth, int move);
void UpdateKillers(int ply, int move);

// Zeroes history and killers (at each search start).
void ClearOrdering();
