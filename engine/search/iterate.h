// The engine's think-and-move operation and the front ends' stop hooks.
#pragma once

// Searches the position for the side to move (book first, then iterative
// deepening within the time budget or to SearchDepth), plays the chosen move
// on board, records it in Game, reports it through xboard_printf and sets
// FLAG_GAME_ENDED when the game is over.
void Iterate();

// Time budget of one move under a time control, in seconds.
// Without a cap the budget follows the clock: (T - R) / movesToGo * 0.95,
// * 0.92 in sudden death, * 1.5 just out of the book, or the increment when
// that is larger and more than 30 s are left; the reserve R is 2 s, or a
// tenth of T under 20 s. Every budget (SearchTime and maxtime = 4 *
// SearchTime) is then capped to the time left less a safety margin, and
// never falls below LeastThink.
// Example: T = 100, 40 moves to go, no increment: 2.3275 s.
float BudgetSearchTime(float timeLeft, int movesToGo, int suddenDeath, int movesFromBook,
                       float inc);
// The most a move may take with timeLeft on the clock.
float TimeCap(float timeLeft);
// The least a search thinks: MIN_SEARCH_TIME, but never more than half of
// the time left (0 with none).
constexpr float MIN_SEARCH_TIME = 0.05f;
float LeastThink(float timeLeft);

// Moves to go after a move in sudden death, from the clock at the start of
// that move: 60 when 0 < timeLeft <= 60, else 35.
int SuddenDeathMoveLimit(float timeLeft);

// The reply the last search's variation expects to move (its best move),
// as the table held it at the end of an iteration; 0 when none is known.
// Not checked for legality.
int ExpectedReplyTo(int move);

// Thinking on the opponent's time: set by the front end before Iterate, on
// the position after the reply it expects. No clock runs and the book is not
// asked; only the stop hooks, a mate or the deepest ply end the search.
extern bool Pondering;
// The opponent played the expected reply: the ponder search becomes the
// engine's own move on the clock, which runs from now; the time already
// spent counts as thought. Called from the stop hooks.
void PonderHit();
// Called by Iterate when a ponder search has ended by itself before the hit:
// the front end waits there for the opponent's move (and calls PonderHit, or
// stops the search). Null: Iterate plays at once.
extern void (*PonderWaitHook)();

// xboard's "sd": the deepest iteration, the clock still ruling; 0 for none.
extern int DepthCap;

// Deepest iteration Iterate runs, whatever SearchDepth asks: its plies and
// their extensions stay inside the per-ply arrays.
constexpr int MAX_ITERATION_DEPTH = 60;
