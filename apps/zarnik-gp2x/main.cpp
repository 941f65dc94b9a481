// The handheld program, for now: the splash, then the starting position drawn
// with the piece sprites. START (Return or Escape on a keyboard) leaves.
//
//   zarnik-gp2x [--screenshot]
//
// Runs in the directory holding images/. With --screenshot it saves the
// splash and the board as scr/screenshot_0.png and _1.png and leaves.
#include <SDL.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "gfx/image.h"
#include "gfx/screen.h"
#include "gfx/screenshot.h"
#include "platform/clock.h"
#include "platform/controller.h"

namespace {

// The starting position as the screen shows it with white at the bottom.
const char* const START_ROWS[8] = {"rnbqkbnr", "pppppppp", "........", "........",
                                   "........", "........", "PPPPPPPP", "RNBQKBNR"};

int sprite_index(char letter) {
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'b': return 0;
        case 'k': return 1;
        case 'n': return 2;
        case 'p': return 3;
        case 'q': return 4;
        case 'r': return 5;
        default: return -1;
    }
}

void draw_board() {
    const int light = psp_sdl_rgb(224, 224, 224);
    const int dark = psp_sdl_rgb(144, 144, 144);
    const int select = psp_sdl_rgb(255, 255, 0);
    const int valid = psp_sdl_rgb(208, 208, 0);
    const int line = psp_sdl_rgb(0, 0, 0);

    psp_sdl_blit_board();
    psp_sdl_draw_rectangle(40, 0, 240, 240, line, 0);
    for (int row = 0; row < 8; row++) {
        for (int col = 0; col < 8; col++) {
            const int x = 40 + 30 * col, y = 30 * row;
            psp_sdl_fill_rectangle(x, y, 30, 30, (row & 1) == (col & 1) ? light : dark, 0);
            psp_sdl_draw_rectangle(x, y, 30, 30, line, 0);
            const char piece = START_ROWS[row][col];
            const int index = sprite_index(piece);
            if (index >= 0) psp_sdl_blit_piece_xy(x, y, std::islower(static_cast<unsigned char>(piece)), index);
        }
        psp_sdl_back3_put_char(30, 11 + 30 * row, select, static_cast<unsigned char>('8' - row));
    }
    for (int col = 0; col < 8; col++)
        psp_sdl_put_char(63 + 30 * col, 210, valid, 0, static_cast<unsigned char>('a' + col), 1, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const bool screenshots = argc > 1 && std::strcmp(argv[1], "--screenshot") == 0;
    char home_dir[128];
    if (!getcwd(home_dir, sizeof(home_dir))) std::snprintf(home_dir, sizeof(home_dir), ".");
    int screenshot_id = 0;

    cpulcd_init();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "zarnik-gp2x: can't start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_JoystickOpen(0);
    SDL_WM_SetCaption("Zarnik Chess", "Zarnik Chess");
    screen_surface = SDL_SetVideoMode(PSP_SDL_SCREEN_WIDTH, PSP_SDL_SCREEN_HEIGHT, 16, SDL_DOUBLEBUF);
    if (!screen_surface) {
        std::fprintf(stderr, "zarnik-gp2x: can't open the 320x240 screen: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_ShowCursor(SDL_DISABLE);

    psp_sdl_display_splash();
    psp_kbd_wait_no_button();  // the press that ended the splash must not leave too
    if (screenshots) psp_sdl_save_screenshot(home_dir, &screenshot_id);
    psp_sdl_load_piece();
    for (int buffer = 0; buffer < 2; buffer++) {  // both buffers hold the board
        draw_board();
        psp_sdl_flip();
    }
    if (screenshots) {
        psp_sdl_save_screenshot(home_dir, &screenshot_id);
        psp_sdl_exit(0);
    }

    for (;;) {
        ctrl_data c;
        gp2xCtrlPeekBufferPositive(&c, 1);
        if (c.buttons & CTRL_START) psp_sdl_exit(0);
        SDL_Delay(10);
    }
}
