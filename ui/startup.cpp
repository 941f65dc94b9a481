/*
 * Brings the program up step by step and hands over to the game loop. The order carries
 * dependencies: the default colours are made with psp_sdl_rgb and need the open screen, and
 * psp_global_init passes settings to the engine, so zarnikchess_init comes before it. Without a
 * screen the program exits before the engine is set up.
 */
#include "ui/startup.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/board/init.h"
#include "engine/search/iterate.h"
#include "engine/search/search.h"
#include "gfx/font6x10.h"
#include "gfx/image.h"
#include "gfx/screen.h"
#include "platform/clock.h"
#include "platform/controller.h"
#include "ui/board_screen.h"
#include "ui/folders.h"
#include "ui/game_loop.h"
#include "ui/keyboard.h"
#include "ui/settings.h"

namespace {

// Set by SDL_main before psp_sdl_init, since open_screen reads it.
int requested_scale = 1;
constexpr int MAX_SCALE = 8;

// With a scale above 1 the game draws on a 320 x 240 surface with the window's colour masks, and
// the window is registered for scaling. If the window is not 16-bit or the surface cannot be made,
// the plain mode at the end is used.
SDL_Surface* open_screen() {
#if !ZARNIK_GP2X_CONSOLE
    if (requested_scale > 1) {
        SDL_Surface* window =
            SDL_SetVideoMode(PSP_SDL_SCREEN_WIDTH * requested_scale,
                             PSP_SDL_SCREEN_HEIGHT * requested_scale, 16, SDL_SWSURFACE);
        if (window && window->format->BytesPerPixel == 2) {
            const SDL_PixelFormat* f = window->format;
            SDL_Surface* screen =
                SDL_CreateRGBSurface(SDL_SWSURFACE, PSP_SDL_SCREEN_WIDTH, PSP_SDL_SCREEN_HEIGHT, 16,
                                     f->Rmask, f->Gmask, f->Bmask, 0);
            if (screen) {
                psp_sdl_set_scaled_window(window, requested_scale);
                return screen;
            }
        }
    }
#endif
    return SDL_SetVideoMode(PSP_SDL_SCREEN_WIDTH, PSP_SDL_SCREEN_HEIGHT, 16, SDL_DOUBLEBUF);
}

}  // namespace

// The first "--scale" decides. The whole value must be a number: "3" gives 3, while "3x" and "9"
// give the message and 1.
int psp_window_scale(int argc, char** argv) {
    for (int i = 1; i < argc; i++)
        if (std::strcmp(argv[i], "--scale") == 0) {
            const char* value = i + 1 < argc ? argv[i + 1] : "";
            char* end = nullptr;
            const long s = std::strtol(value, &end, 10);
            if (end != value && *end == '\0' && s >= 1 && s <= MAX_SCALE)
                return static_cast<int>(s);
            std::fprintf(stderr, "zarnik-gp2x: --scale takes 1 to %d, not \"%s\"; using 1\n",
                         MAX_SCALE, value);
            return 1;
        }
    return 1;
}

int psp_sdl_init() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) return 0;
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_JoystickOpen(0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) return 0;
    psp_font = psp_font_6x10;
    psp_font_height = 10;
    psp_font_width = 6;
    SDL_WM_SetCaption("Zarnik Chess", "Zarnik Chess");
    screen_surface = open_screen();
    if (!screen_surface) return 0;
    SDL_ShowCursor(SDL_DISABLE);
    psp_sdl_display_splash();
    psp_sdl_load_piece();
    tovik_load();
    tovik_set_screen(screen_surface);
    return 1;
}

int psp_global_init() {
    psp_settings_defaults();
    // Must follow the defaults, which would otherwise overwrite what was read.
    psp_parse_configuration();
    gp2xPowerSetClockFrequency(VORKA.psp_cpu_clock);
    return psp_global_reset();
}

int SDL_main(int argc, char** argv) {
    requested_scale = psp_window_scale(argc, argv);
    // Has to come before psp_folders_init and everything else that stores into VORKA.
    std::memset(&VORKA, 0, sizeof VORKA);
    psp_folders_init();
    if (!psp_sdl_init()) {
        std::fprintf(stderr, "zarnik-gp2x: can't open the 320x240 screen: %s\n", SDL_GetError());
        psp_sdl_exit(1);
    }
    zarnikchess_init();
    flags = flags | FLAG_XBOARD | FLAG_USE_HASH | FLAG_USE_NULL;
    KeyPressedHook = psp_chess_search_key_pressed;
    SearchPollHook = psp_chess_search_poll;
    psp_global_init();
    psp_chess_main_loop();
}
