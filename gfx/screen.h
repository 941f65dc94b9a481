// The one 320 x 240 x 16 screen surface and everything that writes
// characters onto it: colours, fills, glyph cells and the four text flavours.
//
// Pixel (x, y) is 16-bit element y * 320 + x of the surface; (0, 0) is the
// top-left corner. Pixels outside the screen are skipped, so a caller's
// stray coordinate never writes past the surface.
#pragma once

#include <SDL.h>

constexpr int PSP_SDL_SCREEN_WIDTH = 320;
constexpr int PSP_SDL_SCREEN_HEIGHT = 240;

// Set by start-up from SDL_SetVideoMode(320, 240, 16, SDL_DOUBLEBUF).
// While it is null every drawing routine does nothing.
extern SDL_Surface* screen_surface;

// The font in use and its cell size; start with the built-in 6x10 font.
extern const unsigned char* psp_font;
extern int psp_font_width;
extern int psp_font_height;

// Shows the frame just drawn (SDL_Flip); the surface then holds the frame
// before it, so screens redraw all they show before each flip.
void psp_sdl_flip();

// On a desktop: show the screen in window (16 bits per pixel, scale times
// 320 x 240), copied up at each flip. screen_surface stays 320 x 240, so
// drawing and screenshots are unchanged. A scale of 1 turns it off.
void psp_sdl_set_scaled_window(SDL_Surface* window, int scale);

// The screen's pixel value for 8-bit red, green and blue (5-6-5 here).
int psp_sdl_rgb(int red, int green, int blue);

// Sets all 76 800 pixels to the colour.
void psp_sdl_clear_screen(int color);

// Fills columns x..x+w and rows y..y+h, both ends included: w = h = 0 sets
// one pixel. Mode 0 writes the colour, 1 XORs it in, 2 ANDs it in. Nothing
// is drawn when w or h is negative.
void psp_sdl_fill_rectangle(int x, int y, int w, int h, int color, int mode);

// Draws glyph c with its top-left corner at (x, y): ink pixels in color when
// draw_ink is non-zero, the others in bg_color when draw_bg is non-zero.
void psp_sdl_put_char(int x, int y, int color, int bg_color, unsigned char c, int draw_ink,
                      int draw_bg);

// Prints a NUL-terminated text, one glyph per byte, ink only. After each
// glyph x advances by the font width; from 320 - width on it returns to the
// starting x one line lower, and printing stops once y reaches 240 - height.
void psp_sdl_print(int x, int y, const char* text, int color);

// Like psp_sdl_print, but every cell pixel is written (ink in color, the rest
// in bg_color), and the UTF-8 pairs C2 xx and C3 xx fold to one Latin-1 glyph.
void psp_sdl_fill_print(int x, int y, const char* text, int color, int bg_color);

// One cell: ink in color, every other pixel copied from the menu background
// picture at the same screen place (black when there is none).
void psp_sdl_back2_put_char(int x, int y, int color, unsigned char c);
// Prints with psp_sdl_back2_put_char, folding UTF-8 like psp_sdl_fill_print,
// so a text can be rewritten in place over the background picture.
void psp_sdl_back2_print(int x, int y, const char* text, int color);
// The same pair over the board backdrop picture.
void psp_sdl_back3_put_char(int x, int y, int color, unsigned char c);
void psp_sdl_back3_print(int x, int y, const char* text, int color);

// Copies columns x..x+w and rows y..y+h (both included) from the menu
// background, or the board backdrop, to the screen; black without a picture.
void psp_sdl_back2_rectangle(int x, int y, int w, int h);
void psp_sdl_back3_rectangle(int x, int y, int w, int h);

// The Latin-1 code of the UTF-8 pair (lead, next) for a lead byte of 0xC2
// (next) or 0xC3 (next | 0x40); 0 for any other lead byte.
unsigned char psp_convert_utf8_to_iso_8859_1(unsigned char lead, unsigned char next);

// Pads text with spaces to exactly width characters and terminates it there
// (a longer text is cut). The buffer must hold width + 1 bytes.
void string_fill_with_space(char* text, int width);
