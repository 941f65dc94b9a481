// The game screen: board, pieces, coordinates, last-move frame, cursor and
// the status panel, drawn straight from the engine's board and game record;
// and the small operations of the game screen that change the game.
#pragma once

// The game screen must be redrawn before the next poll.
extern int psp_chess_board_dirty;
// Non-zero: the status panel is drawn over the board.
extern int psp_chess_status_mode;
// Zero holds the engine back (after an undo or Y).
extern int psp_chess_move_mode;

// Board geometry: 30-pixel squares from x = 40, y = 0.
constexpr int PSP_BOARD_LEFT = 40;
constexpr int PSP_SQUARE_SIZE = 30;

// The engine square under screen square (col, row) in the current orientation.
int psp_chess_square_at(int col, int row);
// The screen square (col, row) of an engine square, its inverse.
void psp_chess_screen_square(int square, int* col, int* row);

// 1 with the piece's colour (0 white, 1 black) and sprite index, or 0.
int psp_chess_get_pieced_xy(int col, int row, int* color, int* index);

void psp_chess_display_board();
void psp_chess_display_status();
void psp_chess_refresh_screen();

// True when the engine is to move now: not held, game not over, and its side
// to move (person vs engine) or any side (engine vs engine).
bool psp_chess_engine_turn();

void psp_chess_cursor_reset();
void psp_chess_change_color(int color);
void psp_chess_change_search_depth(int depth);
void psp_chess_change_book(int book);
void psp_chess_undo_move();
void psp_chess_resign_game();
void psp_chess_new_game();
void psp_play_reset();

// After a move from the board: mate, stalemate and draws as after an
// engine move; sets FLAG_GAME_ENDED and reports the result.
void psp_chess_check_game_end();

// After a game was read in: the game is live again, the engine takes the
// side the settings give it (and the turn when it is to move), depth and
// book are applied again, and the cursors start afresh.
void psp_chess_after_load();
