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
