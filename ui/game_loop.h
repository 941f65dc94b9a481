// The game loop: redraw, the engine's move, one button per pass; and move
// entry from the board.
#pragma once

// Shows the main menu, then runs the game until the program leaves.
[[noreturn]] void psp_chess_main_loop();

// One press of the move button (X or B) at the active cursor.
void psp_chess_move();

// Lets the engine search and play when it has the turn; records the side
// and game length it played at. Returns 1.
int psp_play_computer_move();

// The engine's stop hooks while it thinks for the game. At the search's
// clock checks: polls the buttons and leaves the program on the exit chord
// (returns 0). Between iterations: non-zero while a button is held or when
// one was pressed since the engine began to move.
int psp_chess_search_poll();
int psp_chess_search_key_pressed();
