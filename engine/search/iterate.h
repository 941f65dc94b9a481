// The engine's think-and-move operation and the front end's held-button hook.
#pragma once

// Searches the position for the side to move (book first, then iterative
// deepening within the time budget or to SearchDepth), plays the chosen move
// on board, records it in Game, reports it through xboard_printf and sets
// FLAG_GAME_ENDED when the game is over.
void Iterate();

// Installed by the front end: non-zero while a button is held (the handheld)
// or a command line is waiting (the console). Null means never pressed.
extern int (*KeyPressedHook)();
