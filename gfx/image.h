// The program's pictures from "./images/" of the working directory (the
// game's data folder, ui/folders.h) and the outline primitive: splash, board backdrop, menu
// background, the twelve piece sprites.
#pragma once

#include <SDL.h>

// Full-screen pictures, 320 x 240, loaded on first use; null when missing.
// back2 and back3 also show through the text of screen.h, so they are kept
// as decoded (24 or 32 bits, red-green-blue byte order).
extern SDL_Surface* splash_surface;
extern SDL_Surface* back2_surface;  // menu background, "background.png"
extern SDL_Surface* back3_surface;  // board backdrop, "board.png"

// Sprite index: 0 bishop, 1 king, 2 knight, 3 pawn, 4 queen, 5 rook.
constexpr int PSP_SDL_PIECE_COUNT = 6;
constexpr int PSP_SDL_PIECE_SIZE = 29;
extern SDL_Surface* piece_black_surface[PSP_SDL_PIECE_COUNT];
extern SDL_Surface* piece_white_surface[PSP_SDL_PIECE_COUNT];

// Sprite file names, black then white, in index order ("bdl29.png" ...).
extern const char* const psp_sdl_piece_black_names[PSP_SDL_PIECE_COUNT];
extern const char* const psp_sdl_piece_white_names[PSP_SDL_PIECE_COUNT];

// Loads the twelve sprites, black ones first. A sprite that cannot be loaded
// is named on standard error and the program leaves through psp_sdl_exit(1).
void psp_sdl_load_piece();

// Blits the top-left 29 x 29 of a sprite (color 0 white, else black) with its
// corner at (x, y), applying the sprite's transparency.
void psp_sdl_blit_piece_xy(int x, int y, int color, int index);

// Show a full-screen picture at (0, 0), loading it on the first call only;
// the screen is black where a picture is missing or does not reach.
void psp_sdl_blit_splash();
void psp_sdl_blit_board();
void psp_sdl_blit_background();

// The start-up splash in both buffers, kept up to five seconds or until
// START or X is held.
void psp_sdl_display_splash();

// Outline of the box (x, y)-(x + w, y + h), corners included, each pixel
// written once. Mode 0 writes the colour, mode 1 XORs it in.
void psp_sdl_draw_rectangle(int x, int y, int w, int h, int color, int mode);

// Both buffers black: SDL_FillRect and flip, twice.
void psp_sdl_black_screen();

// Frees every picture and forgets the first-use flags, so the next call
// loads again (for a new working directory, and for tests).
void psp_sdl_free_pictures();
