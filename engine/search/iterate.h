// The engine's think-and-move operation and the front ends' stop hooks.
#pragma once

// Searches the position for the side to move (book first, then iterative
// deepening within the time budget or to SearchDepth), plays the chosen move
// on board, records it in Game, reports it through xboard_printf and sets
// FLAG_GAME_ENDED when the game is over.
void Iterate();

// Time budget of one move under a time control, in seconds.
// Without a cap the budget follows the clock: (T - 2) / movesToGo * 0.95,
// * 0.92 in sudden death, * 1.5 just out of the book, or the increment when
// that is larger and more than 30 s are left. Every budget (SearchTime and
// maxtime = 4 * SearchTime) is then capped to the time left less a safety
// margin, and never falls below a small positive minimum.
// Example: T = 100, 40 moves to go, no increment: 2.3275 s.
constexpr float MIN_SEARCH_TIME = 0.05f;
float BudgetSearchTime(float timeLeft, int movesToGo, int suddenDeath, int movesFromBook, int inc);
// The most a move may take with timeLeft on the clock.
float TimeCap(float timeLeft);

// Moves to go after a move in sudden death, from the clock at the start of
// that move: 60 when 0 < timeLeft <= 60, else 35.
int SuddenDeathMoveLimit(float timeLeft);

// Deepest iteration Iterate runs, whatever SearchDepth asks: its plies and
// their extensions stay inside the per-ply arrays.
constexpr int MAX_ITERATION_DEPTH = 60;
