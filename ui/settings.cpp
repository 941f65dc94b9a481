/*
 * Fills VORKA with the built-in settings and starts a fresh game under the current ones. At
 * start-up the defaults come first, so the settings file overrides only the keys it names.
 */
#include "ui/settings.h"

#include <cstdio>

#include "engine/commands/commands.h"
#include "gfx/screen.h"
#include "ui/board_screen.h"

void psp_settings_defaults() {
    VorkaSettings& v = VORKA;
    v.chess_last_move = 1;
    v.psp_cpu_clock = 200;
    v.chess_book = 1;
    v.chess_show_coord = 1;
    v.chess_level = 0;
    v.chess_search_depth = 0;
    v.chess_game_mode = 0;
    v.chess_player_color = 0;
    v.chess_side_color = 0;
    v.screenshot_request = 0;
    v.black_color = psp_sdl_rgb(144, 144, 144);
    v.white_color = psp_sdl_rgb(224, 224, 224);
    v.select_color = psp_sdl_rgb(255, 255, 0);
    v.valid_color = psp_sdl_rgb(208, 208, 0);
    v.last_color = psp_sdl_rgb(80, 160, 208);
    std::snprintf(v.edit_filename, sizeof v.edit_filename, "new_game.pgn");
}

int psp_global_reset() {
    xboard_buffer[0] = '\0';  // no word of the old game's last move
    psp_chess_cursor_reset();
    psp_play_reset();
    // Passed on without comparing, unlike in psp_main_menu_validate, since VORKA already holds
    // these values.
    psp_chess_change_color(VORKA.chess_player_color);
    psp_chess_change_search_depth(VORKA.chess_search_depth);
    psp_chess_change_book(VORKA.chess_book);
    return 0;
}
