// The engine's think-and-move operation and the front ends' stop hooks.
#pragma once

// Searches the position for the side to move (book first, then iterative
// deepening within the time budget or to SearchDepth), plays the chosen move
// on board, records it in Game, reports it through xboard_printf and sets
// FLAG_GAME_ENDED when the game is over.
void Iterate();

// Installed by the front end and checked between iterations: non-zero while
// a button is held. Null means never pressed.
extern int (*KeyPressedHook)();

// Installed by the console and checked at the search's clock check (every
// 1024 nodes): non-zero when the search must stop now (a command line is
// waiting). Null means never.
extern int (*SearchPollHook)();
